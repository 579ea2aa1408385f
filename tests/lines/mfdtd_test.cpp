// The MFDTD line in a run. At a Courant number of 1 (segments exactly one
// step's travel) the leapfrog of a lossless line is exact, and the line is
// the Bergeron line of its travel time and surge impedance, for one
// conductor and for the two modes of a coupled pair; with a velocity above
// the line's own it disperses little at 50 Hz. At DC its series impedance is
// R' plus the DC value of its fitted poles, its shunt conductance G' len.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "line_test.h"
#include "support/line_models.h"

namespace kavro::test {
namespace {

constexpr double DT = 1.0E-6;
constexpr double E = 100.0;
constexpr double V = 3.0E8;
constexpr double LP = 1.0E-6;  // H/m
const double CP = 1.0 / (V * V * LP);  // F/m: 300 ohm, 1/V

LineCase MfdtdCase(const MfdtdModel& m, const std::string& sending, const std::string& receiving,
                   double delt = DT) {
  return HeaderCase(m.n, "mf.clo", MFDTD_MODEL(m), sending, receiving, delt);
}

// One lossless conductor of L' = 1 uH/m at v = 3E8 m/s.
MfdtdModel Single(double length) {
  MfdtdModel m;
  m.n = 1;
  m.v = V;
  m.length = length;
  m.R = {0.0};
  m.L = {LP};
  m.G = {0.0};
  m.C = {CP};
  return m;
}

LineCase Bergeron1(double tau_ms, double zc, const std::string& sending,
                   const std::string& receiving, double delt = DT) {
  LineCase c;
  c.delt = delt;
  c.nodes = {1, 1};
  c.branches = {sending, receiving};
  c.global_lines = BergeronLine(1, 1, 2) + BergeronMode(tau_ms, zc);
  return c;
}

class MfdtdTest : public LineTest {};

TEST_F(MfdtdTest, AtCourantNumberOneTheLosslessLineIsTheBergeronLine) {
  const std::string sending = " 0 1 RE 100.0 " + Num(E) + "\n";
  const std::string receiving = " 1 0 R 1000.0\n";
  struct Case {
    double length;
    int32_t segments;
  };
  for (const Case& c : {Case{3000.0, 10}, Case{30000.0, 100}}) {
    SCOPED_TRACE(c.length);
    ENGINE_RESET();
    // tau = len sqrt(L'C'), Zc = sqrt(L'/C') = 300 ohm.
    ASSERT_TRUE(Read(Bergeron1(c.length / V * 1000.0, 300.0, sending, receiving)));
    const std::vector<double> want = Run2(1, 20 * c.segments);
    ENGINE_RESET();
    ASSERT_TRUE(Read(MfdtdCase(Single(c.length), sending, receiving)));
    EXPECT_EQ(TLIW02(1), c.segments);
    EXPECT_DOUBLE_EQ(TLRW01(1, 1, 1), 1.0 / 300.0);
    ExpectSameRun(Run2(1, 20 * c.segments), want, 1e-12);
  }
}

TEST_F(MfdtdTest, ACoupledPairIsTheTwoModeBergeronLine) {
  // L' = [[1.2, 0.4], [0.4, 1.2]] uH/m, C' = L'^-1 / v^2: both modes travel
  // at v, with Zc = v (L'11 + L'12) = 480 and v (L'11 - L'12) = 240 ohm.
  MfdtdModel m;
  m.n = 2;
  m.v = V;
  m.length = 4500.0;
  const double a = 1.2E-6, b = 0.4E-6, det = a * a - b * b;
  m.R = {0, 0, 0, 0};
  m.G = {0, 0, 0, 0};
  m.L = {a, b, b, a};
  m.C = {a / det / (V * V), -b / det / (V * V), -b / det / (V * V), a / det / (V * V)};
  const std::string sending = " 0 1 RE 100.0 " + Num(E) + "\n 2 0 R 100.0\n";
  const std::string receiving = " 1 0 R 1000.0\n 2 0 R 50.0\n";
  const double r2 = 1.0 / std::sqrt(2.0), tau = 4500.0 / V * 1000.0;
  LineCase berg;
  berg.delt = DT;
  berg.nodes = {2, 2};
  berg.branches = {sending, receiving};
  berg.global_lines = BergeronLine(2, 1, 2) + " 1 1 " + Num(tau) + " 480 0 0 " + Num(r2) + " " +
                      Num(r2) + "\n 2 2 " + Num(tau) + " 240 0 0 " + Num(r2) + " " + Num(-r2) + "\n";
  ASSERT_TRUE(Read(berg));
  const std::vector<double> want = Run2(2, 400);
  ENGINE_RESET();
  ASSERT_TRUE(Read(MfdtdCase(m, sending, receiving)));
  EXPECT_EQ(TLIW02(1), 15);
  ExpectSameRun(Run2(2, 400), want, 1e-12);
}

TEST_F(MfdtdTest, AVelocityAboveTheLinesOwnDispersesLittleAt50Hz) {
  // 300 km cut for v 25 % above 1/sqrt(L'C'), 20 us steps: 39 segments, a
  // Courant number of 0.78. A 50 Hz source behind Zc, the far end open: in
  // the steady state (the second 20 ms after the source has come in) both
  // ends follow the Bergeron line within 1E-5 E.
  constexpr double dt = 20.0E-6;
  const double w = 2.0 * M_PI * 50.0;
  MfdtdModel m = Single(300000.0);
  m.v = 1.25 * V;
  const std::string sending = " 0 1 RE 300.0 0.0\n";
  // The source comes in over its first cycle: a sudden start leaves, at a
  // Courant number below 1, short waves that travel slowly and die away
  // over many round trips (still 3E-6 E after 0.35 s).
  auto source = [&] {
    const double ramp = TIME < 0.02 ? 0.5 * (1.0 - std::cos(M_PI * TIME / 0.02)) : 1.0;
    EBR(1, 1) = ramp * E * std::sin(w * TIME);
  };
  auto run = [&](const LineCase& c, std::vector<double>& out) {
    ENGINE_RESET();
    ASSERT_TRUE(Read(c));
    Run(
        3000,
        [&](int32_t k) {
          if (k < 2000) return;
          out.push_back(VNODE(1, 1));
          out.push_back(VNODE(1, 2));
        },
        source);
  };
  std::vector<double> want, got;
  run(Bergeron1(1.0, 300.0, sending, "", dt), want);
  run(MfdtdCase(m, sending, "", dt), got);
  EXPECT_EQ(TLIW02(1), 39);
  ASSERT_EQ(got.size(), want.size());
  double worst = 0.0;
  for (std::size_t k = 0; k < want.size(); ++k) worst = std::max(worst, std::fabs(got[k] - want[k]));
  EXPECT_LT(worst, 1e-5 * E);
  // Not a trivial agreement: the far end is E lagging 18 degrees.
  EXPECT_NEAR(VNODE(1, 2), E * std::sin(w * (3000 * dt - 1.0E-3)), 1e-5 * E);
}

// As the single line, with R' and the poles p_k of residues r_k.
MfdtdModel Lossy(std::vector<std::complex<double>> poles, std::vector<double> residues) {
  MfdtdModel m = Single(3000.0);
  m.R = {1.0E-4};
  m.poles = poles;
  for (double r : residues) m.residues.push_back({r});
  return m;
}

TEST_F(MfdtdTest, AtDcTheSeriesResistanceIsRPrimeLessTheDcValueOfThePoles) {
  // E behind 10 ohm, a 5 ohm load: the current is E / (Rs + RL + (R' - D) len)
  // with D = Re sum R_k / p_k, the mean of two successive samples (the
  // leapfrog leaves a small ripple of period 2 dt).
  struct Case {
    const char* what;
    std::vector<std::complex<double>> poles;
    std::vector<double> residues;
  };
  const Case cases[] = {{"one pole", {{-2000.0, 0.0}}, {0.5}},
                        {"two poles", {{-2000.0, 0.0}, {-50000.0, 0.0}}, {0.5, 20.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    double D = 0.0;
    for (std::size_t k = 0; k < c.poles.size(); ++k) D += c.residues[k] / c.poles[k].real();
    const double want = E / (10.0 + 5.0 + (1.0E-4 - D) * 3000.0);
    ASSERT_TRUE(Read(MfdtdCase(Lossy(c.poles, c.residues), " 0 1 RE 10.0 " + Num(E) + "\n",
                               " 1 0 R 5.0\n")));
    std::vector<double> i;
    Run(20000, [&](int32_t) { i.push_back(-RUNRW02(1, 2, 1)); });
    const std::size_t n = i.size();
    EXPECT_NEAR((i[n - 1] + i[n - 2]) / 2.0, want, 1e-10 * want);
    EXPECT_NEAR((i[n - 2] + i[n - 3]) / 2.0, want, 1e-10 * want);
    // The source current says the same.
    EXPECT_NEAR(RUNRW02(1, 2, 1), -VNODE(1, 2) / 5.0, 1e-15);
  }
}

TEST_F(MfdtdTest, InTheSteadyStateOfAFrequencyItIsTheLineOfItsImpedance) {
  // 250 Hz, near the poles: per metre Z = R' + jwL' + sum R_k/(jw - p_k),
  // Y = jwC'. E behind 10 ohm, a 5 ohm load: the load current's phasor is
  // that of the distributed line of Z and Y (its chain matrix) within 1E-6.
  const double w = 2.0 * M_PI * 250.0;
  const std::vector<std::complex<double>> poles = {{-2000.0, 0.0}, {-50000.0, 0.0}};
  const std::vector<double> residues = {0.5, 20.0};
  ASSERT_TRUE(Read(MfdtdCase(Lossy(poles, residues), " 0 1 RE 10.0 0.0\n", " 1 0 R 5.0\n")));
  // 40 ms for the start to die away, then one whole period of 4000 steps.
  std::complex<double> phasor = 0.0;
  Run(
      43999,
      [&](int32_t k) {
        if (k >= 40000) phasor += -RUNRW02(1, 2, 1) * std::exp(std::complex<double>(0.0, -w * k * DT));
      },
      [&] { EBR(1, 1) = E * std::cos(w * TIME); });
  phasor *= 2.0 / 4000.0;

  const std::complex<double> j(0.0, 1.0);
  std::complex<double> z = 1.0E-4 + j * w * LP;
  for (std::size_t k = 0; k < poles.size(); ++k) z += residues[k] / (j * w - poles[k]);
  const std::complex<double> y = j * w * CP;
  const std::complex<double> gl = std::sqrt(z * y) * 3000.0, zc = std::sqrt(z / y);
  const std::complex<double> A = std::cosh(gl), B = zc * std::sinh(gl), Cc = std::sinh(gl) / zc;
  const std::complex<double> want = E / (A * 5.0 + B + 10.0 * (Cc * 5.0 + A));
  EXPECT_NEAR(std::abs(phasor - want), 0.0, 1e-6 * std::abs(want)) << phasor << " " << want;
  // The poles matter at this frequency: without them the current differs.
  const std::complex<double> z0 = 1.0E-4 + j * w * LP;
  const std::complex<double> g0 = std::sqrt(z0 * y) * 3000.0, c0 = std::sqrt(z0 / y);
  const std::complex<double> plain =
      E / (std::cosh(g0) * 5.0 + c0 * std::sinh(g0) + 10.0 * (std::sinh(g0) / c0 * 5.0 + std::cosh(g0)));
  EXPECT_GT(std::abs(plain - want), 0.02 * std::abs(want));
}

TEST_F(MfdtdTest, TwoEqualPolesWithHalfTheResidueEachAreTheOnePole) {
  const std::string sending = " 0 1 RE 10.0 " + Num(E) + "\n";
  const std::string receiving = " 1 0 R 5.0\n";
  ASSERT_TRUE(Read(MfdtdCase(Lossy({{-2000.0, 0.0}}, {0.5}), sending, receiving)));
  const std::vector<double> one = Run2(1, 3000);
  ENGINE_RESET();
  ASSERT_TRUE(Read(MfdtdCase(Lossy({{-2000.0, 0.0}, {-2000.0, 0.0}}, {0.25, 0.25}), sending, receiving)));
  ExpectSameRun(Run2(1, 3000), one, 1e-13);
}

TEST_F(MfdtdTest, ShuntConductanceDrawsGPrimeLenAtDc) {
  // R' = 0, G' = 1E-6 S/m, the far end open: at DC the line draws
  // G' len vS; so for 10 segments and for 100, which also stay bounded.
  for (double length : {3000.0, 30000.0}) {
    SCOPED_TRACE(length);
    ENGINE_RESET();
    MfdtdModel m = Single(length);
    m.G = {1.0E-6};
    ASSERT_TRUE(Read(MfdtdCase(m, " 0 1 RE 300.0 " + Num(E) + "\n", "")));
    Run(20000, {});
    const double vs = VNODE(1, 1);
    EXPECT_NEAR(RUNRW02(1, 1, 1), 1.0E-6 * length * vs, 1e-10 * 1.0E-6 * length * vs);
    // The source's current: (E - vS) / Rs.
    EXPECT_NEAR(RUNRW02(1, 1, 1), (E - vs) / 300.0, 1e-10 * RUNRW02(1, 1, 1));
    // The stamped conductance is Yp, C'/dt dx to the far end's half cell.
    EXPECT_DOUBLE_EQ(TLRW01(1, 1, 1), (CP / DT + 0.5E-6) * 300.0);
  }
}

TEST_F(MfdtdTest, TheEndCurrentOfAResistiveEndIsMinusItsLoadCurrent) {
  ASSERT_TRUE(Read(MfdtdCase(Lossy({{-2000.0, 0.0}}, {0.5}), " 0 1 RE 100.0 " + Num(E) + "\n",
                             " 1 0 R 700.0\n")));
  Run(200, [](int32_t k) { ASSERT_NEAR(RUNRW02(1, 2, 1), -VNODE(1, 2) / 700.0, 1e-15) << k; });
  EXPECT_GT(VNODE(1, 2), 1.0);
}

TEST_F(MfdtdTest, ARunContinuesFromASnapshotAsIfUninterrupted) {
  // The lossy line with two poles, a snapshot while its currents still
  // ring: the restart goes on as the uninterrupted run.
  LineCase c = MfdtdCase(Lossy({{-2000.0, 0.0}, {-50000.0, 0.0}}, {0.5, 20.0}),
                         " 0 1 RE 10.0 " + Num(E) + "\n", " 1 0 R 5.0\n");
  c.parameters = " REMOVE_CHATTER = NO\n";
  ASSERT_TRUE(Read(c));
  const SnapshotRuns r = RUN_WITH_SNAPSHOT(1, 333, 1000);
  ASSERT_EQ(r.restarted.size(), r.uninterrupted.size()) << Console();
  ExpectSameRun(r.restarted, r.uninterrupted, 1e-12);
}

}  // namespace
}  // namespace kavro::test
