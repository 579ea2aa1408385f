// The trapezoidal companion models in the network solution, against their
// difference equations and the closed-form responses of the circuits.
#include <algorithm>
#include <cmath>

#include "net_test.h"

namespace kavro::test {
namespace {

constexpr double E = 100.0;

class CompanionTest : public NetTest {
 protected:
  static constexpr double R = 10.0;
  // A source E behind R from ground into node 1 and the load from node 1 to
  // ground, in the state just after the source came on at -DELT (the
  // solution of step n lies at n x DELT), solved for 25 ms. `check` tests
  // step n against the difference equation and returns the distance from
  // the closed form at t; the result is the largest such distance.
  static double Run(double delt, const NetBranch& load, const std::function<void()>& start,
                    const std::function<double(int n, double t)>& check) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 4, .delt = delt});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = R, .E = E, .source = true});
    NET_BRANCH(1, load);
    Options(false, false);
    start();
    double worst = 0.0;
    const int steps = static_cast<int>(std::lround(0.025 / delt));
    for (int n = 0; n <= steps; ++n) {
      NET_STEP();
      worst = std::max(worst, check(n, (n + 1) * delt));
    }
    return worst;
  }
};

// Series R-L: L (i_n - i_(n-1)) = DELT/2 (v_n + v_(n-1)) with v = E - R i, to
// round-off; the closed form E/R (1 - exp(-R t/L)) to second order in DELT.
TEST_F(CompanionTest, SeriesRLFollowsTheTrapezoidalRuleAndTheClosedForm) {
  constexpr double L = 0.05;  // time constant 5 ms
  auto run = [&](double delt) {
    const double k = R * delt / (2.0 * L);
    double i = 0.0;
    return Run(
        delt, {.from = 1, .to = 0, .L = L},
        [] {
          VNODE(1, 1) = E;  // the inductor takes the whole source voltage at first
          V12L(2, 1) = E;
        },
        [&](int n, double t) {
          i = (i * (1.0 - k) + 2.0 * k * E / R) / (1.0 + k);
          EXPECT_NEAR(CBR(2, 1), i, 1e-12 * E / R) << n;
          EXPECT_NEAR(VNODE(1, 1), E - R * i, 1e-11 * E) << n;
          return std::fabs(CBR(2, 1) - E / R * (1.0 - std::exp(-R * t / L)));
        });
  };
  const double coarse = run(100e-6), fine = run(50e-6);
  EXPECT_GT(coarse, 1e-6);
  EXPECT_NEAR(coarse / fine, 4.0, 0.1);
}

// Series R-C: C (v_n - v_(n-1)) = DELT/2 (i_n + i_(n-1)) with i = (E - v)/R;
// the closed form E (1 - exp(-t/RC)).
TEST_F(CompanionTest, SeriesRCFollowsTheTrapezoidalRuleAndTheClosedForm) {
  constexpr double C = 500.0;  // microfarad: RC = 5 ms
  auto run = [&](double delt) {
    const double a = delt / (2.0 * R * C * 1e-6);
    double v = 0.0;
    return Run(
        delt, {.from = 1, .to = 0, .C = C, .I0 = E / R}, [] {},
        [&](int n, double t) {
          v = (v * (1.0 - a) + 2.0 * a * E) / (1.0 + a);
          EXPECT_NEAR(VNODE(1, 1), v, 1e-12 * E) << n;
          EXPECT_NEAR(CBR(2, 1), (E - v) / R, 1e-11 * E / R) << n;
          return std::fabs(VNODE(1, 1) - E * (1.0 - std::exp(-t / (R * C * 1e-6))));
        });
  };
  const double coarse = run(100e-6), fine = run(50e-6);
  EXPECT_GT(coarse, 1e-6);
  EXPECT_NEAR(coarse / fine, 4.0, 0.1);
}

// One R-L-C branch and the same elements as three branches through two
// internal nodes give the same node voltage and current, also through
// switchings with the re-solutions at the step start and the chatter half
// steps that follow them (the options as a case leaves them by default).
TEST_F(CompanionTest, CombinedRLCBranchEqualsSeparateBranches) {
  NET_SETUP({.nodes = 4, .subsystems = 2, .branches = 8});
  constexpr double Rb = 2.0, L = 0.01, C = 20.0;
  for (int32_t s : {1, 2}) {
    NET_BRANCH(s, {.from = 0, .to = 1, .R = 5.0, .E = E, .source = true});
    NET_BRANCH(s, {.from = 1, .to = 0, .R = 50.0, .sw = true});
  }
  const int32_t rlc = NET_BRANCH(1, {.from = 1, .to = 0, .R = Rb, .L = L, .C = C});
  NET_BRANCH(2, {.from = 1, .to = 2, .R = Rb});
  const int32_t lb = NET_BRANCH(2, {.from = 2, .to = 3, .L = L});
  auto models = [] {
    for (int32_t s : {1, 2}) {
      if (LTEST(FIRSTSTEP)) SWBR_SETUP(s, 2, 0.5, 1.0E6, 0.0, 0.0, "TEST");
      if (NSTEP == 300) SWBR_ON(s, 2, 6, 0.0);
      if (NSTEP == 700) SWBR_OFF(s, 2, 6, 0.0);
    }
  };
  NET_BRANCH(2, {.from = 3, .to = 0, .C = C});
  double peak = 0.0;
  for (int n = 0; n <= 1200; ++n) {
    NET_STEP(models);
    peak = std::max(peak, std::fabs(VNODE(1, 1)));
    ASSERT_NEAR(VNODE(1, 1), VNODE(1, 2), 1e-10 * E) << n;
    ASSERT_NEAR(CBR(rlc, 1), CBR(lb, 2), 1e-10 * E / Rb) << n;
    ASSERT_NEAR(V20L(rlc, 1), VNODE(3, 2), 1e-10 * E) << n;
  }
  EXPECT_GT(NETXW04(1), 2);
  EXPECT_EQ(NETXW04(1), NETXW04(2));
  EXPECT_GT(peak, 10.0);
}

// An L-C ring keeps its energy over 1000 periods and turns by
// 2 atan(w DELT / 2) per step: i = I0 cos(k theta), v = -I0 sqrt(L/C) sin(k theta).
TEST_F(CompanionTest, LCRingKeepsItsAmplitudeAtTheTrapezoidalFrequency) {
  constexpr double L = 1e-3, C = 10.0, I0 = 2.0, delt = 50e-6;
  NET_SETUP({.nodes = 1, .branches = 2, .delt = delt});
  NET_BRANCH(1, {.from = 1, .to = 0, .L = L, .I0 = I0});
  NET_BRANCH(1, {.from = 1, .to = 0, .C = C, .I0 = -I0});
  Options(false, false);
  const double w = 1.0 / std::sqrt(L * C * 1e-6);
  const double theta = 2.0 * std::atan(w * delt / 2.0);
  const double z = std::sqrt(L / (C * 1e-6));
  const double energy0 = 0.5 * L * I0 * I0;
  const int steps = static_cast<int>(1000 * 2.0 * M_PI / theta);
  for (int n = 0; n < steps; ++n) {
    NET_STEP();
    const double phase = (n + 1) * theta;
    ASSERT_NEAR(CBR(1, 1), I0 * std::cos(phase), 1e-9 * I0) << n;
    ASSERT_NEAR(VNODE(1, 1), -I0 * z * std::sin(phase), 1e-9 * I0 * z) << n;
  }
  const double v = VNODE(1, 1), i = CBR(1, 1);
  EXPECT_NEAR(0.5 * L * i * i + 0.5 * C * 1e-6 * v * v, energy0, 1e-11 * energy0);
  // The continuous frequency would be a whole step off by now.
  EXPECT_GT(steps * (w * delt - theta), 2.0 * M_PI);
}

}  // namespace
}  // namespace kavro::test
