// Lags, integrators and PI blocks against the closed forms of their
// continuous blocks, each against a second route through the library, and
// at a lower rate against the block stepped at the longer step.
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using LagTest = ControlTest;

// A held input step of size 1 from rest: the exact lags are at the value
// of the continuous step response k steps after the step (the output of
// the step's own call counts as the first), the lag with a derivative and
// the lead-lag alike.
TEST_F(LagTest, ExactLagsFollowTheContinuousStepResponse) {
  const double G = 2.5, T = 0.01, Ta = 0.004;
  struct Form {
    const char* name;
    std::function<double(double x)> call;
    std::function<double(double t)> response;
  };
  const double Ts = 4.0 * 50.0E-6;  // within 5 DELT: REAL_POLE's exact form
  const Form forms[] = {
      {"LAG_EXP", [&](double x) { return LAG_EXP(G, T, x, 0.0, 0, 1); },
       [&](double t) { return G * (1.0 - std::exp(-t / T)); }},
      {"LAG_BLOCK", [&](double x) { return LAG_BLOCK(0, 1, 0, G, T, x, 0.0, 0.0, 0.0); },
       [&](double t) { return G * (1.0 - std::exp(-t / T)); }},
      {"LAG_EXP short", [&](double x) { return LAG_EXP(G, Ts, x, 0.0, 0, 1); },
       [&](double t) { return G * (1.0 - std::exp(-t / Ts)); }},
      {"LAG_BLOCK short", [&](double x) { return LAG_BLOCK(0, 1, 0, G, Ts, x, 0.0, 0.0, 0.0); },
       [&](double t) { return G * (1.0 - std::exp(-t / Ts)); }},
      {"REAL_POLE", [&](double x) { return REAL_POLE(G, Ts, x); },
       [&](double t) { return G * (1.0 - std::exp(-t / Ts)); }},
      {"WASHOUT_BLK", [&](double x) { return WASHOUT_BLK(0, 1, 0, G, T, x, 0.0, 0.0, 0.0); },
       [&](double t) { return G * std::exp(-t / T); }},
      {"LEADLAG_BLK", [&](double x) { return LEADLAG_BLK(0, 1, 0, Ta, T, G, x, 0.0, 0.0, 0.0); },
       [&](double t) { return G * (1.0 + (Ta / T - 1.0) * std::exp(-t / T)); }},
      {"DIFF_LAG", [&](double x) { return DIFF_LAG(G, T, x, 0.0, 0, 1); },
       [&](double t) { return G / T * std::exp(-t / T); }},
      {"LEADLAG_EXP", [&](double x) { return LEADLAG_EXP(Ta, T, G, x, 0.0, 0, 1); },
       [&](double t) { return G * (1.0 + (Ta / T - 1.0) * std::exp(-t / T)); }},
  };
  for (const Form& f : forms) {
    Bench();
    const int32_t start = 20;
    const std::vector<double> y = Run(400, [&] { return f.call(NSTEP >= start ? 1.0 : 0.0); });
    for (int32_t n = 0; n < start; ++n) ASSERT_EQ(y[n], 0.0) << f.name;
    for (int32_t k = 1; k <= 400 - start; ++k)
      ASSERT_NEAR(y[start + k - 1], f.response(k * DELT), 1.0e-12 * std::fabs(G / T) + 1.0e-13)
          << f.name << " k = " << k;
  }
}

TEST_F(LagTest, LagWithoutTimeConstantPassesTheInput) {
  Bench();
  const std::vector<double> y = Run(5, [] { return LAG_EXP(3.0, 0.0, NSTEP + 1.0, 0.0, 0, 1); });
  EXPECT_EQ(y, (std::vector<double>{3, 6, 9, 12, 15}));
}

// The trapezoidal lag is the bilinear difference equation of 1/(1 + sT):
// from rest a unit step (the input before it 0) gives 1 - a^n (1 + a)/2
// with a = (T - DELT/2)/(T + DELT/2). Its limits hold the output, the lower
// one winning when they cross.
TEST_F(LagTest, TrapezoidalLagIsTheBilinearDifferenceEquation) {
  Bench();
  const double T = 2.0e-3;
  const double a = (T - 0.5 * DELT) / (T + 0.5 * DELT);
  const std::vector<double> y = Run(300, [&] { return LAG_LIMITED(1.0, T, -5.0, 5.0); });
  for (int32_t n = 0; n < 300; ++n)
    ASSERT_NEAR(y[n], 1.0 - std::pow(a, n) * (1.0 + a) * 0.5, 1.0e-13) << n;

  Bench();
  const std::vector<double> held = Run(100, [&] { return LAG_LIMITED(1.0, T, -5.0, 0.4); });
  EXPECT_EQ(held.back(), 0.4);
  EXPECT_NEAR(held[0], (1.0 - a) * 0.5, 1.0e-15);
  Bench();
  const std::vector<double> crossed = Run(3, [&] { return LAG_LIMITED(1.0, T, 0.7, 0.2); });
  EXPECT_EQ(crossed, (std::vector<double>{0.7, 0.7, 0.7}));
}

// INTEGRATOR and INTEG_LIM (reset on the first step to the same start)
// integrate a sine into both limits alike; at a limit the stored value is
// the limited one, so each leaves the limit on the first step whose
// increment turns back.
TEST_F(LagTest, IntegratorsAgreeAndDoNotWindUp) {
  Bench();
  const double y0 = 0.1, lo = -0.3, hi = 0.35, T = 0.002;
  int32_t at_hi = 0, left_hi = -1;
  double xprev = 0.0, yprev = 0.0;
  for (int32_t n = 0; n < 2000; ++n)
    BENCH_STEP([&] {
      const double x = std::sin(2.0 * PI * 25.0 * TIME);
      const double a = INTEGRATOR(y0, lo, hi, T, x);
      const double b = INTEG_LIM(y0, lo, hi, T, x, LTEST(FIRSTSTEP) ? 1 : 0, 1);
      ASSERT_NEAR(a, b, 1.0e-13) << n;
      if (yprev == hi && at_hi > 0 && left_hi < 0 && a < hi) {
        left_hi = n;
        // The first step with a negative increment.
        EXPECT_LT(x + xprev, 0.0);
        EXPECT_NEAR(a, hi + 0.5 * DELT / T * (x + xprev), 1.0e-15);
      }
      if (a == hi) {
        ++at_hi;
        if (left_hi < 0 && n > 0) {
          EXPECT_GE(x + xprev, 0.0) << "held while the increment is not negative";
        }
      }
      xprev = x;
      yprev = a;
    });
  EXPECT_GT(at_hi, 50);
  EXPECT_GT(left_hi, 0);
  // A constant input integrates to a straight line; with lo > hi both give lo.
  Bench();
  const std::vector<double> ramp = Run(10, [] { return INTEGRATOR(0.0, -9.0, 9.0, 0.5, 2.0); });
  for (int32_t n = 0; n < 10; ++n)
    EXPECT_NEAR(ramp[n], 2.0 * n * DELT / 0.5, 1.0e-15);
  Bench();
  EXPECT_EQ(Run(2, [] { return INTEGRATOR(0.0, 1.0, -1.0, 0.5, 2.0); }).back(), 1.0);
  Bench();
  EXPECT_EQ(Run(2, [] { return INTEG_LIM(0.0, 1.0, -1.0, 0.5, 2.0, 0, 1); }).back(), 1.0);
}

// Computing every third step (from the third on, so that every
// computation spans three steps), a block equals at its computing steps
// the same block stepped at 3 DELT every step, fed the same inputs; between
// them it holds.
TEST_F(LagTest, EveryThirdStepEqualsTheBlockAtThreeSteps) {
  struct Form {
    const char* name;
    std::function<double(double x, int32_t compute)> call;
  };
  const Form forms[] = {
      {"LAG_EXP", [](double x, int32_t c) { return LAG_EXP(1.5, 0.004, x, 0.0, 0, c); }},
      {"DIFF_LAG", [](double x, int32_t c) { return DIFF_LAG(1.5, 0.004, x, 0.0, 0, c); }},
      {"LEADLAG_EXP",
       [](double x, int32_t c) { return LEADLAG_EXP(0.002, 0.004, 1.5, x, 0.0, 0, c); }},
      {"INTEG_LIM", [](double x, int32_t c) { return INTEG_LIM(0.0, -0.2, 0.2, 0.004, x, 0, c); }},
      {"PI_LIM", [](double x, int32_t c) { return PI_LIM(0.5, 0.004, -0.3, 0.3, 0.0, x, 0, c); }},
      {"LAG_BLOCK", [](double x, int32_t c) { return LAG_BLOCK(0, c, 1, 1.5, 0.004, x, 0.0, -1.0, 0.9); }},
      {"WASHOUT_BLK", [](double x, int32_t c) { return WASHOUT_BLK(0, c, 0, 1.5, 0.004, x, 0.0, 0.0, 0.0); }},
      {"LEADLAG_BLK",
       [](double x, int32_t c) { return LEADLAG_BLK(0, c, 0, 0.002, 0.004, 1.5, x, 0.0, 0.0, 0.0); }},
  };
  // The input of the m-th computation.
  auto input = [](int32_t m) { return std::sin(2.0 * PI * 40.0 * m * 3.0 * DT_BINARY) + 0.3; };
  for (const Form& f : forms) {
    Bench(3.0 * DT_BINARY);
    const std::vector<double> slow = Run(300, [&] { return f.call(input(NSTEP), 1); });
    Bench(DT_BINARY);
    double held = 0.0;
    const std::vector<double> fast = Run(900, [&] {
      const bool on = NSTEP % 3 == 2;
      const double y = f.call(input(NSTEP / 3), on ? 1 : 0);
      if (!on && NSTEP > 0) {  // the first step may start the block
        EXPECT_EQ(y, held) << f.name;
      }
      held = y;
      return y;
    });
    for (int32_t n = 0; n < 300; ++n)
      ASSERT_DOUBLE_EQ(fast[3 * n + 2], slow[n]) << f.name << " " << n;
    // The coefficients were designed for the multiple 3 and kept.
    EXPECT_EQ(NEXC > 0 ? STOR(7) : STORI(2), 3.0) << f.name;
  }
}

// With the compute flag off a reset takes the reset value and the input;
// the lead-lag's reset on a computing call takes the input that matches
// the reset output.
TEST_F(LagTest, ResetsWithAndWithoutComputing) {
  Bench();
  std::vector<double> y;
  BENCH_STEP([&] { y.push_back(LAG_EXP(2.0, 0.01, 1.0, 0.0, 0, 1)); });
  BENCH_STEP([&] { y.push_back(LAG_EXP(2.0, 0.01, 1.0, 0.75, 1, 0)); });
  EXPECT_EQ(y[1], 0.75);
  EXPECT_EQ(STOR(1), 1.0);
  BENCH_STEP([&] { y.push_back(LAG_EXP(2.0, 0.01, 1.0, 0.0, 0, 0)); });
  EXPECT_EQ(y[2], 0.75);
  Bench();
  BENCH_STEP([] { EXPECT_EQ(LEADLAG_EXP(0.001, 0.01, 4.0, 1.0, 2.0, 1, 1), 2.0); });
  EXPECT_EQ(STOR(1), 0.5);  // the input of a steady output 2 at gain 4
  Bench();
  BENCH_STEP([] { EXPECT_EQ(LEADLAG_EXP(0.001, 0.01, 1.0e-12, 1.0, 2.0, 1, 1), 2.0); });
  EXPECT_EQ(STOR(1), 0.0);
}

// Two routes through the library: PI_CONTROL and PI_LIM reset on the
// first step to Kp x + I0, into and out of both limits; LAG_BLOCK, which
// starts at its input, and LAG_EXP reset to G x on the first step.
TEST_F(LagTest, TwoRoutesAgree) {
  Bench();
  const double Kp = 0.4, Ti = 0.003, lo = -0.5, hi = 0.6, I0 = 0.2, G = 1.7, T = 0.004;
  int32_t limited = 0;
  for (int32_t n = 0; n < 3000; ++n)
    BENCH_STEP([&] {
      const double x = std::sin(2.0 * PI * 30.0 * TIME) + 0.2 * std::sin(2.0 * PI * 170.0 * TIME);
      const bool first = LTEST(FIRSTSTEP);
      const double a = PI_CONTROL(Kp, Ti, lo, hi, I0, x);
      const double b = PI_LIM(Kp, Ti, lo, hi, Kp * x + I0, x, first ? 1 : 0, 1);
      ASSERT_NEAR(a, b, 1.0e-13) << n;
      limited += a == hi || a == lo;
      const double c = LAG_BLOCK(0, 1, 0, G, T, x, 0.0, 0.0, 0.0);
      const double d = LAG_EXP(G, T, x, G * x, first ? 1 : 0, 1);
      ASSERT_NEAR(c, d, 1.0e-13) << n;
    });
  EXPECT_GT(limited, 100);
}

// PI_LIM: a reset whose integral (reset value less Kp x) lies within the
// limits outputs the reset value; the integral winds no further than the
// limit, so the output leaves it on the first step the input turns back.
TEST_F(LagTest, PiLimResetAndLimits) {
  Bench();
  EXPECT_DOUBLE_EQ(Run(1, [] { return PI_LIM(2.0, 0.01, -1.0, 1.0, 0.5, 0.1, 1, 1); })[0], 0.5);
  Bench();
  EXPECT_EQ(Run(1, [] { return PI_LIM(2.0, 0.01, -1.0, 1.0, 3.0, 0.1, 1, 1); })[0], 1.0);
  Bench();
  std::vector<double> y;
  for (int32_t n = 0; n < 60; ++n)
    BENCH_STEP([&] { y.push_back(PI_LIM(0.0, 1.0e-3, -1.0, 0.25, 0.0, n < 40 ? 1.0 : -1.0, 0, 1)); });
  EXPECT_EQ(y[39], 0.25);
  EXPECT_NEAR(y[40], 0.25 + 0.5 * DELT / 1.0e-3 * (1.0 - 1.0), 1.0e-15);  // the trapezoid of +1, -1
  EXPECT_NEAR(y[41], 0.25 - DELT / 1.0e-3, 1.0e-15);
  // Not computing, a reset holds the integral at the reset value less Kp x.
  Bench();
  BENCH_STEP([] { EXPECT_EQ(PI_LIM(2.0, 0.01, -1.0, 1.0, 0.7, 0.1, 1, 0), 0.7); });
  EXPECT_DOUBLE_EQ(STOR(2), 0.7 - 0.0);  // P of a call that did not compute is the stored 0
}

// The STORF blocks: G = 0 gives 0 on every call; the limit flag holds the
// output within the limits (the state within them over G); a first step
// that does not compute starts the lag at G x, the washout at 0.
TEST_F(LagTest, BlockGainLimitsAndStart) {
  Bench();
  for (double y : Run(20, [] { return LAG_BLOCK(0, 1, 1, 0.0, 0.01, 5.0 + NSTEP, 1.0, -1.0, 1.0); }))
    EXPECT_EQ(y, 0.0);
  Bench();
  const std::vector<double> held = Run(400, [] { return LAG_BLOCK(0, 1, 1, 2.0, 0.002, 1.0, 0.0, -1.0, 1.5); });
  EXPECT_EQ(held.front(), 1.5);
  EXPECT_EQ(held.back(), 1.5);
  Bench();
  std::vector<double> start;
  for (int32_t n = 0; n < 4; ++n)
    BENCH_STEP([&] {
      start.push_back(LAG_BLOCK(0, 0, 0, 2.0, 0.002, 3.0, 0.0, 0.0, 0.0));
      start.push_back(WASHOUT_BLK(0, n == 3, 0, 2.0, 0.002, 3.0, 0.0, 0.0, 0.0));
    });
  EXPECT_EQ(start[0], 6.0);
  EXPECT_EQ(start[6], 6.0);
  EXPECT_EQ(start[1], 0.0);
  EXPECT_EQ(start[7], 0.0) << "the washout of a constant input stays 0";
}

// The coefficients are designed again only when the time constant or the
// step multiple changes, and on the first step of a run (also one started
// from a snapshot): a coefficient planted in its slot is used as long as
// neither moves.
TEST_F(LagTest, CoefficientsAreDesignedOnlyWhenTheirInputsChange) {
  Bench();
  const double T = 0.01;
  double a = 0.0, b = 0.0;
  auto step = [&](double t) {
    BENCH_STEP([&] {
      a = LAG_EXP(1.0, t, 1.0, 0.0, 0, 1);
      b = LAG_BLOCK(0, 1, 0, 1.0, t, 1.0, 0.0, 0.0, 0.0);
    });
  };
  step(T);
  step(T);
  EXPECT_DOUBLE_EQ(STOR(4), std::exp(-DELT / T));
  EXPECT_DOUBLE_EQ(STORF(4), std::exp(-DELT / T));
  STOR(4) = 0.25;
  STORF(4) = 0.25;
  const double ya = STOR(2), yb = STORF(5);
  step(T);
  EXPECT_DOUBLE_EQ(a, 0.25 * ya + 0.75);
  EXPECT_DOUBLE_EQ(b, 0.25 * yb + 0.75);
  step(2.0 * T);  // a new time constant: designed again
  EXPECT_DOUBLE_EQ(STOR(4), std::exp(-DELT / (2.0 * T)));
  EXPECT_DOUBLE_EQ(STORF(4), std::exp(-DELT / (2.0 * T)));
  STOR(4) = 0.25;
  STORF(4) = 0.25;
  BENCH_RESTART();
  step(2.0 * T);  // the first step of a run: designed again
  EXPECT_DOUBLE_EQ(STOR(4), std::exp(-DELT / (2.0 * T)));
  EXPECT_DOUBLE_EQ(STORF(4), std::exp(-DELT / (2.0 * T)));
}

}  // namespace
}  // namespace kavro::test
