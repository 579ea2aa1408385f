// The phase-domain frequency-dependent line in a run. Given the
// characteristic admittance and propagation matrix of a modal line, written
// out in phase quantities, it is that modal line: the lossless Bergeron line
// for a constant admittance and a pure delay, the two-mode Bergeron line for
// one delay group per mode, the frequency-dependent modal line for a group
// with poles. Its admittance poles convolve the end voltage exactly for a
// voltage linear over each step.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "line_test.h"
#include "support/line_models.h"

namespace kavro::test {
namespace {

constexpr double DT = 50.0E-6;
constexpr double E = 100.0;
const double R2 = 1.0 / std::sqrt(2.0);

// A line of the phase-domain model behind a header, between subsystems 1
// and 2, with the terminations given (page lines of the BRANCHES: section).
LineCase PhaseCase(const PhaseModel& m, const std::string& sending, const std::string& receiving) {
  return HeaderCase(m.n, "pd.tlo", PHASE_MODEL(m), sending, receiving, DT);
}

// One conductor: Yc = 1/zc, one group of travel time tau (s) whose only
// pole is fast, a pure delay.
PhaseModel Lossless(double zc, double tau) {
  PhaseModel m;
  m.n = 1;
  m.d = {1.0 / zc};
  m.groups = {{tau, {FastPole()}, {FastResidue(1.0)}}};
  return m;
}

class PhaseTest : public LineTest {};

TEST_F(PhaseTest, ConstantAdmittanceAndAPureDelayIsTheLosslessBergeronLine) {
  const std::string sending = " 0 1 RE 100.0 " + Num(E) + "\n";
  for (double steps : {10.0, 10.4, 1.0, 1.5}) {
    SCOPED_TRACE(steps);
    ENGINE_RESET();
    LineCase berg;
    berg.nodes = {1, 1};
    berg.branches = {sending, ""};
    berg.global_lines = BergeronLine(1, 1, 2) + BergeronMode(steps * DT * 1000.0, 400.0);
    ASSERT_TRUE(Read(berg));
    const std::vector<double> want = Run2(1, 300);

    ENGINE_RESET();
    ASSERT_TRUE(Read(PhaseCase(Lossless(400.0, steps * DT), sending, "")));
    // The fast pole is a constant 1 in the direct term: no pole is kept.
    EXPECT_EQ(TLIW07(1, 1), 0);
    EXPECT_DOUBLE_EQ(PHSPARSE5(1), 1.0);
    ExpectSameRun(Run2(1, 300), want, 1e-12);
  }
}

// Two conductors made from the modes of T = [[1, 1], [1, -1]]/sqrt 2 with
// surge impedances 500 and 250 ohm: Yc = T' diag(1/Zc) T, and one delay group
// per mode whose fast pole has the residue matrix 1E15 t t' of the mode's
// row t of T.
PhaseModel TwoModes(double tau1, double tau2) {
  const double t[2][2] = {{R2, R2}, {R2, -R2}};
  const double g[2] = {1.0 / 500.0, 1.0 / 250.0};
  PhaseModel m;
  m.n = 2;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) m.d.push_back(t[0][i] * g[0] * t[0][j] + t[1][i] * g[1] * t[1][j]);
  const double tau[2] = {tau1, tau2};
  for (int mode = 0; mode < 2; ++mode) {
    PhaseModel::Group grp{tau[mode], {FastPole()}, {}};
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) grp.residues.push_back(FastResidue(t[mode][i] * t[mode][j]));
    m.groups.push_back(grp);
  }
  return m;
}

TEST_F(PhaseTest, OneDelayGroupPerModeIsTheTwoModeBergeronLine) {
  // A source on conductor 1 only, unequal terminations: both modes ring
  // and couple at the ends.
  const std::string sending = " 0 1 RE 100.0 " + Num(E) + "\n 2 0 R 100.0\n";
  const std::string receiving = " 1 0 R 1000.0\n 2 0 R 50.0\n";
  struct Case {
    double s1, s2;  // group travel times in steps
  };
  for (const Case& c : {Case{10.0, 13.4}, Case{1.0, 2.5}, Case{3.0, 3.0}, Case{1.5, 1.0}}) {
    SCOPED_TRACE(std::to_string(c.s1) + " and " + std::to_string(c.s2) + " steps");
    ENGINE_RESET();
    LineCase berg;
    berg.nodes = {2, 2};
    berg.branches = {sending, receiving};
    berg.global_lines = BergeronLine(2, 1, 2) + " 1 1 " + Num(c.s1 * DT * 1000.0) + " 500 0 0 " +
                        Num(R2) + " " + Num(R2) + "\n 2 2 " + Num(c.s2 * DT * 1000.0) +
                        " 250 0 0 " + Num(R2) + " " + Num(-R2) + "\n";
    ASSERT_TRUE(Read(berg));
    const std::vector<double> want = Run2(2, 400);

    ENGINE_RESET();
    ASSERT_TRUE(Read(PhaseCase(TwoModes(c.s1 * DT, c.s2 * DT), sending, receiving)));
    // One ring of M + 1 slots per conductor, M the longer whole delay.
    const int32_t M = static_cast<int32_t>(std::max(std::trunc(c.s1), std::trunc(c.s2)));
    EXPECT_EQ(TLIW04(1), M);
    ExpectSameRun(Run2(2, 400), want, 1e-12);
  }
}

TEST_F(PhaseTest, TheDelaySlotsOfTheRing) {
  // Groups of 3 and 1 steps: M = 3, a ring of four slots. In the fifth
  // step the ring is at slot 1 again; the group of 3 steps reads slot 3 and,
  // one sample older, slot 2, the one it read in the step before; the group
  // of one step reads the slot just written.
  ASSERT_TRUE(Read(PhaseCase(TwoModes(3.0 * DT, 1.0 * DT), " 0 1 RE 100.0 100.0\n", "")));
  EXPECT_EQ(PHBASIC4(1), 0);
  EXPECT_EQ(TLIW06(1, 1), 2);
  const std::vector<int32_t> pos = {1, 2, 3, 4, 1, 2};
  const std::vector<int32_t> s6 = {3, 4, 1, 2, 3, 4};
  NET_STARTRUN(10);
  for (std::size_t k = 0; k < pos.size(); ++k) {
    NET_STEP();
    EXPECT_EQ(PHBASIC4(1), pos[k]) << k;
    EXPECT_EQ(TLIW06(1, 1), s6[k]) << k;
    EXPECT_EQ(TLIW11(1, 1), k == 0 ? 2 : s6[k - 1]) << k;
    EXPECT_EQ(TLIW06(2, 1), pos[k]) << k;
  }
}

// One conductor: d = 1/500, one delay group of travel time tau whose
// propagation poles are 2000 and 9000 rad/s with residues 1200 and 7200.
PhaseModel SlowPoles(double tau) {
  PhaseModel m;
  m.n = 1;
  m.d = {1.0 / 500.0};
  m.groups = {{tau, {{-2000.0, 0.0}, {-9000.0, 0.0}}, {{1200.0, 0.0}, {7200.0, 0.0}}}};
  return m;
}

TEST_F(PhaseTest, AGroupWithPolesIsTheFrequencyDependentModalLine) {
  // Rs 300 and RL 1000 ohm: the waves ring, and with |H(0)| = 1.4 the
  // reflections still die away.
  const std::string sending = " 0 1 RE 300.0 " + Num(E) + "\n";
  const std::string receiving = " 1 0 R 1000.0\n";
  for (double steps : {10.0, 10.4, 1.0, 2.7}) {
    SCOPED_TRACE(steps);
    ENGINE_RESET();
    LineCase fd;
    fd.nodes = {1, 1};
    fd.branches = {sending, receiving};
    fd.global_lines = LINE_HEADER(1, "fd.tlo");
    fd.files = {{"fd.tlo", "FRE-DEP 1 0 0 0\n 0 0 " + Num(steps * DT * 1000.0) +
                               "\n 0 500.0 0.0\n 2 0.0 0.0\n -2000 -9000\n 0 0\n 1200 7200\n 0 0\n"
                               " 0 1.0 0.0\n"}};
    ASSERT_TRUE(Read(fd));
    const std::vector<double> want = Run2(1, 300);

    ENGINE_RESET();
    ASSERT_TRUE(Read(PhaseCase(SlowPoles(steps * DT), sending, receiving)));
    EXPECT_EQ(TLIW07(1, 1), 2);
    ExpectSameRun(Run2(1, 300), want, 1e-12);
  }
}

// The exact convolution of r/(s - a) with the voltage taken linear between
// its samples v[0], v[1], ... (each one step apart, 0 one step before the
// first): at sample n, the sum over the intervals of their closed-form
// integrals.
double Convolution(const std::vector<double>& v, std::size_t n, std::complex<double> a,
                   std::complex<double> r) {
  const double h = DT;
  const std::complex<double> eah = std::exp(a * h);
  const std::complex<double> I0 = (eah - 1.0) / a;
  const std::complex<double> I1 = I0 - ((h / a - 1.0 / (a * a)) * eah + 1.0 / (a * a)) / h;
  std::complex<double> sum = 0.0;
  for (std::size_t k = 0; k <= n; ++k) {
    const double before = k == 0 ? 0.0 : v[k - 1];
    sum += std::exp(a * (static_cast<double>(n - k) * h)) * (before * I0 + (v[k] - before) * I1);
  }
  return (r * sum).real();
}

TEST_F(PhaseTest, AnInfinitelyLongLineIsItsAdmittanceConvolvedWithTheEndVoltage) {
  struct Pole {
    std::complex<double> a, r;
  };
  struct Case {
    const char* what;
    std::vector<Pole> poles;
  };
  // Yc(0) = 1/500 + 4/3000 = 1/300.
  const Case cases[] = {
      {"a real pole", {{{-3000.0, 0.0}, {4.0, 0.0}}}},
      {"a conjugate pair", {{{-3000.0, 2.0E4}, {2.0, 5.0}}, {{-3000.0, -2.0E4}, {2.0, -5.0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    PhaseModel m;
    m.n = 1;
    m.options = "INFLENGTH\n";
    m.d = {1.0 / 500.0};
    PhaseModel::Column col;
    for (const Pole& p : c.poles) {
      col.poles.push_back(p.a);
      col.residues.push_back({p.r});
    }
    m.yc = {col};
    m.groups = {{12.3 * DT, {{-2000.0, 0.0}}, {{1200.0, 0.0}}}};
    // A resistive source whose voltage changes: E through 200 ohm, and a
    // 100 uF capacitor at the end.
    ASSERT_TRUE(Read(PhaseCase(m, " 0 1 RE 200.0 " + Num(E) + "\n 1 0 C 100.0\n", "")));
    std::vector<double> v, i;
    Run(150, [&](int32_t) {
      v.push_back(VNODE(1, 1));
      i.push_back(RUNRW02(1, 1, 1));
    });
    for (std::size_t n = 0; n < v.size(); ++n) {
      double want = v[n] / 500.0;
      for (const Pole& p : c.poles) want += Convolution(v, n, p.a, p.r);
      ASSERT_NEAR(i[n], want, 1e-13) << n;
    }
    // Nothing comes back at the far end.
    EXPECT_EQ(VNODE(1, 2), 0.0);
  }
}

TEST_F(PhaseTest, TheEndCurrentOfAResistiveEndIsMinusItsLoadCurrent) {
  ASSERT_TRUE(Read(PhaseCase(SlowPoles(4.3 * DT), " 0 1 RE 300.0 " + Num(E) + "\n", " 1 0 R 700.0\n")));
  Run(200, [](int32_t k) {
    ASSERT_NEAR(RUNRW02(1, 2, 1), -VNODE(1, 2) / 700.0, 1e-15) << k;
  });
  EXPECT_GT(VNODE(1, 2), 1.0);
}

TEST_F(PhaseTest, ARunContinuesFromASnapshotAsIfUninterrupted) {
  // A snapshot after step 57 of the two-mode line (groups of 10 and 13.4
  // steps, the rings part full) and of the line with slow poles (10.4
  // steps): the restart gives the voltages and end currents of the
  // uninterrupted run. Without the chatter removal's half step, which the
  // refactoring of a restart's first step would ask for.
  struct Case {
    const char* what;
    LineCase c;
    int32_t n;
  };
  LineCase two = PhaseCase(TwoModes(10.0 * DT, 13.4 * DT), " 0 1 RE 100.0 " + Num(E) + "\n 2 0 R 100.0\n",
                           " 1 0 R 1000.0\n 2 0 R 50.0\n");
  LineCase slow = PhaseCase(SlowPoles(10.4 * DT), " 0 1 RE 300.0 " + Num(E) + "\n", " 1 0 R 1000.0\n");
  for (LineCase* c : {&two, &slow}) c->parameters = " REMOVE_CHATTER = NO\n";
  const Case cases[] = {{"two modes", two, 2}, {"slow poles", slow, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ASSERT_TRUE(Read(c.c));
    const SnapshotRuns r = RUN_WITH_SNAPSHOT(c.n, 57, 200);
    ASSERT_EQ(r.restarted.size(), r.uninterrupted.size()) << Console();
    ExpectSameRun(r.restarted, r.uninterrupted, 1e-12);
  }
}

}  // namespace
}  // namespace kavro::test
