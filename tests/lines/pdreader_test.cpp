// The readers of the phase-domain and of the MFDTD lines: what they make of
// their records (tables of worked cases), the messages they give, what they
// refuse and how, the limits of their tables; the MFDTD numerical routines;
// and the packed tables of a case within what the scan sized for them.
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "line_test.h"
#include "support/line_models.h"

namespace kavro::test {
namespace {

// Most tests here describe a line as a PhaseModel or MfdtdModel, put its text in a constants file
// and let the reader fill the engine's tables, then compare those with values worked from the
// model or with a second reading. The numerics tests skip the files: they write the tables
// themselves and call the inversion and pole routines directly. The tables are global, so a test
// that reads again first copies out what it still needs and calls ENGINE_RESET. A refusal shows as
// exit status 0 with its text in the console, while -1 means the call came back.
constexpr double DT = 50.0E-6;
using C = std::complex<double>;

// The phase-domain line tables that the step reads, for comparing two
// readings.
struct PhaseTables {
  // The entries are pooled by type in one fixed order, so two readings compare element by element.
  // An index in a failure message counts through the whole pool, not through a single table.
  std::vector<double> reals;
  std::vector<C> complexes;
  std::vector<int32_t> ints;
  static PhaseTables Take() {
    PhaseTables t;
    const int32_t n = PHBASIC3(1);
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) t.reals.push_back(TLRW21(i, j, 1));
    for (int32_t k = 1; k <= NTLPHHDIR; ++k) t.reals.push_back(PHSPARSE5(k));
    for (int32_t k = 1; k <= NTLPHYRES; ++k) t.complexes.push_back(PHSPARSE2(k));
    for (int32_t k = 1; k <= NTLPHHRES; ++k) t.complexes.push_back(PHSPARSE1(k));
    for (int32_t j = 1; j <= n; ++j) {
      // The count goes in before the poles themselves. Two readings that share the same poles out
      // differently between the columns therefore differ in the integers, even when their pooled
      // complex values agree.
      t.ints.push_back(TLIW08(j, 1));
      for (int32_t k = 1; k <= TLIW08(j, 1); ++k) t.complexes.push_back(TLCW06(k, j, 1));
    }
    for (int32_t g = 1; g <= PHBASIC5(1); ++g) {
      t.ints.push_back(TLIW07(g, 1));
      // The index order changes here: the whole steps and the fraction take the line first and the
      // group second, while the pole count and the poles take the group before the line.
      t.ints.push_back(TLIW05(1, g));
      t.reals.push_back(TLXW11(1, g));
      for (int32_t k = 1; k <= TLIW07(g, 1); ++k) t.complexes.push_back(TLCW05(k, g, 1));
    }
    return t;
  }
};

void ExpectSameTables(const PhaseTables& a, const PhaseTables& b) {
  // The integers are compared without stopping, but a difference in size ends this function at
  // once, because the loops below index both sides by the size of the first. The fatal checks
  // leave only this helper; the calling test goes on.
  EXPECT_EQ(a.ints, b.ints);
  ASSERT_EQ(a.reals.size(), b.reals.size());
  ASSERT_EQ(a.complexes.size(), b.complexes.size());
  // The tolerance is relative to the second argument, so an entry that is 0 there must be exactly
  // 0 in the first as well. At 1E-15 it leaves room for a few units in the last place and no more.
  for (std::size_t k = 0; k < a.reals.size(); ++k)
    EXPECT_NEAR(a.reals[k], b.reals[k], 1e-15 * std::fabs(b.reals[k])) << k;
  for (std::size_t k = 0; k < a.complexes.size(); ++k)
    EXPECT_NEAR(std::abs(a.complexes[k] - b.complexes[k]), 0.0, 1e-15 * std::abs(b.complexes[k])) << k;
}

class PdReaderTest : public LineTest {
 protected:
  // A line of n conductors behind a header between two subsystems of n
  // nodes, its constants file holding `model`.
  static LineCase OneLine(int32_t n, const std::string& model, double delt = DT,
                          const std::string& file = "pd.tlo") {
    // Both BRANCHES: sections stay empty, so whatever stands in the conductance matrices of the
    // two subsystems comes from the line.
    return HeaderCase(n, file, model, "", "", delt);
  }
};

// Two conductors: column 1 of Yc with the poles given, column 2 none;
// d = [[4, 1], [1, 4]] mS; one group of 10 steps, with the poles and
// residues given (a pole's residue matrix [[r, r/2], [r/2, r]]).
PhaseModel TwoConductors(std::vector<C> ypoles, std::vector<std::vector<C>> yres,
                         std::vector<C> hpoles, std::vector<C> hres, const std::string& options = "") {
  PhaseModel m;
  m.n = 2;
  m.options = options;
  m.yc = {{ypoles, yres}};
  m.d = {0.004, 0.001, 0.001, 0.004};
  PhaseModel::Group g{10.0 * DT, hpoles, {}};
  // The pole index runs fastest: the residues of all poles for one matrix entry stand together,
  // then comes the next entry. With hres = {2, 5+j} the list is 2, 5+j, 1, 2.5+0.5j, 1, 2.5+0.5j,
  // 2, 5+j.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      for (const C& r : hres) g.residues.push_back(i == j ? r : r / 2.0);
  m.groups = {g};
  return m;
}

TEST_F(PdReaderTest, FastPolesFoldIntoTheConstantTermsWhereverTheyStand) {
  const C slow1(-3000.0, 0.0), slow2(-700.0, 300.0);
  const std::vector<C> r1 = {{0.5, 0.0}, {0.25, 0.0}}, r2 = {{0.1, 0.2}, {0.3, -0.1}};
  // FastResidue takes the constant that the pole is to leave behind: 0.001 in row 1 and 0.002 in
  // row 2. The two differ so that a mix-up of the rows would show.
  const std::vector<C> fast = {FastResidue(0.001), FastResidue(0.002)};
  struct Case {
    const char* what;
    PhaseModel line;
    PhaseModel same;  // the same line written otherwise
  };
  PhaseModel folded = TwoConductors({slow1, slow2}, {r1, r2}, {slow1, slow2}, {{2.0, 0.0}, {5.0, 1.0}});
  // The constant terms are stored by column, so elements 0 and 1 are rows 1 and 2 of column 1.
  // Folding turns {4, 1, 1, 4} mS into {5, 3, 1, 4} mS; the result is not symmetric, as column 2
  // has no fast pole to take in.
  folded.d[0] += 0.001;
  folded.d[1] += 0.002;
  const Case cases[] = {
      {"a fast admittance pole at the end of its column: d of every row",
       TwoConductors({slow1, slow2, FastPole()}, {r1, r2, fast}, {slow1, slow2}, {{2.0, 0.0}, {5.0, 1.0}}),
       folded},
      {"a fast admittance pole in the middle of its column",
       TwoConductors({slow1, FastPole(), slow2}, {r1, fast, r2}, {slow1, slow2}, {{2.0, 0.0}, {5.0, 1.0}}),
       folded},
      {"a fast propagation pole in the middle of its group",
       TwoConductors({slow1}, {r1}, {slow1, FastPole(), slow2}, {{2.0, 0.0}, FastResidue(0.3), {5.0, 1.0}}),
       TwoConductors({slow1}, {r1}, {slow1, slow2, FastPole()}, {{2.0, 0.0}, {5.0, 1.0}, FastResidue(0.3)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ASSERT_TRUE(Read(OneLine(2, PHASE_MODEL(c.line))));
    // The tables are copied before the reset, since the second reading overwrites them. In the
    // propagation case the reference has the fast pole too, at the end of its group, so the
    // comparison proves only that its place does not matter; the checks after the loop settle its
    // value.
    const PhaseTables got = PhaseTables::Take();
    ENGINE_RESET();
    ASSERT_TRUE(Read(OneLine(2, PHASE_MODEL(c.same))));
    ExpectSameTables(got, PhaseTables::Take());
  }
  // The direct terms of the last: the fast pole's constant, 0.3 on the
  // diagonal and 0.15 off it, with the present sample's weight of the kept
  // poles: Re(r alpha), alpha = (1 - (1 - e)/(q dt))/q for q = -a.
  double kept = 0.0;
  // For the real pole q dt = 0.15 and e = 0.8607, so alpha is about 2.38E-5 and its share with r =
  // 2 about 4.76E-5. That is small beside 0.3 but far above the tolerance of 1E-15, so a missing
  // share would be noticed.
  for (const auto& [a, r] : {std::pair{slow1, C(2.0, 0.0)}, std::pair{slow2, C(5.0, 1.0)}}) {
    const C q = -a, e = std::exp(-q * DT);
    kept += (r * (1.0 - (1.0 - e) / (q * DT)) / q).real();
  }
  // Three poles went in and two are left: the folded one takes no state in the group. These checks
  // read the tables left by the last reading of the loop.
  EXPECT_EQ(TLIW07(1, 1), 2);
  EXPECT_NEAR(PHSPARSE5(1), 0.3 + kept, 1e-15);
  EXPECT_NEAR(PHSPARSE5(2), 0.15 + kept / 2.0, 1e-15);
}

// One delay group given in time steps, and what the reader should make of it: whole steps, the
// fraction left for interpolation, and whether the warning about a time step that is too large
// appears.
struct Travel {
  const char* what;
  double steps;
  std::string options;
  int32_t whole;
  double fraction;
  bool messages;
};

TEST_F(PdReaderTest, DelayGroupsTakeTheirStepsAndFractions) {
  // Without options the delay splits into whole steps and a rest, 2.5 into 2 and 0.5. NOINT rounds
  // instead, 2.5 to 3 with no rest. A delay below one step is raised to 1 with a warning, and an
  // infinitely long line takes 1 step whatever its delay, without one.
  const Travel cases[] = {
      {"2.5 steps", 2.5, "", 2, 0.5, false},
      {"2.5 steps under NOINT", 2.5, "NOINT\n", 3, 0.0, false},
      {"one step", 1.0, "", 1, 0.0, false},
      {"0.6 steps", 0.6, "", 1, 0.0, true},
      {"0.6 steps, infinitely long", 0.6, "INFLENGTH\n", 1, 0.0, false},
      {"12.5 steps, infinitely long", 12.5, "Inflength\n", 1, 0.0, false},
  };
  for (const Travel& t : cases) {
    SCOPED_TRACE(t.what);
    ENGINE_RESET();
    // The message check below searches the whole console, so text left by the 0.6-step row would
    // fail the infinitely long rows that come after it.
    ClearConsole();
    PhaseModel m;
    m.options = t.options;
    m.d = {0.002};
    m.groups = {{t.steps * DT, {FastPole()}, {FastResidue(1.0)}}};
    ASSERT_TRUE(Read(OneLine(1, PHASE_MODEL(m))));
    EXPECT_EQ(TLIW05(1, 1), t.whole);
    EXPECT_NEAR(TLXW11(1, 1), t.fraction, 1e-12);
    // With a single group this per-line figure equals the group's own whole steps; a ring of that
    // many steps plus one slot is what the table sizes further down count on.
    EXPECT_EQ(TLIW04(1), t.whole);
    EXPECT_EQ(TLIW06(1, 1), 2);
    EXPECT_EQ(PHBASIC4(1), 0);
    // The flag is expected just for the INFLENGTH rows. One of them is written in mixed case, so
    // the option has to be recognised whatever its case.
    EXPECT_EQ(LTEST(TLIW03(1)), !t.options.empty() && t.options[0] != 'N');
    EXPECT_EQ(Console().find("Time step is too large") != std::string::npos, t.messages);
  }
  // The short group's messages, and the summary after the last one.
  EXPECT_EQ(TL_NSHORT, 0);
  ENGINE_RESET();
  ClearConsole();
  PhaseModel m;
  m.d = {0.002};
  // 0.6 steps of 50 us are 30 us, the figure in both messages and, in microseconds, in RUNQV01
  // below.
  m.groups = {{0.6 * DT, {FastPole()}, {FastResidue(1.0)}}};
  ASSERT_TRUE(Read(OneLine(1, PHASE_MODEL(m))));
  EXPECT_TRUE(HasLines(ConsoleLines(),
                       {" Time step is too large for the tline/cable 'pd'. [ 0 : 0 ]",
                        " Reduce the time step to 30.00000000000000 [us] or less, or Use pi section models.",
                        " For better accuracy, make time step less than [ 0 : 0 ]",
                        " 1/10th of the shortest travel time which is 30.00000000000000 [us].",
                        "  Continuing with travel time(s) adjusted to one time step."}));
  EXPECT_DOUBLE_EQ(RUNQV01, 30.0);
}

TEST_F(PdReaderTest, ALineWithoutDelayGroupsHasNoPropagation) {
  PhaseModel m;
  m.d = {0.002};
  ASSERT_TRUE(Read(OneLine(1, PHASE_MODEL(m))));
  EXPECT_EQ(PHBASIC5(1), 0);
  EXPECT_EQ(TLIW04(1), 0);
  EXPECT_EQ(NTLPHHDIR, 0);
  EXPECT_EQ(NTLPHHRES, 0);
  // No branch is connected at either end, so the matrix of the receiving subsystem holds the
  // constant term of the line and nothing else; the value is copied, not computed, hence the exact
  // comparison.
  EXPECT_EQ(GET_GM(2)(1, 1), 0.002);
  // It runs: a conductance to ground at each end, and nothing between.
  NET_STARTRUN(3);
  GINJ(1, 1) = 1.0;
  // The injection is set again before each solution. A unit current into 0.002 S gives 1 / 0.002 =
  // 500 at the sending node, and the far node stays at exactly 0 because no delay group carries
  // anything across.
  for (int k = 0; k < 3; ++k) NET_STEP([] { GINJ(1, 1) = 1.0; });
  EXPECT_NEAR(VNODE(1, 1), 500.0, 1e-9);
  EXPECT_EQ(VNODE(1, 2), 0.0);
}

// MFDTD lines at 1 us steps: one conductor of L' = 1 uH/m, C' for 3E8 m/s.
MfdtdModel Mfdtd1(double length, const std::string& options = "") {
  // The conductor count and the velocity keep the defaults of the model; the tests that need other
  // values set them afterwards.
  MfdtdModel m;
  m.options = options;
  m.length = length;
  m.R = {1.0E-4};
  m.L = {1.0E-6};
  m.G = {0.0};
  // C' = 1 / (v^2 L') = 1 / (9E16 * 1E-6), about 1.11E-11 F/m.
  m.C = {1.0 / (9.0E16 * 1.0E-6)};
  return m;
}

TEST_F(PdReaderTest, MfdtdSegmentsAndTheirMessages) {
  constexpr double dt = 1.0E-6;
  ASSERT_TRUE(Read(OneLine(1, MFDTD_MODEL(Mfdtd1(1000.0)), dt, "mf.clo")));
  // One step covers 300 m, and 1000 / 300 = 3.33 is cut down to 3. The segments then stretch to
  // 333.33 m to fill the length, so a segment is never shorter than the travel of one step.
  EXPECT_EQ(TLIW02(1), 3);
  EXPECT_DOUBLE_EQ(TLRW08(1), 1000.0 / 3.0);
  // HasLines compares whole lines, so the blanks that pad the file name and the number count as
  // well.
  EXPECT_TRUE(HasLines(ConsoleLines(), {" MFDTD line: mf.clo              ",
                                        " Number of spacial segments =      3",
                                        " Spacial segment length (dx) =        333.333    "}));
  // 400 m: one segment, and the advice to take a pi section instead.
  ENGINE_RESET();
  ClearConsole();
  ASSERT_TRUE(Read(OneLine(1, MFDTD_MODEL(Mfdtd1(400.0)), dt, "mf.clo")));
  // 400 / 300 = 1.33 leaves one segment of the full 400 m. This is the shortest form still
  // accepted; 250 m gives 0 segments and is refused in a later test.
  EXPECT_EQ(TLIW02(1), 1);
  EXPECT_EQ(TLRW08(1), 400.0);
  EXPECT_TRUE(HasLines(ConsoleLines(),
                       {" MFDTD line: mf.clo              ",
                        " Number of spacial segments is 1.  This line may",
                        " be replaced with a Coupled PI-Section", " equivalent.",
                        " Check Non-standard Messages for Tline/Cable Warnings[ 0 : 0 ]"}));
}

TEST_F(PdReaderTest, MfdtdMatricesFromThePerMetreValues) {
  constexpr double dt = 1.0E-6;
  // Two conductors; upper triangles in the file. NOINT has no effect,
  // INFLENGTH is recorded.
  MfdtdModel m;
  m.n = 2;
  m.options = "NOINT\nINFLENGTH\n";
  m.v = 3.0E8;
  m.length = 3000.0;
  m.R = {2.0E-4, 0.5E-4, 0.5E-4, 1.0E-4};
  m.L = {1.2E-6, 0.4E-6, 0.4E-6, 1.1E-6};
  m.G = {2.0E-8, -1.0E-9, -1.0E-9, 3.0E-8};
  m.C = {1.0E-11, -2.0E-12, -2.0E-12, 1.2E-11};
  ASSERT_TRUE(Read(OneLine(2, MFDTD_MODEL(m), dt, "mf.clo")));
  EXPECT_TRUE(LTEST(MFNODE3(1)));
  EXPECT_EQ(TLIW01(1), 0);
  // 3000 m at 300 m a step make exactly 10 segments, so here the segment length equals the travel
  // of one step.
  const double dx = 300.0;
  auto at = [](const std::vector<double>& x, int i, int j) { return x[(i - 1) + (j - 1) * 2]; };
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
      // Without poles D, Zeta1 and Xhi1 are 0.
      EXPECT_EQ(TLRW16(i, j, 1), 0.0);
      EXPECT_EQ(TLRW15(i, j, 1), 0.0);
      EXPECT_EQ(TLRW22(i, j), 0.0);
      // Upper triangles read, lower filled.
      EXPECT_EQ(TLRW25(i, j), at(m.L, i, j));
      // For entry 1,1 this is (1E-5 + 1E-8) * 300 = 3.003E-3 S. The same matrix is expected twice:
      // once for use along the line and once as the conductance stamped at its ends.
      const double yp = (at(m.C, i, j) / dt + at(m.G, i, j) / 2.0) * dx;
      EXPECT_NEAR(TLRW12(i, j, 1), yp, 1e-15 * std::fabs(yp));
      EXPECT_NEAR(TLRW01(i, j, 1), yp, 1e-15 * std::fabs(yp));
      EXPECT_NEAR(TLRW10(i, j, 1), (at(m.C, i, j) / dt - at(m.G, i, j) / 2.0) * dx, 1e-15 * std::fabs(yp));
      // This is the table checked just above with its sign turned: for entry 1,1 they are
      // -2.997E-3 and 2.997E-3.
      EXPECT_NEAR(TLRW09(i, j, 1), (at(m.G, i, j) / 2.0 - at(m.C, i, j) / dt) * dx, 1e-15 * std::fabs(yp));
      // For entry 1,1: (-1E-4 + 1.2) * 300 = 359.97 ohm, the inductive part far above the
      // resistive one.
      const double zm = (-at(m.R, i, j) / 2.0 + at(m.L, i, j) / dt) * dx;
      EXPECT_NEAR(TLRW13(i, j, 1), zm, 1e-15 * std::fabs(zm));
    }
  // The stored inverses: Zp = (R'/2 + L'/dt) dx and Yp.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      double zz = 0.0, yy = 0.0;
      for (int k = 1; k <= 2; ++k) {
        // An inverse is tested by its product with the matrix it belongs to, which must be the
        // identity. Zp is rebuilt here from the per-metre values, while Yp is taken from its own
        // table, checked above.
        zz += TLRW14(i, k, 1) * (at(m.R, k, j) / 2.0 + at(m.L, k, j) / dt) * dx;
        yy += TLRW11(i, k, 1) * TLRW12(k, j, 1);
      }
      EXPECT_NEAR(zz, i == j ? 1.0 : 0.0, 1e-14);
      EXPECT_NEAR(yy, i == j ? 1.0 : 0.0, 1e-14);
    }
  // A residue matrix read as its upper triangle.
  ENGINE_RESET();
  m.poles = {{-2000.0, 100.0}};
  // The off-diagonal residue is complex, so a lower entry filled with the conjugate would show as
  // a wrong sign. Its share of D is Re((0.2 - 0.3j) / (-2000 + 100j)) = -430 / 4.01E6, about
  // -1.07E-4.
  m.residues = {{{0.5, 0.1}, {0.2, -0.3}, {0.2, -0.3}, {0.4, 0.0}}};
  ASSERT_TRUE(Read(OneLine(2, MFDTD_MODEL(m), dt, "mf.clo")));
  EXPECT_EQ(TLCW01(2, 1, 1, 1), C(0.2, -0.3));
  EXPECT_EQ(TLCW01(1, 2, 1, 1), C(0.2, -0.3));
  EXPECT_EQ(TLCW02(1, 1), C(-2000.0, 100.0));
  // D = Re sum R / p.
  EXPECT_NEAR(TLRW22(1, 2), (C(0.2, -0.3) / C(-2000.0, 100.0)).real(), 1e-18);
}

// A case the reader must refuse: the header's conductor count, the constants file, the console
// lines expected one after the other, the routine named in the termination message and the time
// step. The last two have defaults, so cases that stop in DSLINT at 50 us leave them out.
struct Refusal {
  const char* what;
  int32_t n;
  std::string model;
  std::vector<std::string> text;
  std::string by = "DSLINT";
  double delt = DT;
};

TEST_F(PdReaderTest, RefusesWithItsMessages) {
  constexpr double us = 1.0E-6;
  // A file of one conductor behind a header of two.
  PhaseModel fewer;
  fewer.d = {0.002};
  PhaseModel at_zero;
  at_zero.d = {0.002};
  // The weights of a pole are formed by dividing by the pole itself, so one at s = 0 has none and
  // must be turned away before they are worked out.
  at_zero.yc = {{{C(0.0, 0.0)}, {{C(1.0, 0.0)}}}};
  PhaseModel nan_pole;
  nan_pole.d = {0.002};
  // A NaN compares false with everything, so a test for zero or for size alone would let it
  // through; it needs a refusal of its own.
  nan_pole.groups = {{DT, {C(NAN, 0.0)}, {C(1.0, 0.0)}}};
  MfdtdModel blank = Mfdtd1(1000.0);
  // The columns of the conductor count are left blank, and the reader, looking for a number, runs
  // on to the end of the file.
  blank.count_columns = "       ";
  MfdtdModel slow = Mfdtd1(1000.0);
  slow.v = 0.0;
  MfdtdModel none = Mfdtd1(0.0);
  MfdtdModel zero_pole = Mfdtd1(1000.0);
  zero_pole.poles = {{0.0, 0.0}};
  zero_pole.residues = {{{1.0, 0.0}}};
  MfdtdModel no_l = Mfdtd1(1000.0);
  no_l.R = {0.0};
  // With R' and L' both 0, Zp = (R'/2 + L'/dt) dx is 0 too. The refusal therefore comes from the
  // inversion and carries the name of MMAT_INV.
  no_l.L = {0.0};
  const std::string mf = " MFDTD line: pd.tlo              ";
  const std::string err = " ERROR: MFDTD line: pd.tlo              ";
  const Refusal cases[] = {
      {"a phase-domain constants file for fewer conductors", 2, PHASE_MODEL(fewer),
       {" ERROR: DSLINT Transmission Line Data", " The number of electrical connections",
        " specified in the MERIX Circuit Data File", " does not match the number of conductors",
        " specified in the Line/Cable Constants Sub-Page!"},
       "OUTMSG"},
      {"an admittance pole at s = 0", 1, PHASE_MODEL(at_zero),
       {" Line/Cable Name: 'pd'",
        " ERROR: DSLINT: a pole of column 1 of the characteristic admittance of line # 1 lies at s = 0"}},
      {"a propagation pole that is not a number", 1, PHASE_MODEL(nan_pole),
       {" Line/Cable Name: 'pd'", " ERROR: DSLINT: a pole of delay group 1 of line # 1 is not a number"}},
      {"an MFDTD line without its conductor count", 1, MFDTD_MODEL(blank),
       {" TLine Name:pd.tlo", "", " **** ERROR IN READING OF DATA FILE!  ****", "",
        " **** END OF FILE REACHED! **** "},
       "OUTMSG", us},
      {"an MFDTD velocity of 0", 1, MFDTD_MODEL(slow),
       {err, " Value entered for maximum velocity is less than", " or equal to 0.0.  Please choose a positive",
        " value (typically around 2.99E+08 m/s)."},
       "DSLINT", us},
      {"an MFDTD length of 0", 1, MFDTD_MODEL(none), {err, " Line length must be greater than 0.0!"}, "DSLINT", us},
      {"an MFDTD line of 250 m at 300 m a step", 1, MFDTD_MODEL(Mfdtd1(250.0)),
       {err, " Number of spacial segments is less than 1.", " Selected KAVRO time step is not sufficiently",
        " small for specified line length.  Please", " reduce KAVRO time step."},
       "DSLINT", us},
      {"an MFDTD pole at s = 0", 1, MFDTD_MODEL(zero_pole),
       {mf, " Number of spacial segments =      3", " Spacial segment length (dx) =        333.333    ",
        " Line/Cable Name: 'pd'", " ERROR: DSLINT: pole 1 of MFDTD line # 1 lies at s = 0"},
       "DSLINT", us},
      {"an MFDTD line without series impedance", 1, MFDTD_MODEL(no_l), {" Singular matrix."}, "MMAT_INV", us},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.what);
    ENGINE_RESET();
    ClearConsole();
    // A refused case ends with status 0, so the number alone does not tell a failure; what matters
    // is that it is not the -1 of a case that was read.
    EXPECT_EQ(ReadStatus(OneLine(r.n, r.model, r.delt)), 0);
    EXPECT_TRUE(HasLines(ConsoleLines(), r.text));
    EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by " + r.by), std::string::npos);
  }
}

TEST_F(DslintTest, ThePhaseDomainAndMfdtdTablesBoundTheirLines) {
  // Two-conductor lines; every table of its size but the one tried.
  PhaseModel two;
  two.n = 2;
  two.yc = {{{C(-1000.0, 0.0)}, {{C(1.0, 0.0), C(1.0, 0.0)}}}};
  two.d = {0.004, 0.001, 0.001, 0.004};
  // The sizes below follow from this line: 1 pole by 2 rows gives 2 admittance residues; 2 x 2
  // entries for one group give 4 direct terms and 4 propagation residues; 2 conductors with one
  // pole give 2 states; and 2 rings of 10 + 1 slots give 22.
  two.groups = {{10.0 * DT, {C(-2000.0, 0.0)}, {C(1.0, 0.0), C(0.5, 0.0), C(0.5, 0.0), C(1.0, 0.0)}}};
  // The tables of exactly its size.
  const std::map<int, int32_t> phase = {{5, 2},  {41, 1}, {42, 2}, {43, 2}, {44, 22}, {45, 4},
                                        {46, 4}, {47, 2}, {48, 2}, {49, 1}, {58, 1}};
  // Three groups, sized but for MAXMODES-PH.
  PhaseModel three_groups = two;
  three_groups.groups = {two.groups[0], two.groups[0], two.groups[0]};
  std::map<int, int32_t> phase3 = phase;
  // Three groups triple the direct terms and residues to 12 and the states to 6. The ring stays at
  // 22 slots, since the groups share it and none is longer than 10 steps. That leaves the group
  // count, 3 against 2, as the one thing that does not fit.
  phase3[45] = phase3[46] = 12;
  phase3[48] = 6;
  // Two admittance poles in column 1, sized but for MAXPOLES-PH.
  PhaseModel more_poles = two;
  more_poles.yc[0].poles.push_back(C(-3000.0, 0.0));
  more_poles.yc[0].residues.push_back({C(1.0, 0.0), C(1.0, 0.0)});
  std::map<int, int32_t> phase_poles = phase;
  // Two poles by two rows need 4 residues; with that room given, only the limit on poles per
  // column is exceeded.
  phase_poles[47] = 4;
  MfdtdModel mf;
  mf.n = 2;
  mf.v = 3.0E8;
  // 3000 m at 300 m a step are 10 segments and so 11 spatial nodes, the 11 in the sizes below.
  mf.length = 3000.0;
  mf.L = {1.0E-6, 0.0, 0.0, 1.0E-6};
  mf.C = {1.0E-11, 0.0, 0.0, 1.0E-11};
  mf.poles = {{-2000.0, 0.0}};
  mf.residues = {{{0.5, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.5, 0.0}}};
  const std::map<int, int32_t> mfdtd = {{5, 2}, {53, 1}, {54, 2}, {55, 2}, {56, 1}, {57, 11}, {58, 1}};
  MfdtdModel mf2 = mf;
  mf2.poles.push_back({-5000.0, 0.0});
  mf2.residues.push_back(mf.residues[0]);
  struct Limit {
    const char* what;
    std::string model;
    std::map<int, int32_t> dims;
    int key;
    int32_t required;
    const char* name;
    double delt = DT;
  };
  // The map comes in by value, so the shared sizes stay as they are and each case changes a copy.
  auto but = [](std::map<int, int32_t> d, int key, int32_t v) {
    d[key] = v;
    return d;
  };
  const Limit cases[] = {
      {"conductors beyond MAXMODES-PH", PHASE_MODEL(two), but(phase, 43, 1), 43, 2, "MAXMODES-PH"},
      {"delay groups beyond MAXMODES-PH", PHASE_MODEL(three_groups), phase3, 43, 3, "MAXMODES-PH"},
      {"admittance poles beyond MAXPOLES-PH", PHASE_MODEL(more_poles), phase_poles, 49, 2, "MAXPOLES-PH"},
      {"admittance residues beyond YCSERC-PH", PHASE_MODEL(two), but(phase, 47, 1), 47, 2, "YCSERC-PH"},
      {"direct terms beyond PROP-PH", PHASE_MODEL(two), but(phase, 45, 3), 45, 4, "PROP-PH"},
      {"propagation residues beyond HSERC-PH", PHASE_MODEL(two), but(phase, 46, 3), 46, 4, "HSERC-PH"},
      {"propagation states beyond XHK-PH", PHASE_MODEL(two), but(phase, 48, 1), 48, 2, "XHK-PH"},
      {"ring slots beyond TRAVWAVES-PH", PHASE_MODEL(two), but(phase, 44, 21), 44, 22, "TRAVWAVES-PH"},
      {"conductors beyond MAXMODES-MFDTD", MFDTD_MODEL(mf), but(mfdtd, 55, 1), 55, 2, "MAXMODES-MFDTD",
       1.0E-6},
      {"poles beyond MAXPOLES-MFDTD", MFDTD_MODEL(mf2), mfdtd, 56, 2, "MAXPOLES-MFDTD", 1.0E-6},
      {"spatial nodes beyond MAXINC-MFDTD", MFDTD_MODEL(mf), but(mfdtd, 57, 10), 57, 11, "MAXINC-MFDTD",
       1.0E-6},
  };
  for (const Limit& c : cases) {
    SCOPED_TRACE(c.what);
    // Dims resets the engine and allocates the tables anew at the sizes of this case, so it has to
    // come before the reading. Section then calls the reader directly, without the scan that would
    // otherwise size them.
    Dims(c.dims, c.delt);
    ClearConsole();
    EXPECT_EQ(Section("GLOBAL_TLINES:\n" + LINE_HEADER(2, "lim.tlo"), {{"lim.tlo", c.model}}), 0);
    char required[80];
    std::snprintf(required, sizeof required, " Required:%10d;   Available:%10d", c.required,
                  c.dims.at(c.key));
    EXPECT_TRUE(HasLines(ConsoleLines(), {required, std::string(" The data of Line/Cable 'lim' need more room than the ") +
                                                        c.name + " dimension gives: check the DIMENSIONS: section"}));
    // Each case fits when its table is as large as required.
    Dims(but(c.dims, c.key, c.required), c.delt);
    // Each case fell short by exactly one, 21 slots for 22 for example. That the same line is read
    // once the table has the required size shows the reported figure to be enough and no other
    // table too small.
    EXPECT_EQ(Section("GLOBAL_TLINES:\n" + LINE_HEADER(2, "lim.tlo"), {{"lim.tlo", c.model}}), -1) << Console();
  }
}

class MfdtdNumerics : public EngineTest {
 protected:
  // No case is read here. The dimensions are set by hand for up to 6 conductors and 2 poles, the
  // largest the tests below use, and have to be in place before ALLOC_ALL creates the tables.
  void SetUp() override {
    EngineTest::SetUp();
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMS.RAW[55] = 6;
    DIMS.RAW[56] = 2;
    DIMS.RAW[53] = 1;
    int32_t fail = 0;
    ALLOC_ALL(fail);
  }
  static void Put(const std::vector<std::vector<double>>& a) {
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < a.size(); ++j)
        TLRW14(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), 1) = a[i][j];
  }
};

TEST_F(MfdtdNumerics, MatrixInversion) {
  // The identity, and a permutation that is its own inverse.
  Put({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  MMAT_INV(TLRW14, 3, 1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(TLRW14(i, j, 1), i == j ? 1.0 : 0.0);
  Put({{0, 1}, {1, 0}});
  // The inversion works in place. This matrix has zeros on its diagonal, so elimination that never
  // exchanged rows would divide by 0 at the first pivot.
  MMAT_INV(TLRW14, 2, 1);
  EXPECT_EQ(TLRW14(1, 1, 1), 0.0);
  EXPECT_EQ(TLRW14(1, 2, 1), 1.0);
  EXPECT_EQ(TLRW14(2, 1, 1), 1.0);
  EXPECT_EQ(TLRW14(2, 2, 1), 0.0);

  // A random 6 x 6 against the solution of A X = I by elimination with
  // partial pivoting.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<std::vector<double>> a(6, std::vector<double>(6));
  for (auto& row : a)
    for (double& x : row) x = u(rng);
  Put(a);
  MMAT_INV(TLRW14, 6, 1);
  std::vector<std::vector<double>> m = a, x(6, std::vector<double>(6, 0.0));
  for (int i = 0; i < 6; ++i) x[i][i] = 1.0;
  for (int c = 0; c < 6; ++c) {
    int p = c;
    for (int r = c + 1; r < 6; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    // Both sides exchange the same rows, so each row of x stays the right-hand side of its row in
    // m.
    std::swap(m[p], m[c]);
    std::swap(x[p], x[c]);
    for (int r = 0; r < 6; ++r) {
      if (r == c) continue;
      // The column is cleared above the pivot as well as below it, which leaves m diagonal and
      // needs no back substitution. The pivots are not scaled to 1, hence the division by m[i][i]
      // in the comparison.
      const double f = m[r][c] / m[c][c];
      for (int k = 0; k < 6; ++k) {
        m[r][k] -= f * m[c][k];
        x[r][k] -= f * x[c][k];
      }
    }
  }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(TLRW14(i + 1, j + 1, 1), x[i][j] / m[i][i], 1e-12);

  // A diagonal with a zero is singular.
  Put({{2, 0, 0}, {0, 0, 0}, {0, 0, 3}});
  // The zero row leaves no usable pivot in the second column, so the program ends instead of
  // storing infinities.
  EXPECT_EQ(ExitStatus([] { MMAT_INV(TLRW14, 3, 1); }), 0);
  EXPECT_TRUE(HasLines(ConsoleLines(), {" Singular matrix."}));
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by MMAT_INV"), std::string::npos);
}

TEST_F(MfdtdNumerics, PoleSumsAndOneSegmentsStates) {
  constexpr double dt = 1.0E-6;
  DELT = dt;
  // One conductor and one pole, as a reading would have recorded them; the pole routines find
  // their sizes here.
  MFBASIC3(1) = 1;
  TLIW01(1) = 1;
  // D of one real pole -10 with R = 1.
  TLCW02(1, 1) = C(-10.0, 0.0);
  TLCW01(1, 1, 1, 1) = C(1.0, 0.0);
  // D = Re(R / p) = 1 / -10 = -0.1, the value the reader puts into the same table for a line with
  // poles.
  MFDTD_RSUM0(1, 1, 1);
  EXPECT_DOUBLE_EQ(TLRW22(1, 1), -0.1);

  // One pole: the state moves on by e = exp(p dt) driven by the second
  // difference and the first difference of the currents, and the term is
  // Re(R psi / p).
  const C p(-2000.0, 500.0), R(0.5, 0.2), psi0(0.3, -0.1);
  TLCW02(1, 1) = p;
  TLCW01(1, 1, 1, 1) = R;
  // The weights for this pole and step have to be in place before MFDTD_PSI moves a state. With p
  // dt = -0.002 + 0.0005j they come near their limits for a small step, zeta2 about -0.499 and
  // xhi2 about 0.997.
  MFDTD_PCF1(1, dt, 1);
  MFDTD_PCF2(1, dt, 1);
  MFDTD_FACTORS(1);
  const C z = p * dt, e = std::exp(z);
  const double zeta2 = (e * (1.0 + (1.0 - e) / z) / z).real();
  const double xhi2 = (e * (e - 1.0) / z).real();
  EXPECT_NEAR(TLRW18(1, 1), zeta2, 1e-12 * std::fabs(zeta2));
  EXPECT_NEAR(TLRW17(1, 1), xhi2, 1e-12 * std::fabs(xhi2));
  // The state is set directly, so the step starts from a known value that is not 0 and the decay
  // by e is tested along with the drive.
  TLCW15(1, 1) = psi0;
  // The second difference is 2.4 - 1.5 - 0.7 = 0.2 and the first is 0.5, so the state gains about
  // 0.2 * -0.499 + 0.5 * 0.997 = 0.40. Pointers to single values serve as arrays of one conductor.
  const double xn = 1.5, xm = 1.2, xo = 0.7;
  MFDTD_PSI(1, 1, &xn, &xm, &xo, 1);
  const C psi1 = psi0 * e + (2.0 * xm - xn - xo) * zeta2 + (xm - xo) * xhi2;
  EXPECT_NEAR(std::abs(TLCW15(1, 1) - psi1), 0.0, 1e-14);
  EXPECT_NEAR(TLRW35(1), (R * psi1 / p).real(), 1e-17);
  // Without poles the term is 0.
  MFDTD_PSI(0, 1, &xn, &xm, &xo, 1);
  EXPECT_EQ(TLRW35(1), 0.0);
}

TEST_F(PdReaderTest, ThePackedTablesLieWithinWhatTheScanSized) {
  // A two-conductor line whose admittance and propagation have a fast pole
  // each, and the same line without them: the scan counts every pole, the
  // reader keeps the slow ones.
  const C slow(-3000.0, 0.0);
  const std::vector<C> r = {{0.5, 0.0}, {0.25, 0.0}};
  struct Case {
    const char* what;
    PhaseModel m;
    bool equal;
  };
  const Case cases[] = {
      {"with fast poles",
       TwoConductors({slow, FastPole()}, {r, {FastResidue(0.001), FastResidue(0.001)}},
                     {slow, FastPole()}, {{2.0, 0.0}, FastResidue(0.5)}),
       false},
      {"without", TwoConductors({slow}, {r}, {slow}, {{2.0, 0.0}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ASSERT_TRUE(Read(OneLine(2, PHASE_MODEL(c.m))));
    // States are kept per conductor and slow pole. Both lines keep one pole, so each uses 2
    // states, although the first has two poles in its file.
    const int64_t states = 2 * TLIW07(1, 1);
    // 10 steps of delay need 11 slots for each conductor, 22 in all.
    const int64_t rings = 2 * (TLIW04(1) + 1);
    const std::vector<std::pair<int64_t, int32_t>> used = {
        {NTLPHHDIR, DIMPROPPH}, {NTLPHHRES, DIMHSERCPH}, {NTLPHYRES, DIMYCSERCPH},
        {states, DIMXHKPH},     {rings, DIMTRAVWAVPH}};
    for (std::size_t k = 0; k < used.size(); ++k) {
      EXPECT_LE(used[k].first, used[k].second) << k;
      // Direct terms (k = 0) and ring slots (k = 4) depend on conductors, groups and delay but not
      // on poles, so they match the scan in both cases. The three tables between them may stay
      // partly empty when fast poles are folded away.
      if (c.equal || k == 0 || k == 4) {
        EXPECT_EQ(used[k].first, used[k].second) << k;
      }
    }
  }
}

}  // namespace
}  // namespace kavro::test
