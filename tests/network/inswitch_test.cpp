// Switching inside the step, through whole steps of the network solution:
// a breaker opening at the current zero of an R-L circuit, a timed closing
// onto R-L, a diode in a half-wave rectifier on R-L, each against its closed
// form; and the bound on the solutions of one step.
#include <cmath>
#include <string>
#include <vector>

#include "net_test.h"
#include "support/valve_fixture.h"

namespace kavro::test {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double W50 = 2.0 * PI * 50.0;

// The first zero of f after t0 (f changes sign once within [t0, t0 + span]
// sampled by 1 us).
template <class F>
double FirstZero(F f, double t0) {
  const double s0 = f(t0) > 0.0 ? 1.0 : -1.0;
  double b = t0;
  while (f(b) * s0 > 0.0) b += 1.0E-6;
  double a = b - 1.0E-6;
  for (int k = 0; k < 200; ++k) {
    const double m = 0.5 * (a + b);
    (f(m) * s0 > 0.0 ? a : b) = m;
  }
  return 0.5 * (a + b);
}

// The instant at which switch b last changed state, as the solution passes
// see it (TPREV is the switching instant in the pass that applies it).
std::vector<double> CHANGES;
int32_t WATCHED = 0;
int32_t LAST_STATE = 0;
int PASSES = 0;
double FOUND = 1.5;  // the earliest event fraction of the switch in a pass
void Watcher(const SOLCTX& ctx, double, double, bool) {
  ++PASSES;
  if (SWBRDAT1(WATCHED, ctx.ISUB) < FOUND) FOUND = SWBRDAT1(WATCHED, ctx.ISUB);
  if (OPENBR(WATCHED, ctx.ISUB) != LAST_STATE) {
    LAST_STATE = OPENBR(WATCHED, ctx.ISUB);
    CHANGES.push_back(TPREV);
  }
}
void WatchSwitch(int32_t b) {
  WATCHED = b;
  LAST_STATE = OPENBR(b, 1);
  CHANGES.clear();
  PASSES = 0;
  FOUND = 1.5;
  NETSOLVE_STATE.PASSHOOK = Watcher;
}

class InStepTest : public NetTest {};

// 100 V at 50 Hz behind 1 ohm, 2 ohm and 10 mH, a breaker to ground closed
// from the start and tripped at 12.3 ms to open at the next current zero.
struct ZeroResult {
  double opened;    // the instant the breaker opened
  double analytic;  // the current zero of the closed form
};
ZeroResult OpenAtCurrentZero(double dt, bool check_grid, double Ron = 1.0E-4) {
  const double Em = 100.0, Rs = 1.0, R = 2.0, L = 0.01, trip = 0.0123;
  NET_SETUP({.nodes = 2, .branches = 4, .delt = dt});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = Rs, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .R = R, .L = L});
  NET_BRANCH(1, {.from = 2, .to = 0, .sw = true});
  NetTest::Options(true, false);
  WatchSwitch(3);
  const int steps = static_cast<int>(std::lround(0.02 / dt));
  for (int k = 0; k <= steps; ++k) {
    const size_t before = CHANGES.size();
    NET_STEP([&] {
      if (LTEST(FIRSTSTEP)) {
        SWBR_SETUP(1, 3, Ron, 1.0E8, 0.0, 0.0, "BREAKER");
        SWBR_ON(1, 3, 6, 0.0);
        LAST_STATE = OPENBR(3, 1);
      }
      EBR(1, 1) = Em * std::sin(W50 * TIME);
      if (TIME >= trip && IORV(3, 1) == 6 && !LTEST(OPENBR(3, 1))) {
        IORV(3, 1) = CBR(3, 1) > 0.0 ? -13 : 13;  // waiting for the zero
        ISWFORCE(3, 1) = 0.0;
      }
    });
    if (!check_grid) continue;
    // Whatever happened inside the step, the solution ends at its end.
    EXPECT_DOUBLE_EQ(TPREV, TIME) << k;
    if (CHANGES.size() > before) {
      // The step in which it opened: the open circuit at the step's end,
      // the node at the source's voltage.
      EXPECT_NEAR(VNODE(1, 1), Em * std::sin(W50 * TIME), 1e-3);
      EXPECT_NEAR(CBR(3, 1), 0.0, 1e-5);
    }
  }
  const double Rt = Rs + R + Ron, Z = std::hypot(Rt, W50 * L), phi = std::atan2(W50 * L, Rt);
  auto i = [&](double t) {
    return Em / Z * (std::sin(W50 * t - phi) + std::sin(phi) * std::exp(-t * Rt / L));
  };
  EXPECT_EQ(CHANGES.size(), 1u);  // opened once
  return {CHANGES.empty() ? 0.0 : CHANGES.back(), FirstZero(i, trip)};
}

TEST_F(InStepTest, BreakerOpensAtTheCurrentZero) {
  std::vector<double> errors;
  for (double dt : {100.0E-6, 50.0E-6, 25.0E-6}) {
    ENGINE_RESET();
    const ZeroResult r = OpenAtCurrentZero(dt, dt == 50.0E-6);
    errors.push_back(std::fabs(r.opened - r.analytic));
    // Inside a step, not at its boundary.
    const double within = r.opened / dt - std::floor(r.opened / dt);
    EXPECT_GT(within, 1.0E-3) << dt;
    EXPECT_LT(within, 1.0 - 1.0E-3) << dt;
    EXPECT_LT(errors.back(), 0.01 * dt) << dt;
  }
  // Second order: the error falls about fourfold with each halving.
  for (std::size_t k = 1; k < errors.size(); ++k) {
    EXPECT_GT(errors[k - 1] / errors[k], 3.0) << k;
    EXPECT_LT(errors[k - 1] / errors[k], 5.5) << k;
  }
  // An ideal breaker (no on-resistance): its current comes from the balance
  // at its node, and it opens at the same zero.
  ENGINE_RESET();
  const ZeroResult r = OpenAtCurrentZero(50.0E-6, false, 0.0);
  EXPECT_EQ(IDEALSS(1), LTRUE);
  EXPECT_LT(std::fabs(r.opened - r.analytic), 0.01 * 50.0E-6);
  EXPECT_NEAR(r.opened, r.analytic + errors[1], 0.05 * errors[1]);
}

// 100 V behind 1 ohm, a switch closed at a given instant inside a step
// onto 9 ohm and 10 mH. The closing is applied at its instant; the
// trapezoidal re-solution at that instant takes the voltage step across the
// inductance as rising over the step before it, as a closing at a step
// boundary does, so the current is that of a closing half a step earlier
// (to second order), whatever the instant's place in the step.
struct ClosingResult {
  double applied;   // TPREV when the switch closed
  double fraction;  // the event fraction the search found
  double error;     // max |i - closed form| after the closing
  double error_at_instant;  // the same against a closing at the instant itself
};
ClosingResult CloseAt(double dt, double within) {
  const double E = 100.0, Rs = 1.0, R = 9.0, L = 0.01, Ron = 1.0E-4;
  NET_SETUP({.nodes = 2, .branches = 4, .delt = dt});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = Rs, .E = E, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = R, .L = L});
  NetTest::Options(true, false);
  const int k0 = static_cast<int>(std::lround(2.0E-3 / dt));
  const double tc = (k0 + within) * dt;
  const double Rt = Rs + R + Ron, tau = L / Rt;
  WatchSwitch(2);
  ClosingResult r{0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k <= static_cast<int>(std::lround(6.0E-3 / dt)); ++k) {
    NET_STEP([&] {
      if (LTEST(FIRSTSTEP)) {
        SWBR_SETUP(1, 2, Ron, 1.0E9, 0.0, 0.0, "TIMED");
        LAST_STATE = OPENBR(2, 1);
        IORV(2, 1) = 8;  // a timed breaker naming its closing instant
        ISWFORCE(2, 1) = tc;
      }
    });
    EXPECT_DOUBLE_EQ(TPREV, TIME) << k;
    if (TIME <= tc) {
      EXPECT_NEAR(CBR(3, 1), 0.0, 1e-6) << k;
      continue;
    }
    const double i = CBR(3, 1);
    r.error = std::max(r.error,
                       std::fabs(i - E / Rt * (1.0 - std::exp(-(TIME - tc + 0.5 * dt) / tau))));
    r.error_at_instant =
        std::max(r.error_at_instant, std::fabs(i - E / Rt * (1.0 - std::exp(-(TIME - tc) / tau))));
  }
  EXPECT_EQ(CHANGES.size(), 1u);
  r.applied = CHANGES.empty() ? 0.0 : CHANGES[0];
  r.fraction = FOUND;
  return r;
}

TEST_F(InStepTest, TimedClosingOntoRL) {
  const double dt = 50.0E-6;
  std::vector<double> errors;
  for (double within : {0.3, 0.7}) {
    ENGINE_RESET();
    const ClosingResult r = CloseAt(dt, within);
    const int k0 = static_cast<int>(std::lround(2.0E-3 / dt));
    EXPECT_NEAR(r.applied, (k0 + within) * dt, 1e-15) << within;
    EXPECT_NEAR(r.fraction, within, 1e-9) << within;
    // Within 0.1 % of E / R of the closed form; against the closed form of
    // a closing at the instant itself the current is off by 2 % and more.
    EXPECT_LT(r.error, 1.0E-2) << within;
    EXPECT_GT(r.error_at_instant, 0.2) << within;
    errors.push_back(r.error);
  }
  ENGINE_RESET();
  const ClosingResult half = CloseAt(dt / 2, 0.3);
  EXPECT_GT(errors[0] / half.error, 3.0);
  EXPECT_LT(errors[0] / half.error, 5.5);
}

// 100 V at 50 Hz through a diode into 5 ohm and 20 mH: the diode conducts
// from the voltage zero to the extinction angle b of the half-wave R-L
// rectifier, sin(b - phi) + sin(phi) exp(-b / tan(phi)) = 0, and turns off
// at the interpolated current zero. Chatter removal takes out the
// trapezoidal rule's oscillation of the inductance's voltage after the
// current stops, which would turn the diode on again.
TEST_F(InStepTest, HalfWaveRectifierOnRL) {
  const double Em = 100.0, Rs = 0.5, R = 4.5, L = 0.02, dt = 50.0E-6;
  NET_SETUP({.nodes = 2, .branches = 4, .delt = dt, .storage = 40});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = Rs, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = R, .L = L});
  Options(true, true);
  FixtureValve diode = VALVE_AT(1, 2, 0);
  diode.ron = 1.0E-6;
  diode.roff = 1.0E8;
  const double Rt = Rs + R + diode.ron, phi = std::atan2(W50 * L, Rt);
  auto g = [&](double b) { return std::sin(b - phi) + std::sin(phi) * std::exp(-b / std::tan(phi)); };
  const double beta = FirstZero(g, PI);
  const double period = 0.02;
  std::vector<double> ons, offs;
  for (int k = 0; k < static_cast<int>(std::lround(2.0 * period / dt)); ++k) {
    if (k == 1) WatchSwitch(2);
    NET_STEP([&] {
      EBR(1, 1) = Em * std::sin(W50 * TIME);
      VALVE_STEP(diode);
    });
    if (k >= 1 && !CHANGES.empty()) {
      // Each change recorded by the valve at the instant it happened.
      (LTEST(OPENBR(2, 1)) ? offs : ons).push_back(CHANGES.back());
      EXPECT_EQ(CHANGES.back(), LTEST(OPENBR(2, 1)) ? VALVE_OFF_TIME(diode) : VALVE_ON_TIME(diode));
      CHANGES.clear();
    }
    // No current backwards through the diode but its leakage.
    EXPECT_GT(CBR(3, 1), -2.0E-6) << k;
  }
  ASSERT_EQ(ons.size(), 2u);
  ASSERT_EQ(offs.size(), 2u);
  EXPECT_NEAR(ons[0], 0.0, 1e-4 * dt);
  EXPECT_NEAR(ons[1], period, 1e-3 * dt);
  // The extinction angle is about 233 degrees here (phi = 51.5 degrees).
  EXPECT_NEAR(beta * 180.0 / PI, 233.2, 0.1);
  EXPECT_NEAR(offs[0], beta / W50, 0.01 * dt);
  EXPECT_NEAR(offs[1] - ons[1], beta / W50, 0.01 * dt);
  const double within = offs[0] / dt - std::floor(offs[0] / dt);
  EXPECT_GT(within, 1.0E-3);
  EXPECT_LT(within, 1.0 - 1.0E-3);
}

// An arrester whose series voltage changes sign with its branch voltage
// steps down, down, up, up, ... at one instant for ever: its reversal count
// starts again at every second change. The step ends after the bound on its
// solutions with a component message, and the step after it runs as usual.
TEST_F(InStepTest, SolutionsOfAStepAreBounded) {
  NET_SETUP({.nodes = 1, .branches = 2, .storage = 40});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 0.9, .E = 90.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .sw = true});
  NET_ARRESTER(1, 2, 0, 1, {.g = {1000.0, 700.0}, .e = {-25.0, -15.0}, .v = {0.0, 20.0, 1e9}});
  ISWFORCE(2, 1) = 1.0;
  GSWON(2, 1) = GEQ(2, 1) = GEQD(2, 1) = 700.0;
  VNODE(1, 1) = 70.0;
  Options(true, false);
  WatchSwitch(2);
  NET_STEP();
  EXPECT_GE(PASSES, 1000);
  EXPECT_LT(PASSES, 1010);
  EXPECT_DOUBLE_EQ(TPREV, TIME);
  EXPECT_EQ(Console(),
            " Network solution: 1000 solutions of subsystem 1 in the step at time 0.0 s; no "
            "further switching is located in this step[ 0 : 0 ]\n");
  // The arrester went on switching until the bound: no reversal count
  // stopped it.
  EXPECT_EQ(NETIW12(2), LFALSE);
  ClearConsole();
  NET_STEP();
  EXPECT_DOUBLE_EQ(TPREV, TIME);
}

}  // namespace
}  // namespace kavro::test
