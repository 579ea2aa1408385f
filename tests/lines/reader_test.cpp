// The line reader: what it makes of the records of a line section (one
// table of worked cases), the node and subsystem numbers of a page, the
// reports on travel times shorter than a step, and every way it refuses a
// line.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "line_test.h"
#include "support/console_text.h"
#include "storage/dims.h"
#include "storage/runstate.h"

namespace kavro::test {
namespace {

// Feeds small hand-written line sections to the reader and compares the numbers it leaves in the
// engine's global tables, or the console text it prints, with values worked out by hand. The
// ReaderTest tests mostly build a case with Lines and run it through Read or ReadStatus; the
// DslintTest tests set small table sizes with Dims and hand a section to Section. Tables and
// counters are global and outlive a read, so the table-driven tests set the engine up again and
// clear the console before reading a row. A status of -1 marks a reader that came back, 0 one that
// ended the run. With this step the usual travel time of 0.5 ms is 10 steps.
constexpr double DT = 50.0E-6;




// A one-conductor phase-domain line: Yc a constant, one delay group of
// 0.5 ms without poles.
const char* const PHASE_BLOCK =
    "FRE-PHASE\nYc\nfit\n 1\nYcpoles\n 0\n 0.0025\nH\nfit\n 1\ntau\n 0.0005\nHpoles\n 0\n"
    "Hres\n";
// A one-conductor MFDTD line of 1 km without poles.
const char* const MFDTD_BLOCK = "MFDTD  1  0\n 2.9E8\n 1000.0\n 0.0\n 1.0E-6\n 0.0\n 1.0E-11\n 0\n";

// Adds one case builder to the line fixture. Read and ReadStatus take the LineCase it returns, so
// a test can still change a field before reading, as the refusal test does with the node counts.
class ReaderTest : public LineTest {
 protected:
  // Two subsystems of three nodes, no branches, the given line data.
  static LineCase Lines(const std::string& global, const std::map<std::string, std::string>& files = {},
                        double delt = DT) {
    // Three nodes per subsystem leave room for end nodes 1 to 3; a row that needs a node out of
    // range has to shrink a subsystem itself.
    LineCase c;
    c.nodes = {3, 3};
    c.global_lines = global;
    c.files = files;
    c.delt = delt;
    return c;
  }
};

// One row of the table of good line data. The check takes no arguments because it looks at the
// global tables, so it has to run straight after its own row was read and before the next reset.
struct Worked {
  const char* what;
  std::string lines;
  std::map<std::string, std::string> files;
  // A std::function rather than a plain function pointer, since some rows capture: r2 for the
  // expected matrix, or the fixture for its console text.
  std::function<void()> check;
  // Rows that leave this out run at 50 us. The interpolation row sets 1 ms, so that its travel
  // times in ms are also its numbers of steps.
  double delt = DT;
};

// Reads the rows one after the other and lets each judge the tables. Exact comparisons are used
// where the expected number involves no rounding or the same expression gives it, tolerances where
// sums or products may differ in the last places.
TEST_F(ReaderTest, WorkedCases) {
  // With this factor the two-conductor matrix [[1, 1], [1, -1]] is orthogonal and its own inverse,
  // so the expected conductances have simple closed forms.
  const double r2 = 1.0 / std::sqrt(2.0);
  const std::string lossless = BergeronMode(0.5, 400.0);
  const std::vector<Worked> cases = {
      {"an inline Bergeron line and a frequency-dependent one in its constants file",
       BergeronLine(2, 1, 2) + " 1 1 0.5 400 0 0 1 1\n 2 2 0.5 400 0 0 1 -1\n" + Header(1, "fd.tlo"),
       {{"fd.tlo", "FRE-DEP 1 0 0 0\n 0 0 0.5\n 0 300.0 0.0\n 0 1.0 0.0\n 0 1.0 0.0\n"}},
       [] {
         EXPECT_EQ(NTLINE, 2);
         EXPECT_EQ(NTLTERM, 2);
         // The third entry is the number of modes read before the line: 0 for the first, 2 for the
         // second, which follows a line of two modes. The first entry is 0 for the Bergeron line
         // and 1 for the frequency-dependent one; the phase-domain row further down finds 2.
         EXPECT_EQ((std::vector<int32_t>{RUNIW01(1, 1), RUNIW01(1, 2), RUNIW01(1, 3)}),
                   (std::vector<int32_t>{0, 1, 0}));
         EXPECT_EQ((std::vector<int32_t>{RUNIW01(2, 1), RUNIW01(2, 2), RUNIW01(2, 3)}),
                   (std::vector<int32_t>{1, 2, 2}));
         // Two modes of the first line and one of the second.
         EXPECT_EQ(TLIV08, 3);
         // Equals 2 x 2 + 1 x 1, the sizes of the two transformation matrices together.
         EXPECT_EQ(TLIV04, 5);
         // No surge-impedance poles: the conductance is 1/k0.
         EXPECT_DOUBLE_EQ(TLXW04(3), 1.0 / 300.0);
       }},
      {"a two-conductor line with T = [[1, 1], [1, -1]]/sqrt 2",
       BergeronLine(2, 1, 2) + " 1 1 0.5 200 0 0 " + Num(r2) + " " + Num(r2) + "\n 2 2 0.5 500 0 0 " +
           Num(r2) + " " + Num(-r2) + "\n",
       {},
       [] {
         // The phase conductance is T diag(g1, g2) T^T. With g1 = 0.005 and g2 = 0.002 the
         // diagonal is (0.005 + 0.002)/2 = 0.0035 and the mutual entry (0.005 - 0.002)/2 = 0.0015.
         // Unequal impedances are needed here: with g1 = g2 the mutual term would vanish and its
         // sign could not be checked.
         const double g1 = 1.0 / 200.0, g2 = 1.0 / 500.0;
         EXPECT_NEAR(TLRW01(1, 1, 1), (g1 + g2) / 2.0, 1e-17);
         EXPECT_NEAR(TLRW01(2, 2, 1), (g1 + g2) / 2.0, 1e-17);
         EXPECT_NEAR(TLRW01(1, 2, 1), (g1 - g2) / 2.0, 1e-17);
         EXPECT_NEAR(TLRW01(2, 1, 1), (g1 - g2) / 2.0, 1e-17);
         // The sign turns between the two tables: the line's own matrix holds the mutual term as
         // +0.0015, the nodal matrix of subsystem 2 holds it as -0.0015.
         EXPECT_NEAR(GET_GM(2)(1, 2), -(g1 - g2) / 2.0, 1e-17);
       }},
      {"a lossless mode: conductance 1/Zc, loss coefficients 1 and 0",
       BergeronLine(1, 1, 2) + lossless, {},
       [] {
         EXPECT_DOUBLE_EQ(TLXW04(1), 1.0 / 400.0);
         EXPECT_EQ(TLRW07(1, 1), 1.0);
         EXPECT_EQ(TLRW07(1, 2), 0.0);
         EXPECT_EQ(TLRW06(1, 1), 1.0);
         EXPECT_EQ(TLRW06(1, 2), 0.0);
         // One conductor: G = (g) at both ends.
         EXPECT_DOUBLE_EQ(GET_GM(1)(1, 1), 1.0 / 400.0);
         EXPECT_DOUBLE_EQ(GET_GM(2)(1, 1), 1.0 / 400.0);
         // Without a second mode the second smoothing stays as it was.
         EXPECT_EQ(TLBERG2(2, 1), 0.0);
       }},
      {"Flow = Fhigh: no smoothing split",
       BergeronLine(1, 1, 2, 300.0, 1.0E-6, 60.0, 60.0) + lossless, {},
       [] { EXPECT_EQ(TLBERG1(1), 1.0); }},
      {"Flow = 0, Fhigh = 100 Hz: the mean of 1 and 100 Hz",
       BergeronLine(1, 1, 2, 300.0, 1.0E-6, 0.0, 100.0) + lossless, {},
       [] { EXPECT_DOUBLE_EQ(TLBERG1(1), 1.0 - std::exp(-2.0 * M_PI * DT * 10.0)); }},
      {"tau1 = 0 smooths with 1 ms, tau2 = 0 not at all",
       BergeronLine(2, 1, 2, 300.0, 0.0) + " 1 1 0.5 400 0 0 1 1\n 2 2 0.5 400 0 0 1 -1\n", {},
       [] {
         // The coefficient is 1 - exp(-DT/tau). With tau = 1 ms this is 1 - exp(-0.05), about
         // 0.0488.
         EXPECT_DOUBLE_EQ(TLBERG2(1, 1), 1.0 - std::exp(-DT * 1000.0));
         // The limit of the same formula as tau goes to 0. A coefficient of exactly 1 has to be
         // set as a case of its own, because DT/tau cannot be formed for tau = 0.
         EXPECT_EQ(TLBERG2(2, 1), 1.0);
       }},
      {"a transformation of zeros is the default one; one conductor: T = (1)",
       BergeronLine(1, 1, 2) + " 1 1 0.5 400 0 0 0.0\n", {},
       [] { EXPECT_EQ(TLTI(1), 1.0); }},
      {"one column of zeros replaces the whole transformation",
       BergeronLine(2, 1, 2) + " 1 1 0.5 400 0 0 3 7\n 2 2 0.5 400 0 0 0 0\n", {},
       [r2] {
         // The 3 and 7 given for the first mode must be gone too; keeping them beside a default
         // second column would mix two unrelated matrices. The expected matrix is symmetric, so
         // the list reads the same by rows.
         const double want[] = {r2, r2, r2, -r2};  // by columns
         for (int32_t k = 1; k <= 4; ++k) EXPECT_NEAR(TLTI(k), want[k - 1], 1e-16) << k;
       }},
      {"two conductors of one end on one node",
       BergeronLine(2, 1, 2) + " 1 1 0.5 200 0 0 " + Num(r2) + " " + Num(r2) + "\n 1 2 0.5 500 0 0 " +
           Num(r2) + " " + Num(-r2) + "\n",
       {},
       [] {
         // The sending node takes both column sums, g1 each, and no mutual
         // entry.
         EXPECT_NEAR(GET_GM(1)(1, 1), 2.0 / 200.0, 1e-17);
         EXPECT_EQ(GET_GM(1)(1, 2), 0.0);
         // The sparsity mark has to stay unset as well, since both conductors meet at node 1 and
         // nothing ties it to node 2 of this subsystem.
         EXPECT_FALSE(LTEST8(GET_SPARS(1)(1, 2)));
       }},
      {"a line of no conductors is counted and has no modes",
       BergeronLine(0, 1, 2) + BergeronLine(1, 1, 2) + lossless, {},
       [] {
         EXPECT_EQ(NTLINE, 2);
         EXPECT_EQ(NTLTERM, 2);
         // The second line starts at mode offset 0 because the line before it brought no modes,
         // although it did take a line number.
         EXPECT_EQ(RUNIW01(2, 3), 0);
         EXPECT_EQ(TLIV08, 1);
         EXPECT_DOUBLE_EQ(GET_GM(1)(1, 1), 1.0 / 400.0);
       }},
      // At 1 ms steps.
      {"travel times of 1 step, 1.5 steps, and 1.5 and 2.5 steps under NOINT",
       BergeronLine(1, 1, 2) + BergeronMode(1.0, 400.0) + BergeronLine(1, 1, 2) +
           BergeronMode(1.5, 400.0) + BergeronLine(1, 1, 2) + "NOINT\n" +
           BergeronMode(1.5, 400.0) + BergeronLine(1, 1, 2) + "noint\n" +
           BergeronMode(2.5, 400.0),
       {},
       [this] {
         // Whole steps of the four travel times. Without NOINT 1.5 steps are cut to 1 and the rest
         // is kept as a fraction; with it 1.5 becomes 2 and 2.5 becomes 3, so halves go up.
         // Rounding halves to the even number would give 2 for the last one, which is why both
         // values are tried. The keyword is accepted in capitals and in small letters.
         EXPECT_EQ((std::vector<int32_t>{TLMODE06(1), TLMODE06(2), TLMODE06(3), TLMODE06(4)}),
                   (std::vector<int32_t>{1, 1, 2, 3}));
         EXPECT_EQ(TLXW03(1), 0.0);
         // The half step cut off above. The other three modes have a fraction of 0: one is an
         // exact step, two were rounded.
         EXPECT_NEAR(TLXW03(2), 0.5, 1e-12);
         EXPECT_EQ(TLXW03(3), 0.0);
         EXPECT_EQ(TLXW03(4), 0.0);
         // The sum of the whole steps, 1 + 1 + 2 + 3.
         EXPECT_EQ(TLIV03, 7);
         // A travel time of exactly one step does not count as short, so the first mode must not
         // bring up the message.
         EXPECT_EQ(Console().find("Time step"), std::string::npos);
       },
       1.0E-3},
      {"INFLENGTH: every travel time one step",
       BergeronLine(1, 1, 2) + "Inflength\n" + BergeronMode(2.0, 400.0), {},
       [] {
         // The record asks for 2 ms, which at 50 us would be 40 steps; the keyword overrides it.
         EXPECT_EQ(TLMODE06(1), 1);
         EXPECT_EQ(TLXW03(1), 0.0);
         EXPECT_TRUE(LTEST(TLBASIC5(1)));
       }},
      {"a header whose fifth record is not TLINE-INPUT-DATA",
       Header(1, "b.tlo", "", "", "some other record"),
       {{"b.tlo", " 1 0 0 0 0 0 300 1e-6 0\n 0 0 0.5 400 0 0 1\n"}},
       [] {
         // The name is taken from the TLINE-INPUT-DATA record. Without that record it stays blank,
         // but the line is still read.
         EXPECT_TRUE(TLNAME(1).is_blank());
         // The mode record in the constants file has 0 0 for its nodes, so the end nodes found
         // here come from the header.
         EXPECT_EQ(TLMODE05(1), 1);
         EXPECT_EQ(TLMODE04(1), 1);
       }},
      {"an inline fitted block of 2 zeros and 1 pole uses one zero",
       "FRE-DEP 1 0 1 2\n 1 1 0.5\n 2 1 100.0\n 1000.0 1.0E15\n 4000.0\n 0 0 1.0\n 0 0 1.0\n", {},
       [] {
         // 100 (1 + s/z)/(1 + s/p) = k0 + r/(s + p): r = 100 (p/z)(z - p),
         // k0 = 100 - r/p, its value at s = 0 less the pole's.
         const double z = 1000.0, p = 4000.0;
         // In numbers: r = 100 x 4 x (1000 - 4000) = -1.2E6, so r/p = -300 and k0 = 400. At s = 0
         // this gives 400 - 300 = 100, the constant the block started from. With e = exp(-0.2) the
         // conductance below is 1/(400 - 54.38), about 0.00289.
         const double r = 100.0 * p / z * (z - p), e = std::exp(-p * DT);
         EXPECT_NEAR(TLZSURG1(1).real(), r / p * (1.0 - e), 1e-12);
         EXPECT_NEAR(TLXW04(1), 1.0 / (100.0 - r / p + r / p * (1.0 - e)), 1e-15);
       }},
      {"a fitted pole at 1E15 or more ends the function there",
       "FRE-DEP 1 0 1 2\n 1 1 0.5\n 0 0 300.0\n 0 2 1.0\n 2000.0 2.0E15\n 0 0 1.0\n", {},
       [] {
         // Two poles are listed and one is used: 2000 stays, 2.0E15 is left out.
         EXPECT_EQ(TLMODE02(1), 1);
         EXPECT_EQ(TLIV07, 1);
         // What remains is 1/(1 + s/2000), with fewer zeros than poles and so no constant term. A
         // tolerance is used because the zero comes out of a subtraction.
         EXPECT_NEAR(TLXW05(1), 0.0, 1e-15);
       }},
      {"constants-file poles are negated, residues kept",
       Header(1, "c.tlo"),
       {{"c.tlo", "FRE-DEP 1 0 0 0\n 0 0 0.5\n 0 300.0 0.0\n 1 0.0 0.0\n -2000.0\n 5.0\n 1500.0\n"
                  " -7.0\n 0 1.0 0.0\n"}},
       [] {
         // The file holds the real part -2000 and the imaginary part 5, so the negated pole is
         // 2000 - 5i. The residue 1500 - 7i keeps both its signs. The imaginary parts are there to
         // show that negation covers the whole complex pole and leaves the residue alone.
         const std::complex<double> p(2000.0, -5.0), r(1500.0, -7.0);
         const std::complex<double> e = std::exp(-p * DT);
         EXPECT_NEAR(std::abs(TLRCPF3(1) - e), 0.0, 1e-15);
         // The two weights of a recursive convolution whose input runs linearly over the step.
         // They add up to r/p (1 - e), so a constant input settles at r/p, the value of r/(s + p)
         // at s = 0; a change to one weight has to keep that sum.
         EXPECT_NEAR(std::abs(TLRCPF4(1) - r / p * (1.0 - (1.0 - e) / (p * DT))), 0.0, 1e-13);
         EXPECT_NEAR(std::abs(TLRCPF5(1) - r / p * ((1.0 - e) / (p * DT) - e)), 0.0, 1e-13);
       }},
      {"a phase-domain line: its conductance is the constant admittance",
       Header(1, "ph.tlo"), {{"ph.tlo", PHASE_BLOCK}},
       [] {
         EXPECT_EQ(NTLPHASE, 1);
         EXPECT_EQ((std::vector<int32_t>{RUNIW01(1, 1), RUNIW01(1, 2), RUNIW01(1, 3)}),
                   (std::vector<int32_t>{2, 1, 0}));
         // Compared exactly: one constant term and no poles mean that nothing is added to the
         // 0.0025 of the file.
         EXPECT_EQ(TLRW01(1, 1, 1), 0.0025);
         EXPECT_EQ(GET_GM(1)(1, 1), 0.0025);
         EXPECT_EQ(GET_GM(2)(1, 1), 0.0025);
         // The delay of 0.0005 s over a step of 50 us.
         EXPECT_EQ(TLIW05(1, 1), 10);
       }},
      {"the entries' fitted pole counts", "FRE-DEP 1 0 1 2\n 1 1 0.5\n 0 0 300.0\n 0 0 1.0\n 0 1 1.0\n 500.0\n",
       {},
       [] {
         // The fourth function block of the record has one pole at 500, and this count belongs to
         // that entry of the transformation.
         EXPECT_EQ(TLMODE03(1), 1);
         EXPECT_EQ(TLTI(1), 0.0);  // the entry 1/(1 + s/500) has no constant term
       }},
  };
  for (const Worked& w : cases) {
    SCOPED_TRACE(w.what);
    // Line, mode and pole counters run on from line to line, so without the reset a row would find
    // its line behind those of the row before, and checks on index 1 would look at old data.
    ENGINE_RESET();
    ClearConsole();
    // Ends the whole test if a row cannot be read; the check would otherwise judge tables that
    // were only partly filled.
    ASSERT_TRUE(Read(Lines(w.lines, w.files, w.delt)));
    w.check();
  }
}

// Needs a complete case file and page file, because the conversion uses the MAP and SUBS sections,
// and so calls READDATA instead of the helper for plain global lines.
TEST_F(ReaderTest, PageNumbersConvertThroughTheNodeMapAndSubs) {
  // Page nodes 1 and 2 of a page in subsystem 2 of the case are its nodes 3
  // and 1; the page calls that subsystem 1.
  WriteFile(Dir() / "case.map",
            "DIMENSIONS:\n NODES = 3\n SUBSYS = 2\n BRANCHES = 1\n NNODES = 20\n SUBSYSPAGE = 4\n"
            "PARAMETERS:\n TIME_STEP = 5.0E-5\n PRINT_STEP = 5.0E-5\n FINISH_TIME = 1.0\n"
            "SUBSYSDIM:\n 2 3 3\nSUBS:\n 2 2 1\nMAP: page.dta\n 2 2 3 1\nENDCASE:\n");
  WriteFile(Dir() / "page.dta",
            "TLINES:\n" + BergeronLine(1, 1, 1) + BergeronMode(0.5, 400.0, 0.0, 0.0, 1, 2) + "ENDPAGE\n");
  STARTSRC = "DATA";
  STARTFILE = "case.map";
  NRUN = 1;
  MAPUNIT = UNIT_STACK_BASE;
  // Run through ExitStatus so that a reader that ends the run shows up as a failed assertion with
  // its console text.
  ASSERT_EQ(ExitStatus(READDATA), -1) << Console();
  // Both ends name page subsystem 1, which the SUBS entry turns into case subsystem 2.
  EXPECT_EQ(TLBASIC1(1), 2);
  EXPECT_EQ(TLBASIC2(1), 2);
  // Page node 1 becomes 3 and page node 2 becomes 1. The order is reversed on purpose of the map,
  // so numbers left unconverted would fail here.
  EXPECT_EQ(TLMODE05(1), 3);
  EXPECT_EQ(TLMODE04(1), 1);
  // Both ends lie in the same subsystem, so its matrix takes 1/400 at each of the two converted
  // nodes.
  EXPECT_DOUBLE_EQ(GET_GM(2)(3, 3), 1.0 / 400.0);
  EXPECT_DOUBLE_EQ(GET_GM(2)(1, 1), 1.0 / 400.0);
  EXPECT_EQ(NBUS(2), 3);
}

// The message is printed as a short line is met, the summary once, after the last of them. The
// third line is marked INFLENGTH and is reported all the same: the keyword sets its step count but
// does not silence the message.
TEST_F(ReaderTest, ShortTravelTimesAreReportedAndTheLastSummarises) {
  // At 1 ms steps: 0.7, 0.9 (behind a header: its message names the line)
  // and 0.8 steps, the summary after the third with the shortest.
  const std::string tlo = " 1 0 0 0 0 0 300 1e-6 0\n 0 0 0.9 400 0 0 1\n";
  ASSERT_TRUE(Read(Lines(BergeronLine(1, 1, 2) + BergeronMode(0.7, 400.0) + Header(1, "line1.tlo") +
                             BergeronLine(1, 1, 2) + "INFLENGTH\n" + BergeronMode(0.8, 400.0),
                         {{"line1.tlo", tlo}}, 1.0E-3)));
  EXPECT_TRUE(HasLines(ConsoleLines(),
                       {" Time step is too large for the tline/cable . [ 0 : 0 ]",
                        " Reduce the time step to 700.0000000000000 [us] or less, or Use pi section models.",
                        " Time step is too large for the tline/cable 'line1'. [ 0 : 0 ]",
                        " Reduce the time step to 900.0000000000000 [us] or less, or Use pi section models.",
                        " Time step is too large for the tline/cable . [ 0 : 0 ]",
                        " Reduce the time step to 800.0000000000000 [us] or less, or Use pi section models.",
                        " For better accuracy, make time step less than[ 0 : 0 ]",
                        "  1/10th of the shortest travel time which is 700.0000000000000 [us].",
                        "  Continuing with travel time(s) adjusted to one time step."}));
  // A short travel time is raised to one whole step with no fraction, so no mode is left with a
  // delay of zero steps.
  for (int32_t q = 1; q <= 3; ++q) {
    EXPECT_EQ(TLMODE06(q), 1);
    EXPECT_EQ(TLXW03(q), 0.0);
  }
  // In microseconds, and the smallest of 700, 900 and 800. Since the first line holds it, keeping
  // the latest value instead of the smallest would fail.
  EXPECT_DOUBLE_EQ(RUNQV01, 700.0);
  // The count of short lines still to come, which has to be used up for the summary to appear.
  EXPECT_EQ(TL_NSHORT, 0);
}

// The shortest travel time decides: 0.4 of a step ends the run, where 0.7 in the test before was
// stretched to one step. The 0.6 of the second line must not replace the 0.4 of the first.
TEST_F(ReaderTest, ATravelTimeBelowHalfAStepEndsTheRunAtTheSummary) {
  EXPECT_EQ(ReadStatus(Lines(BergeronLine(1, 1, 2) + BergeronMode(0.4, 400.0) + BergeronLine(1, 1, 2) +
                                 BergeronMode(0.6, 400.0),
                             {}, 1.0E-3)),
            0);
  EXPECT_TRUE(HasLines(ConsoleLines(),
                       {" For better accuracy, make time step less than[ 0 : 0 ]",
                        "  1/10th of the shortest travel time which is 400.0000000000000 [us].",
                        "  Aborting due to time step being too large.",
                        " =========================================================",
                        " ERROR: Abnormal termination of KAVRO by DSLINT      "}));
  // The second line was read first: the summary comes after the last one.
  EXPECT_EQ(NTLINE, 2);
}

// A name is cut at its dot, as line1.tlo is printed as line1. With no dot the full field is
// printed, the 6 letters and 176 blanks. The 0.5 ms line at a 1 ms step is there to bring up a
// message with the name in it; exactly half a step still lets the read succeed.
TEST_F(ReaderTest, AConstantsFileWithoutADotNamesTheWholeName) {
  const std::string tlo = " 1 0 0 0 0 0 300 1e-6 0\n 0 0 0.5 400 0 0 1\n";
  ASSERT_TRUE(Read(Lines(Header(1, "cable7"), {{"cable7", tlo}}, 1.0E-3)));
  EXPECT_TRUE(HasLines(ConsoleLines(), {" Time step is too large for the tline/cable 'cable7" +
                                            std::string(176, ' ') + "'. [ 0 : 0 ]"}));
}

// One row of line data that must end the run, with the piece of console text that proves the right
// check caught it.
struct Refusal {
  const char* what;
  std::string lines;
  std::map<std::string, std::string> files;
  std::vector<std::string> text;  // console lines, one after the other
  // Replaced by 3 and 2 in the row that uses node 3 of subsystem 2, which would be a valid node
  // with the default.
  std::vector<int32_t> nodes = {3, 3};
};

// Expects a status of 0 and the message of the particular check, since the status alone is the
// same for all the rows.
TEST_F(ReaderTest, RefusesBadLinesWithTheirMessages) {
  const std::string BANNER = " **** ERROR IN READING OF DATA FILE!  ****";
  const std::string mode = BergeronMode(0.5, 400.0);
  const std::string tlo1 = " 1 0 0 0 0 0 300 1e-6 0\n 0 0 0.5 400 0 0 1\n";
  // The part shared by the messages for a mode record and for a header. After it the two wrap
  // their lines differently, so the rows add their own endings.
  const std::vector<std::string> node_error_head = {
      " DSLINT: ERROR!", " Invalid Node Numbers at terminations of a", " Transmission Line or Cable!",
      " If you want a line or cable connection to"};
  // Takes its first list by value and appends to that copy, so node_error_head stays as it is for
  // the next row that uses it.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Some rows rest on arithmetic. Zc + R/4 is 100 + (-1.0 x 400)/4 = 0. The MFDTD wave covers
  // 2.9E8 x 50E-6 = 14500 m in a step, far more than the line's 1000 m, so not even one segment
  // fits. The two poles at 2000 leave a difference of 0, by which a partial-fraction residue would
  // have to be divided.
  const std::vector<Refusal> cases = {
      {"an end subsystem 0 between subsystems", BergeronLine(1, 0, 2) + mode, {},
       {" ERROR: DSLINT: Zero subsystem number in TLine data"}},
      {"an end subsystem 0 behind a header", Header(1, "a.tlo", "", "", "TLINE-INPUT-DATA  x", 0),
       {{"a.tlo", tlo1}},
       {" ERROR: DSLINT: Zero subsystem number in TLine data"}},
      {"a sending subsystem above SUBSYS", BergeronLine(1, 3, 2) + mode, {},
       {" **** INVALID SUBSYSTEM NUMBER ON SENDING END OF LINE #    1! ****"}},
      {"a receiving subsystem below 0", BergeronLine(1, 1, -2) + mode, {},
       {" **** INVALID SUBSYSTEM NUMBER ON RECEIVING END OF LINE #    1! ****"}},
      {"a node beyond its subsystem", BergeronLine(1, 1, 2) + BergeronMode(0.5, 400.0, 0, 0, 1, 3), {},
       {" **** YOU HAVE REFERENCED NODE    3 IN YOUR TRANSMISSION LINE DATA! ****",
        "      THE FIRST CARD FOR SUBSYSTEM   2 SAYS YOU HAVE ONLY    2 NODES!"},
       {3, 2}},
      {"a mode record's node 0", BergeronLine(1, 1, 2) + BergeronMode(0.5, 400.0, 0, 0, 0, 1), {},
       with(node_error_head, {" be grounded, use a small resistance (do", " not connect a line/cable directly",
                              " to ground)!", "", BANNER, "", " **** INVALID NODE NUMBERS FOR LINE #    1! ****"})},
      {"a header's node 0", Header(1, "a.tlo", " 1", " 0"), {{"a.tlo", tlo1}},
       with({" Line/Cable Name: 'a'"},
            with(node_error_head, {" be grounded, use a small resistance (do not",
                                   " connect a line/cable directly to ground)!", "", BANNER, "",
                                   " **** INVALID NODE NUMBERS FOR LINE #    1! ****"}))},
      {"Flow above Fhigh", BergeronLine(1, 1, 2, 300.0, 1e-6, 100.0, 60.0) + mode, {},
       {" **** THE FREQUENCY POINTS FOR LINE   1 ARE NOT CORRECT! ****",
        "Check the Line/Cable Constants Sub-Page for the Line",
        "Model Options (Bergeron, Fre-Dep Phase, Fre-Dep Mode)!", "Ensure Fhigh is > Flow!"}},
      {"a line record without Fhigh", " 1 0 1 2 0.0 /\n" + mode, {},
       {" **** INVALID DATA LINE ****", "      CHECK DISTRIBUTED TRANSMISSION LINE DATA. "}},
      {"a value that is no number", BergeronLine(1, 1, 2) + " 1 1 0.5 4OO 0 0 1\n", {},
       {" **** INVALID DATA LINE ****", "      CHECK DISTRIBUTED TRANSMISSION LINE DATA. "}},
      // The scan of the first run reads the file first and finds it.
      {"a constants file that ends inside a record", Header(1, "e.tlo"),
       {{"e.tlo", " 1 0 0 0 0 0 300 1e-6 0\n 0 0 0.5 400 0\n"}},
       {" TLine Name:e.tlo", "", BANNER, "", " **** END OF FILE REACHED! **** "}},
      {"a key line before the records of the line are complete", BergeronLine(2, 1, 2) + " 1 1 0.5 400 0 0 1 1\n" + "BRANCHES:\n", {},
       {" The line data end at the key line BRANCHES: before the records of the line are complete"}},
      {"a constants file for another number of conductors", Header(1, "n.tlo"),
       {{"n.tlo", " 2 0 0 0 0 0 300 1e-6 0\n 0 0 0.5 400 0 0 1 1\n 0 0 0.5 400 0 0 1 -1\n"}},
       {" ***********************************", " ERROR: DSLINT Transmission Line Data",
        " The number of electrical connections", " specified in the MERIX Circuit Data File",
        " does not match the number of conductors", " specified in the Line/Cable Constants Sub-Page!",
        "  ", " Overhead Line Notes:", " - Make sure you have the correct number of",
        "   tower components on the Tline sub-page.", " - Remember ground wires are eliminated and do",
        "   not have electrical connections.", "  ", " Underground Coax Cable Notes:",
        " - Make sure you have the correct number of", "   coax cable components on the Cable sub-page.",
        " - If the last layer in a cable is either a", "   sheath or an armour, this layer is eliminated",
        "   and does not have electrical connections.", " - If the last layer in a cable is either",
        "   insulator # 2 or 3, this layer is eliminated", "   only if you have selected the option entitled",
        "   Ground Last Metallic Layer.", " - If a layer is grounded, ensure the",
        "   corresponding connection to the electrical", "   circuit is also eliminated.",
        " Line/Cable Name: 'n'", " ***********************************", " Line/Cable Name: 'n'", "",
        " **** ERROR IN READING OF DATA FILE!  ****", "", " **** INVALID DATA LINE ****"}},
      {"a constants file that has not been solved", Header(1, "unsolved.tlo"), {},
       {" KAVRO: Error while opening file for read: unsolved.tlo" + std::string(60, ' ') + "[ 0 : 0 ]",
        " KAVRO: Line/Cable Constants has not been", "        solved for Line/Cable:unsolved",
        " From MERIX:", "   - Edit the Transmission Line or Cable.", "   - Edit the sub-page.",
        "   - Confirm Line Model Selection and Data.", "   - Use the right button menu:",
        "      - Create Input File", "      - Solve Constants", "      - Check for and Correct Errors."}},
      {"a header without its constants file",
       "MERIX Line Constants\n 1 0\n 1 1\n 2 1\nTLINE-INPUT-DATA  x\n 1 0 1 2 0 0 300 1e-6 0\n" + mode, {},
       {" ERROR: DSLINT: A MERIX Line Constants header must name the",
        " line or cable constants file in a TLINE-OUTPUT-DATA record"}},
      {"Zc + R/4 = 0", BergeronLine(1, 1, 2, 400.0) + BergeronMode(0.5, 100.0, -1.0), {},
       {" ERROR: DSLINT: mode 1 of line # 1 has Zc + R/4 = 0: its line end has no conductance"}},
      {"a surge impedance that sums to 0", "FRE-DEP 1 0 1 2\n 1 1 0.5\n 0 0 0.0\n 0 0 1.0\n 0 0 1.0\n", {},
       {" ERROR: DSLINT: the surge impedance of mode 1 of line # 1 sums to 0: its line end has no conductance"}},
      {"a repeated pole", "FRE-DEP 1 0 1 2\n 1 1 0.5\n 0 0 300.0\n 0 2 1.0\n 2000.0 2000.0\n 0 0 1.0\n", {},
       {" ERROR: DSLINT: the propagation function of mode 1 of line # 1 has a repeated pole"}},
      {"an MFDTD line shorter than one step's travel", Header(1, "mf.tlo"), {{"mf.tlo", MFDTD_BLOCK}},
       {" ERROR: MFDTD line: x                   ", " Number of spacial segments is less than 1.",
        " Selected KAVRO time step is not sufficiently", " small for specified line length.  Please",
        " reduce KAVRO time step."}},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.what);
    ENGINE_RESET();
    ClearConsole();
    LineCase c = Lines(r.lines, r.files);
    c.nodes = r.nodes;
    // A plain expectation, so that a row with the wrong outcome does not keep the later rows from
    // running.
    EXPECT_EQ(ReadStatus(c), 0);
    EXPECT_TRUE(HasLines(ConsoleLines(), r.text));
    // Stops short of the routine name, which differs with the place that ends the run.
    EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by "), std::string::npos);
  }
}

// A page's TLINES: name their end subsystems by the page's own entries of
// SUBS, which follow those of the pages before it; a page subsystem beyond
// the case's entries is refused, however large.
TEST_F(DslintTest, APageSubsystemBeyondTheEntriesOfTheCaseIsRefused) {
  // The first number tried equals the count of entries and is refused, because a page's entries do
  // not start at the first one. The second is the largest 32-bit integer: a check that first added
  // an offset to it would overflow, so the comparison has to be made without that sum.
  const int32_t entries = SUBS.extent(1);
  for (const int32_t s : {entries, INT32_MAX}) {
    SCOPED_TRACE(s);
    Dims({{5, 2}, {6, 1}, {8, 2}, {31, 30}, {32, 4}, {34, 2}, {35, 2}, {36, 2}, {58, 1}});
    ClearConsole();
    EXPECT_EQ(Section("TLINES:\n" + BergeronLine(1, s, 1) + BergeronMode(0.5, 400.0), {}, 1), 0);
    // The message quotes the number as the page wrote it, not one shifted to the entries of the
    // case.
    const std::string text = " ERROR: DSLINT: Page subsystem #  " + std::to_string(s) +
                             "  is beyond the subsystem entries of the case (SUBSYSPAGE)";
    EXPECT_TRUE(HasLines(ConsoleLines(), {text}));
    EXPECT_TRUE(HasLines(ConsoleLines(), {AbortLine("DSLINTSSN")}));
  }
}

// Follows how the reader leaves a section: it returns with the key line that stopped it in
// CURLINE, and a repeated line key carries on with the same counters.
TEST_F(DslintTest, AnEmptySectionChangesNothing) {
  Dims({{5, 1}, {6, 2}, {31, 30}, {32, 2}, {36, 2}, {58, 2}});
  ASSERT_EQ(Section("TLINES:\nTRANSFORMERS:\n"), -1);
  EXPECT_TRUE(CURLINE == "TRANSFORMERS:");
  // The counters cannot be negative, so a sum of 0 shows that all three are 0.
  EXPECT_EQ(NTLINE + NTLTERM + TLIV08, 0);
  // Repeated section keys and line data: the lines of both.
  ASSERT_EQ(Section("GLOBAL_TLINES:\n" + BergeronLine(1, 1, 2) + BergeronMode(0.5, 400.0) +
                    "GLOBAL_TLINES:\nTLINES:\n" + BergeronLine(1, 2, 1) + BergeronMode(0.5, 400.0)),
            -1);
  EXPECT_TRUE(CURLINE == "BRANCHES:");
  EXPECT_EQ(NTLINE, 1 + 1);
  EXPECT_EQ(TLBASIC1(2), 2);
  // A section key right before another key ends the section there: the
  // lines read so far are kept and start de-energised.
  Dims({{5, 1}, {6, 2}, {31, 30}, {32, 2}, {36, 2}, {58, 2}});
  // Old values put in by hand before the read. Without them a start value that is never written
  // could pass, as a fresh table may hold it already.
  TLXW01(1) = 7;
  TLMODE08(1) = 3.0;
  ASSERT_EQ(Section("TLINES:\n" + BergeronLine(1, 1, 2) + BergeronMode(0.5, 400.0) + "TLINES:\n"), -1);
  EXPECT_TRUE(CURLINE == "BRANCHES:");
  EXPECT_EQ(NTLINE, 1);
  EXPECT_EQ(TLXW01(1), 1);
  EXPECT_EQ(TLMODE08(1), 0.0);
}

// One row of a table that is too small: the section text, the files it names and the console lines
// expected when the run ends.
struct Limit {
  const char* what;
  std::string text;
  std::map<std::string, std::string> files;
  std::vector<std::string> lines;
  int32_t tlines = 1;  // TLINES
};

// The table sizes are so small that one line, conductor, travel time or pole too many passes the
// limit, and the message has to name the table that ran out.
TEST_F(DslintTest, LimitsOfTheTablesEndTheRun) {
  // A line whose surge impedance has two poles.
  const std::string fitted = "FRE-DEP 1 0 1 2\n 1 1 0.5\n 0 2 300\n 1000 2000\n 0 0 1.0\n 0 0 1.0\n";
  // The ring row needs 0.5 ms / 50 us = 10 slots and then 1.5 ms / 50 us = 30 more, 40 against 30;
  // neither mode alone would go over. The pole row reads a line with two surge poles twice, so 4
  // are required where 2 are available.
  const std::vector<Limit> cases = {
      {"more lines than TLINES", "GLOBAL_TLINES:\n" + BergeronLine(1, 1, 2) + BergeronMode(0.5, 400.0) +
                                     BergeronLine(1, 1, 2) + BergeronMode(0.5, 400.0), {},
       {" **** YOU HAVE OVER    1 DISTRIBUTED TRANSMISSION LINES:( ****"}},
      {"more conductors than MAXMODES behind a header",
       "GLOBAL_TLINES:\n" + Header(3, "h.tlo"), {{"h.tlo", " 3 0 0 0 0 0 300 1e-6 0\n"}},
       {" Line/Cable Name: 'h'", "", " **** ERROR IN READING OF DATA FILE!  ****", "",
        " **** THERE ARE MORE THAN    2 PHASES ON LINE #    0! ****"}},
      {"more conductors than MAXMODES inline", "GLOBAL_TLINES:\n" + BergeronLine(3, 1, 2), {},
       {" **** THERE ARE MORE THAN    2 PHASES ON LINE #    1! ****"}},
      {"more ring slots than TRAVWAVES",
       "GLOBAL_TLINES:\n" + BergeronLine(2, 1, 2) + " 1 1 0.5 400 0 0 1 1\n 2 2 1.5 400 0 0 1 -1\n", {},
       {" ****    30 TIME STEPS ARE REQUIRED FOR LINE   2! ****",
        "       ONLY   30 HAVE BEEN DIMENSIONED!"}},
      {"poles beyond the pole tables", "GLOBAL_TLINES:\n" + fitted + fitted, {},
       {" ERROR: Insufficient tline surge imp. poles(ND35):", " Required:         4;   Available:         2"},
       2},
  };
  for (const Limit& c : cases) {
    SCOPED_TRACE(c.what);
    // The pole row asks for two lines here; with room for one, its second line would be stopped by
    // the line limit before its poles were counted.
    Dims({{5, 2}, {6, c.tlines}, {8, 2}, {31, 30}, {32, 4}, {34, 2}, {35, 2}, {36, 2}, {58, 2}});
    ClearConsole();
    EXPECT_EQ(Section(c.text, c.files), 0);
    EXPECT_TRUE(HasLines(ConsoleLines(), c.lines));
  }
}

TEST_F(DslintTest, TooManyPolesAreReadAndDropped) {
  // MAXPOLES 2: of three surge poles two are used, the third read over so
  // that the propagation block is read in its place.
  ASSERT_EQ(Section("GLOBAL_TLINES:\n" + Header(1, "p.tlo"),
                    {{"p.tlo", "FRE-DEP 1 0 0 0\n 0 0 0.5\n 3 300.0 0.0\n -1000 -2000 -3000\n 0 0 0\n"
                               " 10 20 30\n 0 0 0\n 0 1.0 0.0\n 0 1.0 0.0\n"}}),
            -1)
      << Console();
  EXPECT_TRUE(HasLines(ConsoleLines(), {" Line/Cable Name :'p'", " ****** WARNING! TOO MANY POLE/ZEROES FOR THE",
                                        "FREQUENCY DEPENDENT LINE MODEL HAVE BEEN ENTERED!",
                                        "ONLY   2 POINTS WILL BE USED!"}));
  // Two of the three poles are kept, and the total over the lines counts the kept ones, so later
  // lines would follow on without a gap.
  EXPECT_EQ(TLMODE01(1), 2);
  EXPECT_EQ(TLIV06, 2);
  // The kept poles have residues 10 and 20, so r/p is 10/1000 = 20/2000 = 0.01 for both. The
  // third, 30/3000, would add about 0.0014 to a sum near 300 and move the conductance by some
  // 1.5E-8, far outside the tolerance.
  const double e1 = std::exp(-1000.0 * DT), e2 = std::exp(-2000.0 * DT);
  EXPECT_NEAR(TLXW04(1), 1.0 / (300.0 + 0.01 * (1.0 - e1) + 0.01 * (1.0 - e2)), 1e-15);
  // The propagation block was found in its place: constant term 1.
  EXPECT_EQ(TLXW05(1), 1.0);

  // Inline, three zeros for one pole: the zeros beyond MAXPOLES are read
  // over too, and only one is used.
  SetUp();
  ClearConsole();
  // The order of reading matters: the third zero has to be consumed before the pole 4000, or 3000
  // would be taken for the pole.
  ASSERT_EQ(Section("GLOBAL_TLINES:\nFRE-DEP 1 0 1 2\n 1 1 0.5\n 3 1 300\n 1000 2000 3000\n 4000\n"
                    " 0 0 1.0\n 0 0 1.0\n"),
            -1)
      << Console();
  EXPECT_EQ(TLMODE01(1), 1);
  EXPECT_EQ(TLXW05(1), 1.0);
  // 300 (1 + s/1000)/(1 + s/4000): its value at s = 0 is 300.
  const double r = 300.0 * 4.0 * (1000.0 - 4000.0), e = std::exp(-4000.0 * DT);
  // In numbers r = 300 x 4 x (1000 - 4000) = -3.6E6, so r/p = -900 and the constant term is 300 +
  // 900 = 1200. With e = exp(-0.2) the conductance is 1/(1200 - 163.1), about 0.000964.
  EXPECT_NEAR(TLXW04(1), 1.0 / (300.0 - r / 4000.0 + r / 4000.0 * (1.0 - e)), 1e-15);
}

TEST_F(DslintTest, TheReaderNamesTheLineOfARecordItCannotRead) {
  // A later run reads the files without a scan first.
  EXPECT_EQ(Section("GLOBAL_TLINES:\n" + Header(1, "e.tlo"),
                    {{"e.tlo", " 1 0 0 0 0 0 300 1e-6 0\n 0 0 0.5 400 0\n"}}),
            0);
  EXPECT_TRUE(HasLines(ConsoleLines(), {" Line/Cable Name: 'e'", "", " **** ERROR IN READING OF DATA FILE!  ****",
                                        "", " **** END OF FILE REACHED! **** "}));
  SetUp();
  ClearConsole();
  // Here the third value is a letter, so the record is refused before the end of the file is
  // reached.
  EXPECT_EQ(Section("GLOBAL_TLINES:\n" + Header(1, "f.tlo"), {{"f.tlo", " 1 0 0 0 0 0 300 1e-6 0\n 0 0 x\n"}}),
            0);
  EXPECT_TRUE(HasLines(ConsoleLines(), {" Line/Cable Name: 'f'", "", " **** ERROR IN READING OF DATA FILE!  ****",
                                        "", " **** INVALID DATA LINE ****"}));
}

// Reads the same section twice, resetting the counters by hand as a new run needs. The 0.02 ms
// travel time is shorter than the 50 us step.
TEST_F(DslintTest, EveryRunCountsDownTheShortModesOfTheScan) {
  // The scan found one short mode; each run's reader reports on it.
  const std::string text = "GLOBAL_TLINES:\n" + BergeronLine(1, 1, 2) + BergeronMode(0.02, 400.0);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    NTLINE = NTLTERM = NTLPHASE = NTLMFDTD = 0;
    for (int32_t& v : TLARR.TLIV) v = 0;
    // Set directly because Section reads without a scan before it; this is the number that a
    // reader counts down.
    TLSCAN.NSHORT_FOUND = 1;
    ClearConsole();
    ASSERT_EQ(Section(text), -1) << Console();
    // Finding the summary in the second run too shows that the countdown starts again from the
    // scan's number and is not left used up by the first run.
    EXPECT_NE(Console().find("Continuing with travel time(s) adjusted to one time step."),
              std::string::npos);
  }
}

// Calls two helpers directly on tables filled by hand: one turns poles, zeros and a gain into
// residues and a constant term, the other finds where a matrix entry's block starts.
TEST(LineServices, PzResiduesAndBlockOffsets) {
  ENGINE_RESET();
  for (int32_t& v : DIMS.RAW) v = 0;
  DIMMAXPOLES = 3;
  // The block lengths further down go to positions 6 to 9, so 9 is the highest position used. The
  // sizes have to be set before ALLOC_ALL, which must run before a table is touched.
  DIMTRANSFORM = 9;
  int32_t fail = 0;
  ALLOC_ALL(fail);
  // 1/(1 + s/2): K becomes 2, r = 2, no constant term.
  TLRW02(1) = 2.0;
  // k0 starts at -1 so that the expected 0 can come from the call alone.
  double K = 1.0, k0 = -1.0;
  PZ_RESIDUES(0, 1, K, k0, 1);
  EXPECT_EQ(K, 2.0);
  EXPECT_EQ(TLRW03(1), 2.0);
  EXPECT_EQ(k0, 0.0);
  // (1 + s)/(1 + s/2): K 2, r = 2 (1 - 2) = -2, k0 = 2 (1/2) + 2/2 = 2.
  TLXW02(1) = 1.0;
  // K is changed by the call and holds 2 from the one before, so it has to be set again.
  K = 1.0;
  PZ_RESIDUES(1, 1, K, k0, 1);
  EXPECT_EQ(K, 2.0);
  EXPECT_EQ(TLRW03(1), -2.0);
  EXPECT_EQ(k0, 2.0);
  // Two poles against the partial fractions of 6/((s + 1)(s + 3)).
  TLRW02(1) = 1.0;
  TLRW02(2) = 3.0;
  K = 6.0;
  // The last argument is 0 here: the factors are already in the form (s + p), so K stays 6 and is
  // not scaled by the poles. The residues are 6/(3 - 1) = 3 at the pole 1 and 6/(1 - 3) = -3 at
  // the pole 3.
  PZ_RESIDUES(0, 2, K, k0, 0);
  EXPECT_DOUBLE_EQ(TLRW03(1), 3.0);
  EXPECT_DOUBLE_EQ(TLRW03(2), -3.0);

  // Block lengths 1..4 of a 2 x 2 matrix from position 5, by columns.
  for (int32_t k = 1; k <= 4; ++k) TLMODE03(5 + k) = k;
  // An offset is the base plus the lengths of the blocks in front: 5, then 5 + 1 = 6, 6 + 2 = 8
  // and 8 + 3 = 11. Counting by rows would swap the answers for (2, 1) and (1, 2).
  EXPECT_EQ(TLINE_BLKOFF(2, 5, 1, 1), 5);
  EXPECT_EQ(TLINE_BLKOFF(2, 5, 2, 1), 6);
  EXPECT_EQ(TLINE_BLKOFF(2, 5, 1, 2), 8);
  EXPECT_EQ(TLINE_BLKOFF(2, 5, 2, 2), 11);
  // An index outside the 2 x 2 matrix gives the position behind the last block, 5 + 1 + 2 + 3 + 4
  // = 15, whether it is too large or 0.
  EXPECT_EQ(TLINE_BLKOFF(2, 5, 3, 1), 15);
  EXPECT_EQ(TLINE_BLKOFF(2, 5, 0, 2), 15);
  // With no conductors there are no blocks to add up, and the base comes back unchanged.
  EXPECT_EQ(TLINE_BLKOFF(0, 5, 1, 1), 5);
}

}  // namespace
}  // namespace kavro::test
