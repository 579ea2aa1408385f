// The BRANCHES: section: trapezoidal companion conductances of R, L and C
// branches and their stamps into the stored conductance matrix and the
// connection mask, ideal and switch branches, the notices and the faults.
#include <cmath>
#include <string>
#include <vector>

#include "case_fixture.h"
#include "support/console_text.h"

namespace kavro::test {
namespace {

constexpr double kDelt = 5.0E-5;
const std::string kDashes = " " + std::string(47, '-');

class BranchesTest : public CaseTest {
 protected:
  // A case of `nss` subsystems of up to 4 nodes and at most `branches`
  // branches per subsystem, with the matrices made as the SUBSYSDIM:
  // section would make them (node counts `sizes`).
  void MakeCase(int32_t nss, int32_t branches, bool per_subsystem = false,
                std::vector<int32_t> sizes = {4, 4}) {
    Allocate({{1, 4}, {2, nss}, {15, branches}, {21, 12}});
    DELT = kDelt;
    for (int32_t s = 1; s <= ND2; ++s) SUBSYSDIM(s) = sizes[static_cast<std::size_t>(s - 1)];
    USE_SUBSYSDIM = LVAL(per_subsystem);
    int32_t status = -1;
    ALLOC_SSMAT(ND2, SUBSYSDIM, status);
  }

  // The node map of a page at position 2 of NODE in a two-subsystem case:
  // page nodes 1 and 2 are nodes 1 and 2 of subsystem 1, page nodes 3 and 4
  // nodes 1 and 2 of subsystem 2.
  static int32_t TwoSubsystemPage() {
    const int32_t nodes[] = {0, 0, 1, 2, 1, 2};
    for (int32_t i = 0; i < 6; ++i) NODE(i + 1) = nodes[i];
    const int32_t subsystem[] = {1, 1, 2, 2};
    for (int32_t k = 0; k < 4; ++k) STOIW01(k + 1) = subsystem[k];
    NNODE = 6;
    MAPMODE = "NEW";
    NODEMAP.PAGEBASE = 2;
    NODEMAP.PAGENODES = 4;
    return 2;
  }

  // Reads `lines` as a BRANCHES: section followed by a DATADSD: key; returns
  // the exit status of the run (-1 when it went on).
  int ReadSection(const std::string& lines, int32_t pos = 0) {
    OpenAtKey("BRANCHES:\n" + lines + "DATADSD:\nENDPAGE\n", "page.dta");
    EXPECT_EQ(CURLINE, "BRANCHES:");
    return ExitStatus([pos] { RDBRS(pos); });
  }
};

// The companion conductance of every element kind from its closed form, and
// where it is stamped.
TEST_F(BranchesTest, CompanionConductancesAndStamps) {
  const struct {
    const char* line;
    double G;          // expected branch conductance
    int32_t f, t;      // network ends
    double ZL, ZC, R;  // expected companion impedances and resistance
  } cases[] = {
      // Z_L = 2L/dt = 4000 ohm in series with 1 ohm.
      {"1 2 RL 1.0 0.1\n", 1.0 / 4001.0, 1, 2, 4000.0, 0.0, 1.0},
      // Z_C = dt/(2C) = 25 ohm for 1 microfarad.
      {"1 0 C 1.0\n", 0.04, 1, 0, 0.0, 25.0, 0.0},
      {"0 2 R 5\n", 0.2, 0, 2, 0.0, 0.0, 5.0},
      // Letters in any order take the values in their own order.
      {"2 1 CLR 1.0 0.1 10\n", 1.0 / 4035.0, 2, 1, 4000.0, 25.0, 10.0},
      {"1 2 L 0.05\n", 1.0 / 2000.0, 1, 2, 2000.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ENGINE_RESET();
    MakeCase(1, 4);
    VNODE(1, 1) = 10.0;
    VNODE(2, 1) = 2.0;
    ASSERT_EQ(ReadSection(c.line), -1) << Console();
    EXPECT_EQ(CURLINE, "DATADSD:");
    EXPECT_EQ(NBRANCH(1), 1);
    EXPECT_EQ(IEF(1, 1), c.f);
    EXPECT_EQ(IET(1, 1), c.t);
    EXPECT_NEAR(GEQ(1, 1), c.G, 1e-15);
    EXPECT_EQ(GEQD(1, 1), GEQ(1, 1));
    EXPECT_EQ(GSWON(1, 1), GEQ(1, 1));
    EXPECT_EQ(GSWOFF(1, 1), GEQ(1, 1));
    EXPECT_NEAR(G2L(1, 1), c.ZL > 0 ? 1.0 / c.ZL : 0.0, 1e-15);
    EXPECT_NEAR(G2C(1, 1), c.ZC > 0 ? 1.0 / c.ZC : 0.0, 1e-15);
    // The voltage shares of L, C and R add up to the whole branch voltage.
    EXPECT_NEAR(RLG(1, 1) + RCG(1, 1) + c.R * GEQ(1, 1), 1.0, 1e-12);
    EXPECT_NEAR(RLG(1, 1), c.ZL * c.G, 1e-12);
    EXPECT_NEAR(RCG(1, 1), c.ZC * c.G, 1e-12);
    const double v = (c.f ? VNODE(c.f, 1) : 0.0) - (c.t ? VNODE(c.t, 1) : 0.0);
    EXPECT_NEAR(V12L(1, 1), v * c.ZL * c.G, 1e-9);
    EXPECT_NEAR(V20L(1, 1), v * c.ZC * c.G, 1e-9);
    const View2<double> gm = GET_GM(1);
    const View2<int8_t> sp = GET_SPARS(1);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) {
        SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
        const bool pair = c.f && c.t && ((i == c.f && j == c.t) || (i == c.t && j == c.f));
        const bool diag = (!c.f || !c.t) && i == j && i == c.f + c.t;
        EXPECT_NEAR(gm(i, j), (pair || diag) ? c.G : 0.0, 1e-15);
        EXPECT_EQ(LTEST8(sp(i, j)), pair || i == j);
      }
    EXPECT_TRUE(ConsoleLines().empty()) << Console();
  }
}

TEST_F(BranchesTest, CapacitorOfOneMicrofaradAtFiftyMicroseconds) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection("1 0 C 1.0\n"), -1) << Console();
  EXPECT_DOUBLE_EQ(GET_GM(1)(1, 1), 0.04);
  EXPECT_DOUBLE_EQ(BRANCH_C(1, 1), 1.0E-6);
  EXPECT_TRUE(LTEST(CAPACITR(1, 1)));
  EXPECT_FALSE(LTEST(RESISTOR(1, 1)));
}

// Parallel branches between the same nodes add up, whichever way round
// they are given, and the matrix stays symmetric.
TEST_F(BranchesTest, ParallelBranchesAddUp) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection("1 2 R 10\n2 1 R 10\n0 2 R 4\n2 0 R 4\n"), -1) << Console();
  const View2<double> gm = GET_GM(1);
  EXPECT_DOUBLE_EQ(gm(1, 2), 0.2);
  EXPECT_DOUBLE_EQ(gm(2, 1), 0.2);
  EXPECT_DOUBLE_EQ(gm(2, 2), 0.5);
  EXPECT_EQ(gm(1, 1), 0.0);
  EXPECT_EQ(NBRANCH(1), 4);
}

TEST_F(BranchesTest, EmptySectionAddsNothing) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection(""), -1);
  EXPECT_EQ(CURLINE, "DATADSD:");
  EXPECT_EQ(NBRANCH(1), 0);
}

// A resistance at or below 1/SHORT_CIRCUIT counts as zero: alone the branch
// becomes ideal, with L it loses its resistive part.
TEST_F(BranchesTest, ResistanceBelowTheLimit) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection("1 2 R 1.0E-9\n1 2 RL 1.0E-9 0.1\n"), -1) << Console();
  EXPECT_TRUE(LTEST(IDEALBR(1, 1)));
  EXPECT_TRUE(LTEST(IDEALSS(1)));
  EXPECT_EQ(GEQ(1, 1), 0.0);
  EXPECT_EQ(BRANCH_R(1, 1), 1.0E-9);
  EXPECT_FALSE(LTEST(IDEALBR(2, 1)));
  EXPECT_FALSE(LTEST(RESISTOR(2, 1)));
  EXPECT_DOUBLE_EQ(GEQ(2, 1), 1.0 / 4000.0);
  EXPECT_DOUBLE_EQ(RLG(2, 1), 1.0);
  // Only the R-L branch is stamped.
  EXPECT_DOUBLE_EQ(GET_GM(1)(1, 2), 1.0 / 4000.0);
  const std::vector<std::string> want = {
      kDashes,
      " Branch  1  in SS  1",
      " has been converted to an ideal branch because",
      " R value is less than the user defined limit!",
      kDashes,
      kDashes,
      " Branch  2  in SS  1",
      " Resistive portion",
      " has been converted to an ideal branch because",
      " R value is less than the user defined limit!",
      kDashes};
  EXPECT_EQ(ConsoleLines(), want);
}

TEST_F(BranchesTest, LimitFollowsTheSubsystemSetting) {
  MakeCase(1, 4);
  SHORT_CIRCUIT(1) = 1.0E3;  // limit 1 milliohm
  ASSERT_EQ(ReadSection("1 2 R 1.0E-4\n1 2 R 0.01\n"), -1);
  EXPECT_TRUE(LTEST(IDEALBR(1, 1)));
  EXPECT_FALSE(LTEST(IDEALBR(2, 1)));
  EXPECT_DOUBLE_EQ(GET_GM(1)(2, 1), 100.0);
}

// Very small impedances: a warning, and at 1.0E-20 ohm or less an ideal
// branch; a pure source is ideal without a word.
TEST_F(BranchesTest, SmallImpedancesAndIdealSources) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection("1 0 C 1.0E12\n1 0 C 1.0E22\n2 0 E 5.0\n1 2 RA 5\n"), -1) << Console();
  // 1.0E12 microfarads: Z_C = 2.5E-11 ohm, warned but kept.
  EXPECT_FALSE(LTEST(IDEALBR(1, 1)));
  EXPECT_NEAR(GEQ(1, 1), 4.0E10, 1.0);
  EXPECT_TRUE(LTEST(IDEALBR(2, 1)));
  EXPECT_EQ(GEQ(2, 1), 0.0);
  EXPECT_TRUE(LTEST(IDEALBR(3, 1)));
  EXPECT_EQ(EBR(3, 1), 5.0);
  EXPECT_EQ(SWBRDAT2(3, 1), 5.0);
  EXPECT_EQ(NETRW01(3, 1), 5.0);
  // A makes the branch ideal; the R value is still read.
  EXPECT_TRUE(LTEST(IDEALBR(4, 1)));
  EXPECT_FALSE(LTEST(RESISTOR(4, 1)));
  EXPECT_EQ(BRANCH_R(4, 1), 5.0);
  EXPECT_NEAR(GET_GM(1)(1, 1), 4.0E10, 1.0);
  EXPECT_EQ(GET_GM(1)(1, 2), 0.0);
  EXPECT_EQ(GET_GM(1)(2, 2), 0.0);
  const std::vector<std::string> warning = {
      kDashes,
      " Capacitor in Branch  1  in SS  1",
      " is extremely large:  1000000000000.0",
      " Very small R or L or very large C values",
      " can result in numerical instability due to",
      " computer precision.",
      " We suggest converting this to an ideal branch!",
      kDashes};
  std::vector<std::string> want = warning;
  std::vector<std::string> second = warning;
  second[1] = " Capacitor in Branch  2  in SS  1";
  second[2] = " is extremely large:  0.1E+23";
  want.insert(want.end(), second.begin(), second.end());
  const std::vector<std::string> converted = {
      kDashes, " Branch  2  in SS  1", " has been converted to an ideal branch",
      " because RLC values are out of range!", kDashes};
  want.insert(want.end(), converted.begin(), converted.end());
  EXPECT_EQ(ConsoleLines(), want);
}

// A line of two words has no type letters: a branch without elements, which
// becomes ideal with the out-of-range notice.
TEST_F(BranchesTest, BranchWithoutLetters) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection("1 2\n"), -1) << Console();
  EXPECT_TRUE(LTEST(IDEALBR(1, 1)));
  EXPECT_EQ(GEQ(1, 1), 0.0);
  EXPECT_EQ(GET_GM(1)(1, 2), 0.0);
  const std::vector<std::string> want = {kDashes,
                                         " Very small R or L or very large C values",
                                         " can result in numerical instability due to",
                                         " computer precision.",
                                         " We suggest converting this to an ideal branch!",
                                         kDashes,
                                         kDashes,
                                         " Branch  1  in SS  1",
                                         " has been converted to an ideal branch",
                                         " because RLC values are out of range!",
                                         kDashes};
  EXPECT_EQ(ConsoleLines(), want);
}

// A capacitance of 0 means no capacitor, not an infinite impedance: no NaN
// reaches the companion values or the matrix.
TEST_F(BranchesTest, ZeroCapacitanceIsNoCapacitor) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection("1 0 RC 10 0\n1 2 RC 10\n"), -1) << Console();
  for (int br = 1; br <= 2; ++br) {
    SCOPED_TRACE(br);
    EXPECT_FALSE(LTEST(CAPACITR(br, 1)));
    EXPECT_DOUBLE_EQ(GEQ(br, 1), 0.1);
    EXPECT_EQ(RCG(br, 1), 0.0);
    EXPECT_EQ(RSL(br, 1), 0.0);
    EXPECT_EQ(G2C(br, 1), 0.0);
    EXPECT_FALSE(std::isnan(V20L(br, 1)));
  }
  EXPECT_DOUBLE_EQ(GET_GM(1)(1, 1), 0.1);
  EXPECT_DOUBLE_EQ(GET_GM(1)(1, 2), 0.1);
  EXPECT_TRUE(ConsoleLines().empty()) << Console();
}

// A line that stops before its values: the missing ones are 0, so RL with
// one value is a resistor with L = 0.
TEST_F(BranchesTest, MissingValuesAreZero) {
  MakeCase(1, 4);
  ASSERT_EQ(ReadSection("1 2 RL 5\n"), -1) << Console();
  EXPECT_TRUE(LTEST(INDUCTOR(1, 1)));
  EXPECT_EQ(G2L(1, 1), 0.0);
  EXPECT_DOUBLE_EQ(GEQ(1, 1), 0.2);
  EXPECT_EQ(BRANCH_L(1, 1), 0.0);
}

// Switch branches are listed in the order read and never stamped; the
// connection mask still joins their nodes.
TEST_F(BranchesTest, SwitchBranchesAreListedNotStamped) {
  MakeCase(1, 6);
  ASSERT_EQ(ReadSection("1 2 SR 0.5\n2 0 D\n1 2 R 10\n0 1 RS 100\n3 4 S\n"), -1) << Console();
  EXPECT_EQ(NSWBR(1), 4);
  EXPECT_EQ(SWBRNO(1, 1), 1);
  EXPECT_EQ(SWBRNO(2, 1), 2);
  EXPECT_EQ(SWBRNO(3, 1), 4);
  EXPECT_EQ(SWBRNO(4, 1), 5);
  EXPECT_TRUE(LTEST(DEFRDBR(2, 1)));
  EXPECT_TRUE(LTEST(SWITCH(2, 1)));
  EXPECT_DOUBLE_EQ(GEQ(1, 1), 2.0);
  EXPECT_DOUBLE_EQ(GEQ(4, 1), 0.01);
  const View2<double> gm = GET_GM(1);
  const View2<int8_t> sp = GET_SPARS(1);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      const bool r10 = (i == 1 && j == 2) || (i == 2 && j == 1);
      EXPECT_EQ(gm(i, j), r10 ? 0.1 : 0.0) << i << ',' << j;
    }
  EXPECT_TRUE(LTEST8(sp(3, 4)));
  EXPECT_TRUE(LTEST8(sp(4, 3)));
  EXPECT_TRUE(ConsoleLines().empty()) << Console();
}

// The faults that end the run, each under its routine's name.
TEST_F(BranchesTest, FaultsEndTheRun) {
  const struct {
    const char* lines;
    const char* message;
    const char* routine;
  } cases[] = {
      {"2 2 R 1\n", " Branch is shorted.", "RDBRS"},
      {"0 0 R 1\n", " Branch is shorted.", "RDBRS"},
      {"1 2 R 1\n1 2 RX 1 2\n", " Error: Unknown branch type: X", "BRPARM"},
      {"1 2 r 1\n", " Error: Unknown branch type: r", "BRPARM"},
      {"1 2 R 1\n2 3 R 1\n3 4 R 1\n1 3 R 1\n", " Too many branches: 4 > 3", "RDBRS"},
      {"1 x R 1\n", " Error while reading branch data", "RDBRS"},
      {"1 2 R 1 z\n", " Error while reading branch data", "BRPARM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    ENGINE_RESET();
    MakeCase(1, 3);
    ClearConsole();
    EXPECT_EQ(ReadSection(c.lines), 0);
    const auto lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.message) << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine(c.routine))) << Console();
    EXPECT_TRUE(HasLine(lines, " Data file name: page.dta" + std::string(26, ' ') + "..."))
        << Console();
  }
}

TEST_F(BranchesTest, EndsInDifferentSubsystems) {
  MakeCase(2, 3);
  const int32_t pos = TwoSubsystemPage();
  // Branches within subsystem 2 are read; the third joins the two.
  ASSERT_EQ(ReadSection("3 4 R 2\n0 4 R 1\n1 4 R 1\n", pos), 0);
  const auto lines = ConsoleLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " Branch Nodes are in different SS: 1 : 2");
  EXPECT_TRUE(HasLine(lines, AbortLine("RDBRS")));
}

// In the per-subsystem storage mode a subsystem's matrix has SUBSYSDIM(s)
// rows; a node above that is rejected before anything is written.
TEST_F(BranchesTest, NodeAboveTheSubsystemSizeIsRejected) {
  MakeCase(2, 3, true, {2, 4});
  const int32_t pos = TwoSubsystemPage();
  NODE(4) = 3;  // page node 2: node 3 of subsystem 1, which has two nodes
  ASSERT_EQ(ReadSection("1 2 R 1\n", pos), 0);
  const auto lines = ConsoleLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            " Branch node 3 is beyond the 2 nodes of subsystem 1 in the BRANCHES: section");
  EXPECT_TRUE(HasLine(lines, AbortLine("RDBRS")));
}

}  // namespace
}  // namespace kavro::test
