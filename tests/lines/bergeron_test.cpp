// The Bergeron line in a run: waves that leave one end arrive at the other
// one travel time later, reflect by the terminations' mismatch, and lose
// what the lumped resistances take.
#include <cmath>
#include <array>
#include <complex>
#include <vector>

#include "line_test.h"

namespace kavro::test {
namespace {

using C = std::complex<double>;

constexpr double E = 100.0;
constexpr double DT = 50.0E-6;
constexpr double ZC = 400.0;

// A single-phase inline line from node 1 of subsystem 1, fed by E behind
// rs, to node 1 of subsystem 2, loaded by rl (0: open).
struct OneLine {
  double steps = 10.0;  // travel time in steps of DT
  double rs = ZC;
  double rl = 0.0;
  double r1 = 0.0;
  double r2 = 0.0;
  double tau1 = 1.0E-6;  // ms; 0 smooths the first mode with 1 ms
  double flow = 0.0;
  double fhigh = 0.0;
};

LineCase Case(const OneLine& l) {
  LineCase c;
  c.nodes = {1, 1};
  char src[100], load[100];
  std::snprintf(src, sizeof src, " 0 1 RE %.17g %.17g\n", l.rs, E);
  std::snprintf(load, sizeof load, " 1 0 R %.17g\n", l.rl);
  c.branches = {src, l.rl > 0.0 ? load : ""};
  c.global_lines = BergeronLine(1, 1, 2, 300.0, l.tau1, l.flow, l.fhigh) +
                   BergeronMode(l.steps * DT * 1000.0, ZC, l.r1, l.r2);
  return c;
}

class BergeronTest : public LineTest {};

TEST_F(BergeronTest, MatchedSourceOpenEndDelaysTheStepByTheTravelTime) {
  // A travel time of L + f steps: the step arrives at step L, weighted 1 - f.
  for (double steps : {10.0, 10.4, 1.0, 1.5}) {
    SCOPED_TRACE(steps);
    ENGINE_RESET();
    ASSERT_TRUE(Read(Case({.steps = steps})));
    const auto L = static_cast<int32_t>(steps);
    const double f = steps - L;
    const std::vector<double> v = Voltages(1, 2, 3 * L + 4);
    for (int32_t k = 0; k < static_cast<int32_t>(v.size()); ++k) {
      const double want = k < L ? 0.0 : k == L ? (1.0 - f) * E : E;
      EXPECT_NEAR(v[static_cast<std::size_t>(k)], want, 1e-9) << "step " << k;
    }
    if (steps == 10.4) {
      EXPECT_NEAR(v[10], 60.0, 1e-9);
    }
  }
}

TEST_F(BergeronTest, OpenEndRingsDownByTheSourceReflection) {
  // Rs = 100 ohm: the sending end reflects -0.6 of each returning wave, so
  // the open end settles through E(1 - G^(k+1)) from (2k + 1) tau on.
  const double gamma = (100.0 - ZC) / (100.0 + ZC);
  const double plateau[] = {160.0, 64.0, 121.6, 87.04};
  for (double steps : {10.0, 10.4}) {
    SCOPED_TRACE(steps);
    ENGINE_RESET();
    ASSERT_TRUE(Read(Case({.steps = steps, .rs = 100.0})));
    const std::vector<double> v = Voltages(1, 2, 90);
    for (int32_t k = 0; k < 4; ++k) {
      const double want = E * (1.0 - std::pow(gamma, k + 1));
      EXPECT_NEAR(want, plateau[k], 1e-12);
      // Whole steps: the whole plateau; with a fraction each passage
      // spreads a front over one more step, and the plateau lies between
      // the spread fronts.
      const auto first = (2 * k + 1) * static_cast<int32_t>(std::ceil(steps));
      const auto last = (2 * k + 3) * static_cast<int32_t>(std::floor(steps)) - 1;
      for (int32_t n = first; n <= last && n <= 90; ++n)
        EXPECT_NEAR(v[static_cast<std::size_t>(n)], want, 1e-9) << "step " << n;
    }
  }
}

TEST_F(BergeronTest, MatchedLoadTakesTheWaveWithoutReflection) {
  ASSERT_TRUE(Read(Case({.rs = 100.0, .rl = ZC})));
  Run(60, [&](int32_t k) {
    EXPECT_NEAR(RUNRW02(1, 1, 1), E / (100.0 + ZC), 1e-12) << "step " << k;
    // The receiving end's current into the line is the load's, reversed.
    EXPECT_NEAR(RUNRW02(1, 2, 1), -VNODE(1, 2) / ZC, 1e-12) << "step " << k;
  });
  EXPECT_NEAR(VNODE(1, 2), E * ZC / (100.0 + ZC), 1e-9);
}

TEST_F(BergeronTest, LumpedLossesGiveTheFirstArrivalAndTheResistanceAtDc) {
  // 0.1 ohm/km over 300 km: R = 30 ohm, a quarter at each end, half in the
  // middle.
  const double R = 30.0;
  {
    const double rs = 1.0E-3;
    ASSERT_TRUE(Read(Case({.rs = rs, .r1 = 0.1, .r2 = 0.1})));
    const std::vector<double> v = Voltages(1, 2, 12);
    const double arrival =
        2.0 * E * ZC * ZC / ((ZC + R / 4.0) * (rs + ZC + R / 4.0));
    EXPECT_NEAR(arrival, 192.7053, 1e-4);
    EXPECT_NEAR(v[10], arrival, 1e-9);
    EXPECT_EQ(v[9], 0.0);
  }
  // At DC the line is its resistance, whatever share r2 gives the smoothed
  // part of the waves.
  for (double r2 : {0.1, 0.0, 0.3}) {
    SCOPED_TRACE(r2);
    ENGINE_RESET();
    ASSERT_TRUE(Read(
        Case({.rs = 50.0, .rl = 500.0, .r1 = 0.1, .r2 = r2, .flow = 10.0, .fhigh = 1000.0})));
    const std::vector<double> v = Voltages(1, 2, 4000);
    EXPECT_NEAR(v.back(), E * 500.0 / (50.0 + R + 500.0), 1e-9);
    EXPECT_NEAR(E * 500.0 / (50.0 + R + 500.0), 86.2069, 1e-4);
  }
}

// The sending and receiving voltages of a line of two lossless halves with
// R/4, R/2, R/4 between them, fed by a source behind rs and loaded by rl.
void Cascade(double w, double tau, double R, double rs, double rl, C& vs, C& vr) {
  using M = std::array<C, 4>;  // a, b, c, d
  auto mul = [](const M& x, const M& y) {
    return M{x[0] * y[0] + x[1] * y[2], x[0] * y[1] + x[1] * y[3], x[2] * y[0] + x[3] * y[2],
             x[2] * y[1] + x[3] * y[3]};
  };
  auto series = [](double z) { return M{1.0, z, 0.0, 1.0}; };
  const double t = w * tau / 2.0;
  const C j(0.0, 1.0);
  const M half{std::cos(t), j * ZC * std::sin(t), j * std::sin(t) / ZC, std::cos(t)};
  const M m = mul(mul(mul(mul(series(R / 4.0), half), series(R / 2.0)), half), series(R / 4.0));
  vr = E / (m[0] + m[1] / rl + rs * (m[2] + m[3] / rl));
  vs = (m[0] + m[1] / rl) * vr;
}

TEST_F(BergeronTest, SteadyStateIsThePhasorCascadeOfItsHalves) {
  const double w = 2.0 * M_PI * 50.0;
  const double rs = 50.0, rl = 500.0, R = 30.0;
  ASSERT_TRUE(Read(Case({.rs = rs, .rl = rl, .r1 = 0.1, .r2 = 0.1})));
  C vs, vr;
  Cascade(w, 10.0 * DT, R, rs, rl, vs, vr);
  double worst = 0.0;
  Run(
      1600,
      [&](int32_t k) {
        if (k < 1200) return;
        const C turn = std::exp(C(0.0, w * k * DT));
        worst = std::max(worst, std::fabs(VNODE(1, 1) - (vs * turn).real()));
        worst = std::max(worst, std::fabs(VNODE(1, 2) - (vr * turn).real()));
      },
      [] { AC_SOURCE({.s = 1, .b = 1, .amplitude = E, .w = 2.0 * M_PI * 50.0}); });
  EXPECT_LT(worst, 1e-12 * E);
}

TEST_F(BergeronTest, SmoothedHistoryRisesWithItsTimeConstant) {
  // tau1 = 1 ms: the history current of the line's first mode follows the
  // arriving wave through a first-order lag of one step s.
  ASSERT_TRUE(Read(Case({.tau1 = 1.0})));
  const double s = 1.0 - std::exp(-DT / 1.0E-3);
  const std::vector<double> v = Voltages(1, 2, 19);
  for (int32_t k = 0; k < 20; ++k) {
    const double want = k < 10 ? 0.0 : E * (1.0 - std::pow(1.0 - s, k - 9));
    EXPECT_NEAR(v[static_cast<std::size_t>(k)], want, 1e-9) << "step " << k;
  }
}

TEST_F(BergeronTest, SmoothingOfZeroTimeConstantIsOneMillisecond) {
  // The first time constant given as 0 smooths with 1 ms all the same.
  ASSERT_TRUE(Read(Case({.tau1 = 0.0})));
  EXPECT_DOUBLE_EQ(TLBERG2(1, 1), 1.0 - std::exp(-DT * 1000.0));
}

TEST_F(BergeronTest, OpenLineTakesItsChargeAndStoresHalfTheSourceEnergy) {
  // Charged through 100 ohm for 200 round trips: the charge is C E with
  // C = tau / Zc; the energy that reaches the line is C E^2 / 2 when the
  // travel time is whole steps (interpolation smooths the fronts and so
  // loses some of it in the source resistance otherwise).
  for (double steps : {10.0, 10.4}) {
    SCOPED_TRACE(steps);
    ENGINE_RESET();
    ASSERT_TRUE(Read(Case({.steps = steps, .rs = 100.0})));
    double q = 0.0, w = 0.0;
    Run(static_cast<int32_t>(400 * steps), [&](int32_t) {
      const double i = RUNRW02(1, 1, 1);
      q += i * DT;
      // The power of the step; with the zero before the first step the
      // trapezoidal sum of the samples is their plain sum.
      w += (E * i - 100.0 * i * i) * DT;
    });
    const double cap = steps * DT / ZC;
    EXPECT_NEAR(q, cap * E, 1e-12 * cap * E);
    if (steps == 10.0) {
      EXPECT_NEAR(w, 0.5 * cap * E * E, 1e-12 * cap * E * E);
    } else {
      EXPECT_NEAR(w / (0.5 * cap * E * E), 1.055, 0.002);
    }
  }
}

}  // namespace
}  // namespace kavro::test
