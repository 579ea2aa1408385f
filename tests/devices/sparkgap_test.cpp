// The spark gap through whole steps of the network solution: firing at the
// firing voltage and going out at the current zero inside the step, on R
// and on R-L against the closed forms, and at the step boundaries where the
// subsystem does not interpolate; its rules at the thresholds.
#include <algorithm>

#include "device_test.h"

namespace kavro::test {
namespace {

constexpr double W = 2.0 * PI * 60.0;

class SparkGapTest : public DeviceTest {};

// A source of vm sin(w t) behind 1 mohm (evaluated inside the step), a
// series r, l, and the gap from node 2 to ground, fired at 0.6 vm.
struct Gap {
  double vm = 10.0, r = 10.0, l = 0.0, ron = 1.0E-3, roff = 1.0E8;
  double vf() const { return 0.6 * vm; }
};
void Build(const Gap& g, double dt, bool interpolate) {
  NET_SETUP({.nodes = 2, .branches = 4, .delt = dt, .storage = 40});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0E-3, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .R = g.r, .L = g.l});
  NET_BRANCH(1, {.from = 2, .to = 0, .sw = true});
  DeviceTest::Interpolate(interpolate);
  EXTRAPOLATE(1) = LTRUE;
  MODEL_INIT({});
}
void Step(const Gap& g) {
  MODEL_STEP([&] {
    PVSRC1(1, 1, 0.0, LTRUE, g.vm, W, 0.0);
    SPARKGAP(1, 3, g.ron, g.roff, -g.vf());
  });
}
void Steps(const Gap& g, double until) {
  while (TIME < until) Step(g);
}

// On R: fires where |v| reaches 0.6 vm, (k pi + asin 0.6) / w, goes out at
// the current zero k pi / w, both inside the step.
TEST_F(SparkGapTest, FiresAndGoesOutInsideTheStepOnR) {
  const Gap g;
  Build(g, 50.0E-6, true);
  Step(g);  // registered, open
  WatchSwitches({3});
  Steps(g, 2.0 / 60.0);
  ASSERT_EQ(WATCH.changes.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    const SwitchChange& c = WATCH.changes[k];
    const double half = static_cast<double>(k / 2);
    const double want = c.opened ? (half + 1.0) * PI / W : (half * PI + std::asin(0.6)) / W;
    EXPECT_EQ(c.opened, k % 2 == 1) << k;
    EXPECT_NEAR(c.at, want, 0.01 * DELT) << k;
  }
}

// On R-L the current after a firing at t1 starts as that of a closing half
// a step earlier (the trapezoidal companion takes the closing's voltage
// step as spread over the step before the instant); the gap goes out at
// its zero, with an error that falls fourfold with each halving of the
// step. The voltage after the zero stays below the firing voltage.
TEST_F(SparkGapTest, GoesOutAtTheCurrentZeroOnRL) {
  Gap g;
  g.l = 0.01;
  const double rt = 1.0E-3 + g.r + g.ron;
  const double z = std::hypot(rt, W * g.l), phi = std::atan2(W * g.l, rt), tau = g.l / rt;
  const double t1 = std::asin(0.6) / W;
  std::vector<double> errors;
  for (double dt : {100.0E-6, 50.0E-6, 25.0E-6}) {
    SCOPED_TRACE(dt);
    ENGINE_RESET();
    Build(g, dt, true);
    Step(g);
    WatchSwitches({3});
    Steps(g, 0.5 / 60.0 + 2.0E-3);
    ASSERT_GE(WATCH.changes.size(), 2u);
    EXPECT_NEAR(WATCH.changes[0].at, t1, 0.01 * dt);
    const double t0 = t1 - 0.5 * dt;
    auto i = [&](double t) {
      return g.vm / z * (std::sin(W * t - phi) - std::sin(W * t0 - phi) * std::exp(-(t - t0) / tau));
    };
    double a = PI / W, b = (PI + phi + 0.5) / W;
    for (int k = 0; k < 200; ++k) {
      const double m = 0.5 * (a + b);
      (i(m) > 0.0 ? a : b) = m;
    }
    ASSERT_TRUE(WATCH.changes[1].opened);
    errors.push_back(std::fabs(WATCH.changes[1].at - a));
    EXPECT_LT(errors.back(), 0.01 * dt);
    // Out with the voltage below the firing voltage, it fires again only
    // where the source reaches -0.6 vm.
    EXPECT_LT(std::fabs(std::sin(W * a)), 0.6);
    ASSERT_EQ(WATCH.changes.size(), 3u);
    EXPECT_NEAR(WATCH.changes[2].at, t1 + PI / W, 0.01 * dt);
  }
  for (std::size_t k = 1; k < errors.size(); ++k) {
    EXPECT_GT(errors[k - 1] / errors[k], 3.0) << k;
    EXPECT_LT(errors[k - 1] / errors[k], 5.5) << k;
  }
}

// Without interpolation the gap acts on the last solution at the step's
// start: it closes for the step after the first step end beyond each
// firing crossing, and opens for the step after the first step end at
// which its current has changed sign.
TEST_F(SparkGapTest, SwitchesAtTheStepsWithoutInterpolation) {
  const Gap g;
  const double dt = 50.0E-6;
  Build(g, dt, false);
  std::vector<int> closed;
  for (int n = 0; n < 700; ++n) {
    Step(g);
    closed.push_back(LTEST(OPENBR(3, 1)) ? 0 : 1);
  }
  // The same from the grid values of the source: |v| > vf while open, the
  // sign of the current (of the source) while closed.
  std::vector<int> want;
  int state = 0;
  double previous = 0.0;
  for (std::size_t n = 0; n < closed.size(); ++n) {
    const double v = n == 0 ? 0.0 : g.vm * std::sin(W * (n - 1) * dt);
    if (state == 0 && std::fabs(v) > g.vf()) state = 1;
    else if (state == 1 && v * previous <= 0.0) state = 0;
    previous = v;
    want.push_back(state);
  }
  EXPECT_EQ(closed, want);
  EXPECT_GT(std::count(closed.begin(), closed.end(), 1), 100);
}

// The rules at their thresholds, on prepared branch values at the call.
TEST_F(SparkGapTest, Thresholds) {
  struct Case {
    const char* what;
    bool interpolate, closed;
    double v, i, previous;  // branch voltage, current, the current of the last call
    bool closed_after;
    int32_t code;
    double value;
  };
  const double vf = 6.0;
  const Case cases[] = {
      {"open, |v| at vf", false, false, -6.0, 0.0, 0.0, false, 6, 0.0},
      {"open, |v| beyond vf", false, false, -6.000001, 0.0, 0.0, true, 6, 0.0},
      {"conducting, current 0", false, true, 0.0, 0.0, 1.0, false, 6, 0.0},
      {"conducting, same sign", false, true, 0.0, -1.0, -2.0, true, 6, 0.0},
      {"conducting, sign changed", false, true, 0.0, -1.0, 2.0, false, 6, 0.0},
      {"interpolating, open: fires above vf", true, false, 9.0, 0.0, 0.0, false, 4, vf},
      {"interpolating, conducting: goes out at the zero", true, true, 0.0, 0.0, 1.0, true, 2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    NET_SETUP({.nodes = 1, .branches = 2, .storage = 10});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 0, .sw = true});
    Interpolate(c.interpolate);
    MODEL_INIT({});
    MODEL_STEP([&] { SPARKGAP(1, 2, 0.01, 1.0E6, vf); });
    if (c.closed) SWBR_ON(1, 2, 6, 0.0);
    STORF(1) = c.previous;
    bool closed = false;
    MODEL_STEP([&] {
      VNODE(1, 1) = c.v;
      CBR(2, 1) = c.i;
      SWBRDAT1(2, 1) = 0.3;
      SPARKGAP(1, 2, 0.01, 1.0E6, vf);
      closed = !LTEST(OPENBR(2, 1));
      EXPECT_EQ(IORV(2, 1), c.code);
      EXPECT_EQ(ISWFORCE(2, 1), c.value);
      EXPECT_EQ(SWBRDAT1(2, 1), 1.5);
      EXPECT_EQ(BRANCH_R(2, 1), 1.0E6);
      EXPECT_EQ(STORF(1), c.i);
      EXPECT_EQ(NSTORF, 2);
    });
    EXPECT_EQ(closed, c.closed_after);
  }
  // The registration checks the signed branch number.
  ENGINE_RESET();
  NET_SETUP({.nodes = 1, .branches = 2, .storage = 10});
  NET_BRANCH(1, {.from = 1, .to = 0, .sw = true});
  MODEL_INIT({});
  EXPECT_EQ(ExitStatus([] { MODEL_STEP([] { SPARKGAP(1, -1, 0.01, 1.0E6, 1.0); }); }), 0);
  EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine("SPARKGAP")));
}

}  // namespace
}  // namespace kavro::test
