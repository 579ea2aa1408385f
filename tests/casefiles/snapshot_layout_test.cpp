// The layout of a snapshot file as text: its header and frame, the
// subsystem sizes, storage and map blocks, a subsystem's block, and the
// transformer, line, terminal, phase-domain, MFDTD and harmonic blocks, on
// the worked examples of the design.
#include <sstream>

#include "snap_tables.h"

namespace kavro::test {
namespace {

using SnapLayout = SnapTest;

// The number of values on each line (a complex value in parentheses is one).
std::vector<int> Shape(const std::vector<std::string>& lines) {
  std::vector<int> out;
  for (const std::string& l : lines) {
    std::string t = l;
    // "( a, b)" is one value.
    for (std::size_t p = t.find('('); p != std::string::npos; p = t.find('(', p)) {
      const std::size_t q = t.find(')', p);
      t.replace(p, q - p + 1, "c");
    }
    std::istringstream in(t);
    int n = 0;
    for (std::string w; in >> w;) ++n;
    out.push_back(n);
  }
  return out;
}

std::vector<int> Repeat(int value, int times) { return std::vector<int>(static_cast<std::size_t>(times), value); }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(SnapLayout, HeaderFrameAndTheConsoleLine) {
  FillNoSubsystems();
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::vector<std::string> lines = TextLines(ReadFile("first.snp"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "! KAVRO SNAP-SHOT - Version, Time, Delt");
  EXPECT_EQ(lines[1], " 4.5000000000000000E+000  3.0000000000000004E-001  5.0000000000000002E-005");
  EXPECT_EQ(lines[2], "! " + Pad("Round trip of every block", 60));
  EXPECT_EQ(lines[3], "!" + std::string(55, '='));
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], " DIMENSIONS:                Used       Available");
  // Without subsystems the file ends after the map file's name.
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" ", " MAP_UPDATE:", " " + Pad("none.map", 34),
                                            "!" + std::string(55, '='), " ! End of Snap-shot"}));
  EXPECT_EQ(Console(), "Snapshot: Time:  0.30000000      File: " + Pad("first.snp", 34) + "\n");
}

TEST_F(SnapLayout, SubsystemSizesStorageAndMapBlocks) {
  // Three logical signals, 300 reals of model storage, one output channel
  // of five characters, no multiple-run channels.
  Allocate({{13, 1}, {23, 3}, {10, 300}, {21, 2}, {7, 1}}, {});
  STOL(1) = LTRUE;
  STOL(3) = LTRUE;
  for (int32_t i = 1; i <= 300; ++i) STOR(i) = i;
  PGBNAME(1) = "abcde";
  MAPFILE = "case.map";
  DELT = 5.0E-5;
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::string text = ReadFile("first.snp");
  EXPECT_EQ(LinesBetween(text, "SUBSYSDIM:", "!STOR:"),
            (std::vector<std::string>{" SUBSYSDIM:", "          1           0", " ", " ", " !STOL: 3",
                                      " T F T"}));
  const std::vector<std::string> stor = LinesBetween(text, "!STOR:", "!PGB:");
  ASSERT_EQ(stor.size(), 39u);  // the tag and 38 lines of values
  EXPECT_EQ(stor[0], " !STOR: 300");
  EXPECT_EQ(Shape({stor.begin() + 1, stor.end()}), Join({Repeat(8, 37), {4}}));
  EXPECT_EQ(stor[1].substr(0, 50), " 1.0000000000000000E+000  2.0000000000000000E+000 ");
  EXPECT_EQ(LinesBetween(text, "!PGB:", "! MAP"),
            (std::vector<std::string>{" !PGB: 1", " 0.0000000000000000E+000", " "}));
  EXPECT_EQ(LinesBetween(text, "! MPGBS:", "MAP_UPDATE:"),
            (std::vector<std::string>{" ! MPGBS:  0", "          0", " ! PGBNAME:  1", "abcde", " "}));
  // Two node-map entries (0 and 0), one page subsystem, four empty arrays.
  EXPECT_EQ(LinesBetween(text, "! MAP", "! MPGBS:"),
            (std::vector<std::string>{" ! MAP ", "          0           0", "          0", "", "", "",
                                      ""}));

  // The name comes back padded to 200 characters.
  PGBNAME(1) = "other";
  ENGINE_RESET();
  ASSERT_EQ(Read("first.snp"), -1) << Console();
  EXPECT_EQ(PGBNAME(1).str(), Pad("abcde", 200));
  EXPECT_EQ(STOL(1), LTRUE);
  EXPECT_EQ(STOL(2), LFALSE);
  EXPECT_EQ(STOR(300), 300.0);
}

TEST_F(SnapLayout, SubsystemBlocks) {
  // Subsystem 1: three nodes, the mask set on the diagonal and at (1, 2)
  // and (2, 1), a Norton bus at node 3, two branches of which branch 2 is a
  // switch; subsystem 2: no nodes, no branches.
  Allocate({{1, 3}, {2, 2}, {15, 2}, {19, 4}}, {3, 0});
  NBUS(1) = 3;
  NNORTON(1) = 1;
  NORTBUS(1, 1) = 3;
  NETXW07(3, 1) = 7.5;
  NETXW06(3, 1) = -6.5;
  NBRANCH(1) = 2;
  NSWBR(1) = 1;
  SWBRNO(1, 1) = 2;
  SWBRDAT1(2, 1) = 1.5;
  ISWFORCE(2, 1) = 0.25;
  IDEALSS(1) = LTRUE;
  MXINV(1) = 4;
  MXINV(2) = 1;
  DELT = 5.0E-5;
  const View2<double> gm = GET_GM(1);
  const View2<int8_t> mask = GET_SPARS(1);
  mask(1, 2) = mask(2, 1) = LBYTE(true);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j)
      if (LTEST8(mask(i, j))) gm(i, j) = 10 * i + j;
  MAPFILE = "case.map";
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::string text = ReadFile("first.snp");

  const std::vector<std::string> one = LinesBetween(text, "!*** SUBSYSTEM:   1", "!*** General node data");
  EXPECT_EQ(one, (std::vector<std::string>{"!*** SUBSYSTEM:   1", " 3  / Busses", " 1  / Norton buses",
                                           " 2  / Branches", " 1  / Switches", " 0  / Transformers",
                                           " T  / Ideal Subsystem?", " 4  / Start Node for Triang.",
                                           " !*** Norton buses", " 3",
                                           " 7.5000000000000000E+000 -6.5000000000000000E+000"}));
  EXPECT_EQ(LinesBetween(text, "!*** Sparsity matrix", "!*** Branch data"),
            (std::vector<std::string>{" !*** Sparsity matrix", "110", "110", "001", " !*** Node conductances [GM]",
                                      " 1.1000000000000000E+001", " 1.2000000000000000E+001",
                                      " 2.1000000000000000E+001", " 2.2000000000000000E+001",
                                      " 3.3000000000000000E+001"}));
  const std::vector<std::string> sw = LinesBetween(text, "!*** SWITCHING BRANCH DATA", "!*** SUBSYSTEM:");
  ASSERT_EQ(sw.size(), 4u);  // and the empty line before subsystem 2
  EXPECT_EQ(sw[1], " 2");
  EXPECT_EQ(sw[2].substr(0, 25), " 1.5000000000000000E+000 ");
  EXPECT_EQ(Shape({sw[2]}), std::vector<int>{6});
  // The branch arrays, each under its tag, in their order.
  const std::vector<std::string> branches = LinesBetween(text, "!*** Branch data", "!*** SWITCHING");
  ASSERT_EQ(branches.size(), 1u + 2 * 36);
  EXPECT_EQ(branches[1], " !CBR");
  EXPECT_EQ(branches[47], " !IEF");
  EXPECT_EQ(branches[55], " !RESISTOR");
  EXPECT_EQ(branches[56], " F F");
  EXPECT_EQ(branches[71], " !FLIPIDLBR");

  // No nodes: the six node arrays and the four factor lists as empty
  // lines, the two headings with nothing after them.
  EXPECT_EQ(LinesBetween(text, "!*** SUBSYSTEM:   2", "!="),
            (std::vector<std::string>{"!*** SUBSYSTEM:   2", " 0  / Busses", " 0  / Norton buses",
                                      " 0  / Branches", " 0  / Switches", " 0  / Transformers",
                                      " F  / Ideal Subsystem?", " 1  / Start Node for Triang.",
                                      " !*** General node data", "", "", "", "", "", "",
                                      " !*** Sparsity information", "", "", "", "", " !*** Sparsity matrix",
                                      " !*** Node conductances [GM]", "          0", "          0",
                                      "          0"}));
}

// The transformer, line, terminal, phase-domain, MFDTD and harmonic blocks of
// the full state.
TEST_F(SnapLayout, ComponentBlocks) {
  FillAll();
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::string text = ReadFile("first.snp");

  // A transformer of three windings after one of two.
  const std::vector<std::string> trf = LinesBetween(text, "!*** TRANSFORMER DATA", "!*** TRANSMISSION LINE DATA");
  const std::vector<std::string> third(trf.end() - 38, trf.end());
  EXPECT_EQ(Shape(third), Join({{2, 3, 3}, Repeat(3, 7), {8, 3, 3, 8, 8, 7, 8, 8, 7, 5, 5, 5, 5, 5, 15, 8},
                                Repeat(3, 12)}));
  // None without windings: its winding lines are empty.
  EXPECT_EQ(Shape({trf.begin() + 1, trf.begin() + 27}),
            Join({{2, 0, 0}, Repeat(0, 7), {8, 0, 0, 8, 8, 7, 8, 8, 7, 5, 5, 5, 5, 5, 15, 8}}));

  // Line names: a blank and all 200 characters.
  const std::vector<std::string> basic = LinesBetween(text, "!*** Basic info:", "!*** Modes:");
  ASSERT_GE(basic.size(), 3u);
  EXPECT_EQ(basic[1], " " + Pad("C line one", 200));
  EXPECT_EQ(basic[2], " " + Pad("!x:y name", 200));
  EXPECT_EQ(Shape({basic.back()}), std::vector<int>{2});  // the flags, T or F
  EXPECT_EQ(basic.back().find_first_not_of(" TF"), std::string::npos);

  // The terminal table at its working size after the MFDTD block.
  const std::vector<std::string> after =
      LinesBetween(text.substr(text.rfind(" !History Psi:")), "!History Psi:", "!*** HARMONIC");
  EXPECT_EQ(Shape(after), Join({{2}, Repeat(1, 24), Repeat(3, 7), Repeat(3, 7 * 3), {1}}));

  // Phase-domain line 1: 2 modes, NG entries of 1, 0 and 2 poles, MODEPH
  // entries of 2 and 1 poles.
  EXPECT_EQ(Shape(LinesBetween(text, "!*** Data for Line:  1", "!*** Data for Line:  2")),
            Join({{5, 3}, {3, 3, 3, 3}, {3}, {2, 2, 2, 2, 2, 4}, {1, 2, 2}, {2, 2}, {1, 1, 2, 2},
                  Repeat(1, 6), Repeat(1, 3)}));
  // Line 2 has no modes: its NG entries carry their poles only.
  EXPECT_EQ(LinesBetween(text, "!*** Data for Line:  2", "!*** Data for Line:  3").size(), 8u);
  EXPECT_EQ(LinesBetween(text, "!*** Sparse Stored Parameters", "").at(1),
            "         12          15           6          12          13");

  // MFDTD with 2 modes, 3 poles, 4 increments.
  EXPECT_EQ(Shape(LinesBetween(text, "!Zeta1:", "!Xhi1:")), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(Shape(LinesBetween(text, "!Yh:", "!Zeta2:")), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(Shape(LinesBetween(text, "!Zeta2:", "!Xhi2:")), (std::vector<int>{1, 3}));
  EXPECT_EQ(LinesBetween(text, "!Alpha:", "!Ai:").size(), 1u + 3);
  EXPECT_EQ(LinesBetween(text, "!Ai:", "!*** Dynamic Data for Line:").size(), 1u + 12);
  EXPECT_EQ(Shape(LinesBetween(text, "!History Voltage Array:", "!History Current 1 Array:")),
            (std::vector<int>{3, 2, 2, 2, 2}));
  EXPECT_EQ(LinesBetween(text, "!History Psi:", "!*** Static Data for Line:").size(), 1u + 24);

  // The harmonic list: its count, then eight integer and five real arrays.
  EXPECT_EQ(Shape(LinesBetween(text, "!*** HARMONIC SOLUTION DATA", "!=")), Join({{4}, Repeat(5, 13)}));
}

// The mask rows of a subsystem of 300 nodes take two lines each, 255 and 45
// digits.
TEST_F(SnapLayout, LongMaskRowsGoOnInTheNextLine) {
  FillAll(300);
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::vector<std::string> mask =
      LinesBetween(ReadFile("first.snp"), "!*** Sparsity matrix", "!*** Node conductances [GM]");
  ASSERT_EQ(mask.size(), 1u + 2 * 300);
  for (std::size_t i = 1; i < mask.size(); i += 2) {
    EXPECT_EQ(mask[i].size(), 255u);
    EXPECT_EQ(mask[i + 1].size(), 45u);
  }
  // Row 1 begins with its diagonal, row 300 ends with it.
  EXPECT_EQ(mask[1][0], '1');
  EXPECT_EQ(mask[600].back(), '1');
}

// The pole states of an MFDTD line as they are kept, (mode, increment, pole,
// line): written increment after increment, pole after pole within it, mode
// after mode within that, however the pole and increment counts differ.
TEST_F(SnapLayout, PoleStatesOfTheMfdtdLines) {
  FillAll(6);
  for (int32_t i = 1; i <= ND55; ++i)
    for (int32_t k = 1; k <= ND57; ++k)
      for (int32_t l = 1; l <= ND56; ++l) TLCW14(i, k, l, 1) = Cplx(i + 10 * k + 100 * l, -1.0);
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::vector<std::string> psi =
      LinesBetween(ReadFile("first.snp"), "!History Psi:", "!*** Static Data for Line:");
  ASSERT_EQ(psi.size(), 1u + 24);
  std::size_t n = 1;
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t l = 1; l <= 3; ++l)
      for (int32_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(n);
        const double re = i + 10 * k + 100 * l;
        EXPECT_EQ(psi.at(n++), " (" + FMT_ES(re, 24, 16, 3) + "," + FMT_ES(-1.0, 24, 16, 3) + ")");
      }
}

TEST_F(SnapLayout, LinesWithoutModesAndNoHarmonicList) {
  FillAll();
  TLIV08 = 0;
  NHARM = 0;
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::string text = ReadFile("first.snp");
  EXPECT_EQ(text.find("!*** Modes:"), std::string::npos);
  EXPECT_NE(text.find("\n !*** Additional bergeron data:\n"), std::string::npos);
  EXPECT_EQ(text.find("!*** HARMONIC"), std::string::npos);
  const std::vector<std::string> lines = TextLines(text);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"          0", "!" + std::string(55, '='), " ! End of Snap-shot"}));
}

}  // namespace
}  // namespace kavro::test
