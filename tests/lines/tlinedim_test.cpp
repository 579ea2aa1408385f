// The line sizing of the case scan: the line dimensions of every family from
// the line sections and their constants files, the short travel times it
// finds for the reader, and a case whose reader then fills exactly the
// tables the scan sized.
#include <map>
#include <string>

#include "line_test.h"
#include "storage/dims.h"

namespace kavro::test {
namespace {

constexpr double DT = 50.0E-6;


// n records of one value each.
std::string Values(int n, const char* v = "0.5") {
  std::string s;
  for (int k = 0; k < n; ++k) s += std::string(" ") + v + "\n";
  return s;
}

// A two-conductor phase-domain line: columns of 2 and 1 poles, three delay
// groups of 1.7, 3.2 and 0.5 steps with 1, 0 and 2 poles.
const std::string PHASE2 = "FRE-PHASE\nYc\nfit\n 2\nYcpoles\n 2\n" + Values(12) + " 1\n" + Values(6) +
                           Values(4) + "H\nfit\n 3\ntau\n 8.5E-5\n 1.6E-4\n 2.5E-5\nHpoles\n 1\n" +
                           Values(2) + " 0\n 2\n" + Values(4) + "Hres\n" + Values(8 + 16);
// One conductor, one group of 1.7 steps without poles, under NOINT; and
// one of 0.2 steps under INFLENGTH, which takes one step and is no short
// group.
const std::string PHASE1_NOINT =
    "FRE-PHASE\nNOINT\nYc\nfit\n 1\nYcpoles\n 0\n 0.001\nH\nfit\n 1\ntau\n 8.5E-5\nHpoles\n 0\nHres\n";
const std::string PHASE1_INF =
    "FRE-PHASE\nINFLENGTH\nYc\nfit\n 1\nYcpoles\n 0\n 0.001\nH\nfit\n 1\ntau\n 1.0E-5\nHpoles\n 0\nHres\n";
// Two conductors, 3 poles; 2.5 segments of v dt.
const std::string MFDTD2 =
    "MFDTD  2  3\n 2.0E8\n 25000.0\n" + Values(12) + " 3\n" + Values(12, "(1.0,0.0)");
// A frequency-dependent modal line of one conductor: 2 surge poles, 3
// propagation poles, a transformation entry of 4 poles.
std::string Fitted(int np, const char* k0) {
  std::string s = " " + std::to_string(np) + " " + k0 + " 0.0\n";
  // Poles (real parts, imaginary parts), then residues likewise.
  std::string re, im;
  for (int k = 1; k <= np; ++k) {
    re += " -" + std::to_string(100 * k);
    im += " 0.0";
  }
  return s + re + "\n" + im + "\n" + re + "\n" + im + "\n";
}
const std::string FREDEP1 = "FRE-DEP 1 0 0 0\n 0 0 0.13\n" + Fitted(2, "300.0") + Fitted(3, "0.0") +
                            Fitted(4, "1.0");

class TlineDimTest : public LineTest {
 protected:
  // TLINEDIM on the section of `text` (its first line the key), with the
  // files given; the exit status, or -1.
  int Scan(const std::string& text, const std::map<std::string, std::string>& files = {}) {
    for (const auto& [name, body] : files) WriteFile(Dir() / name, body);
    WriteFile(Dir() / "lines.dta", text);
    DELT = DT;
    MAPUNIT = UNIT_STACK_BASE;
    DATAFILE = "lines.dta";
    OPENFILE();
    RDCMNT();
    return ExitStatus(TLINEDIM);
  }
};

TEST_F(TlineDimTest, SizesAllThreeFamilies) {
  const std::map<std::string, std::string> files = {
      {"ph2.tlo", PHASE2}, {"ph1.tlo", PHASE1_NOINT}, {"inf.tlo", PHASE1_INF},
      {"mf.clo", MFDTD2},  {"fd.tlo", FREDEP1}};
  // Bergeron, 2.6 steps: a ring of 2 slots, under NOINT of 3.
  const std::string berg = BergeronLine(1, 1, 2) + BergeronMode(0.13, 400.0) +
                           BergeronLine(1, 1, 2) + "NOINT\n" + BergeronMode(0.13, 400.0);
  ASSERT_EQ(Scan("TLINES:\n" + berg + Header(2, "ph2.tlo") + Header(1, "ph1.tlo") + "GLOBAL_TLINES:\n" +
                     Header(1, "inf.tlo") + Header(2, "mf.clo") + Header(1, "fd.tlo") + "BRANCHES:\n",
                 files),
            -1)
      << Console();
  EXPECT_TRUE(CURLINE == "BRANCHES:");
  const std::map<const char*, std::pair<int32_t, int32_t>> want = {
      {"TLINES", {DIMTLINES, 3}},
      {"MAXMODES", {DIMMAXMODES, 2}},
      {"NUMMODES", {DIMNUMMODES, 3}},
      {"TRAVWAVES", {DIMTRAVWAVES, 2 + 3 + 2}},
      {"TRANSFORMS", {DIMTRANSFORM, 3}},
      {"TRANSPOLES", {DIMTRANSPOLE, 0}},
      {"ATTPOLES", {DIMATTPOLES, 3}},
      {"SURGEPOLES", {DIMSURGEPOLE, 2}},
      {"MAXPOLES", {DIMMAXPOLES, 4}},
      {"TLINES-PH", {DIMTLINESPH, 3}},
      {"NUMMODES-PH", {DIMNUMMODEPH, 4}},
      {"MAXMODES-PH", {DIMMAXMODEPH, 3}},  // the three groups of the first
      {"MAXPOLES-PH", {DIMMAXPOLEPH, 2}},
      {"YCSERC-PH", {DIMYCSERCPH, 6}},
      {"XHK-PH", {DIMXHKPH, 6}},
      {"HSERC-PH", {DIMHSERCPH, 12}},
      {"PROP-PH", {DIMPROPPH, 12 + 1 + 1}},
      {"TRAVWAVES-PH", {DIMTRAVWAVPH, 2 * (3 + 1) + 1 * (2 + 1) + 1 * (1 + 1)}},
      {"TLINES-MFDTD", {DIMTLINESMF, 1}},
      {"NUMMODES-MFDTD", {DIMNUMMODEMF, 2}},
      {"MAXMODES-MFDTD", {DIMMAXMODEMF, 2}},
      {"MAXPOLES-MFDTD", {DIMMAXPOLEMF, 3}},
      {"MAXINC-MFDTD", {DIMMAXINCMF, 3}},
      {"TLINES-TOTAL", {DIMTLINESTOT, 7}},
  };
  for (const auto& [key, v] : want) EXPECT_EQ(v.first, v.second) << key;
  // The group of 0.5 steps is short, none below half a step; the
  // INFLENGTH group is not counted.
  EXPECT_EQ(TL_NSHORT, 1);
  EXPECT_FALSE(LTEST(TL_DTABORT));
}

TEST_F(TlineDimTest, SectionsAccumulateAndAnEmptyOneWritesNothing) {
  DIMTLINES = 9;
  ASSERT_EQ(Scan("TLINES:\nBRANCHES:\n"), -1);
  EXPECT_EQ(DIMTLINES, 9);
  EXPECT_TRUE(CURLINE == "BRANCHES:");
  ASSERT_EQ(Scan("TLINES:\n" + BergeronLine(1, 1, 2) + BergeronMode(0.5, 400.0) + "BRANCHES:\n"), -1);
  ASSERT_EQ(Scan("GLOBAL_TLINES:\n" + BergeronLine(2, 1, 2) + " 1 1 0.5 400 0 0 1 1\n 2 2 1.0 400 0 0 1 -1\n" +
                 "ENDPAGE\n"),
            -1);
  EXPECT_EQ(DIMTLINES, 2);
  EXPECT_EQ(DIMNUMMODES, 3);
  EXPECT_EQ(DIMTRAVWAVES, 10 + 10 + 20);
  EXPECT_EQ(DIMTRANSFORM, 1 + 4);
  EXPECT_EQ(DIMMAXMODES, 2);
  EXPECT_EQ(DIMTLINESTOT, 2);
}

TEST_F(TlineDimTest, ShortModesAndTheAbortVerdict) {
  struct Case {
    double steps;
    int32_t nshort;
    bool abort;
  };
  for (const Case& c : {Case{1.0, 0, false}, Case{0.7, 1, false}, Case{0.4, 1, true}}) {
    SCOPED_TRACE(c.steps);
    ENGINE_RESET();
    ASSERT_EQ(Scan("TLINES:\n" + BergeronLine(1, 1, 2) + BergeronMode(c.steps * DT * 1000.0, 400.0) +
                   BergeronLine(1, 1, 2) + "INFLENGTH\n" + BergeronMode(c.steps * DT * 1000.0, 400.0) +
                   "BRANCHES:\n"),
              -1);
    // An INFLENGTH mode takes one step, but its reader still reports it.
    EXPECT_EQ(TL_NSHORT, 2 * c.nshort);
    EXPECT_EQ(LTEST(TL_DTABORT), c.abort);
    EXPECT_EQ(DIMTRAVWAVES, 2);
  }
}

TEST_F(TlineDimTest, VeryLongTravelTimesAreOnlyReported) {
  ASSERT_EQ(Scan("TLINES:\n" + BergeronLine(1, 1, 2) + BergeronMode(1000.0, 400.0) + BergeronLine(1, 1, 2) +
                 BergeronMode(60000.0, 400.0) + "BRANCHES:\n"),
            -1);
  const std::vector<std::string> lines = ConsoleLines();
  ASSERT_EQ(lines.size(), 5u) << Console();
  EXPECT_EQ(lines[0], " Very large travel time observed in lines.dta[ 0 : 0 ]");
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(lines[2], " Very large travelling wave buffer requested by lines.dta[ 0 : 0 ]");
  EXPECT_EQ(lines[3], " . This can lead to memory allocation problems and can be ");
  EXPECT_EQ(lines[4], " mitigated by increasing the time step");
  EXPECT_EQ(DIMTRAVWAVES, 20000 + 1200000);
}

TEST_F(TlineDimTest, RefusesWhatNoLineCanBe) {
  EXPECT_EQ(Scan("TLINES:\n" + BergeronLine(1, -1, 2) + BergeronMode(0.5, 400.0)), 0);
  EXPECT_NE(Console().find(" **** INVALID SUBSYSTEM NUMBER ON SENDING END OF LINE #    1! ****"),
            std::string::npos);
  ENGINE_RESET();
  ClearConsole();
  EXPECT_EQ(Scan("TLINES:\nMERIX Line Constants\n -1 0\n"), 0);
  EXPECT_NE(Console().find(" **** THERE ARE MORE THAN    0 PHASES ON LINE #    1! ****"), std::string::npos)
      << Console();
  ENGINE_RESET();
  ClearConsole();
  EXPECT_EQ(Scan("TLINES:\n" + Header(1, "x.tlo"), {{"x.tlo", " 1 0 0 0 0 0 300 1e-6 0\n 0 0 abc\n"}}), 0);
  EXPECT_NE(Console().find(" TLine Name:x.tlo\n"), std::string::npos) << Console();
  EXPECT_NE(Console().find(" **** INVALID DATA LINE ****"), std::string::npos);
}

TEST_F(TlineDimTest, TheReaderFillsExactlyWhatTheScanSized) {
  // Two pages and the map file hold lines; the scan's sizes are the
  // reader's counts, and its short mode is the one the reader reports.
  LineCase c;
  c.nodes = {3, 3};
  c.page_lines = {BergeronLine(1, 1, 1) + BergeronMode(0.13, 400.0, 0, 0, 1, 2),
                  BergeronLine(2, 2, 2) + "NOINT\n" + " 1 2 0.13 400 0 0 1 1\n 2 3 0.03 400 0 0 1 -1\n"};
  c.global_lines = Header(1, "fd.tlo") + "FRE-DEP 1 0 1 2\n 3 3 0.5\n 0 2 300\n 1000 2000\n 1 1 1.0\n 50\n 3000\n"
                                         " 0 0 1.0\n";
  c.files = {{"fd.tlo", FREDEP1}};
  ASSERT_TRUE(Read(c));
  EXPECT_EQ(DIMTRAVWAVES, TLIV03);
  EXPECT_EQ(DIMNUMMODES, TLIV08);
  EXPECT_EQ(DIMTRANSFORM, TLIV04);
  EXPECT_EQ(DIMTLINES, NTLINE);
  EXPECT_EQ(DIMTLINESTOT, NTLTERM);
  EXPECT_LE(TLIV06, DIMSURGEPOLE);
  EXPECT_LE(TLIV07, DIMATTPOLES);
  EXPECT_EQ(TLIV06, 2 + 2);
  EXPECT_EQ(TLIV07, 3 + 1);
  EXPECT_EQ(DIMMAXPOLES, 4);
  EXPECT_EQ(ND36, TLIV08);
  EXPECT_EQ(ND31, TLIV03);
  EXPECT_EQ(TL_NSHORT, 0);
  EXPECT_NE(Console().find("Continuing with travel time(s) adjusted to one time step."), std::string::npos);
}

}  // namespace
}  // namespace kavro::test
