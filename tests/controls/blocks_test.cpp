// The small continuous blocks against the closed forms of the blocks they
// discretise, and the discrete ones against their defining sequences.
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using BlockTest = ControlTest;

// Amplitude of the steady response of `block` to sin(w t), over the last
// cycle of a run of `cycles` cycles.
double Amplitude(double w, int32_t cycles, const std::function<double(double)>& block) {
  const int32_t per = static_cast<int32_t>(std::lround(2.0 * PI / w / DELT));
  double peak = 0.0;
  for (int32_t n = 0; n < cycles * per; ++n)
    BENCH_STEP([&] {
      const double y = block(std::sin(w * TIME));
      if (n >= (cycles - 1) * per) peak = std::max(peak, std::fabs(y));
    });
  return peak;
}

// The second-order filter's low-pass settles at G x; at its natural
// frequency the band-pass has the gain G/(2 z) of the damping z asked for
// (the DELT |w| added to the damping makes up for what the integration
// rule takes off), the band-stop passes little, and far off it passes G x.
TEST_F(BlockTest, SecondOrderFilterResponses) {
  const double G = 2.0, w = 2.0 * PI * 50.0;
  Bench();
  const std::vector<double> dc = Run(4000, [&] { return FILTER_2ND(1, G, 0.3, w, 1.5); });
  EXPECT_NEAR(dc.back(), G * 1.5, 1.0e-7);
  EXPECT_EQ(dc.front(), G * 1.5);
  Bench();
  EXPECT_NEAR(Amplitude(w, 12, [&](double x) { return FILTER_2ND(2, G, 0.3, w, x); }),
              G / (2.0 * 0.3), 0.002 * G / (2.0 * 0.3));
  Bench();
  EXPECT_LT(Amplitude(w, 12, [&](double x) { return FILTER_2ND(5, G, 0.3, w, x); }), 0.06 * G);
  Bench();
  EXPECT_NEAR(Amplitude(w / 20.0, 3, [&](double x) { return FILTER_2ND(5, G, 0.3, w, x); }), G,
              0.01 * G);
}

TEST_F(BlockTest, SecondOrderFilterDampingAndSelection) {
  struct Case {
    double z, damping;
  };
  const double w = -300.0;  // taken by magnitude
  for (const Case& c : {Case{2.0, 0.25}, Case{-0.5, -0.5}, Case{0.7, 0.7}, Case{-4.0, 0.125}}) {
    Bench();
    BENCH_STEP([&] { FILTER_2ND(1, 1.0, c.z, w, 1.0); });
    EXPECT_DOUBLE_EQ(STOR(5), c.damping + DELT * 300.0) << c.z;
  }
  // sel 0 and 10 are the low-pass, like sel 1.
  Bench();
  for (int32_t n = 0; n < 50; ++n)
    BENCH_STEP([] {
      const double x = std::sin(700.0 * TIME);
      const double a = FILTER_2ND(1, 1.0, 0.4, 900.0, x);
      EXPECT_EQ(FILTER_2ND(0, 1.0, 0.4, 900.0, x), a);
      EXPECT_EQ(FILTER_2ND(10, 1.0, 0.4, 900.0, x), a);
    });
}

// The washout is the input less its lag; with the trapezoidal lag a step
// from rest decays as a^n (1 + a)/2 with a = (1 - h)/(1 + h), h = DELT/(2T);
// with a short T the exact lag gives exp(-(n + 1) DELT/T).
TEST_F(BlockTest, WashoutOfAStep) {
  for (double T : {0.01, 3.0 * 50.0e-6}) {
    Bench();
    const int32_t start = 5;
    const std::vector<double> y = Run(300, [&] { return WASHOUT(T, NSTEP >= start ? 1.0 : 0.0); });
    EXPECT_EQ(y[0], 0.0);
    const double h = 0.5 * DELT / T, a = (1.0 - h) / (1.0 + h);
    for (int32_t n = 0; n + start < 300; ++n) {
      const double expect =
          5.0 * DELT >= T ? std::exp(-(n + 1) * DELT / T) : std::pow(a, n) * (1.0 + a) * 0.5;
      ASSERT_NEAR(y[start + n], expect, 1.0e-13) << T << " " << n;
    }
  }
}

TEST_F(BlockTest, DerivativeOfARamp) {
  Bench();
  const std::vector<double> y = Run(5, [] { return DERIVATIVE(3.0, 2.0 * TIME + 1.0); });
  EXPECT_EQ(y[0], 0.0);
  for (int32_t n = 1; n < 5; ++n) EXPECT_NEAR(y[n], 6.0, 1.0e-9);
}

// The lead-lag passes G x in the steady state, jumps by G T1/T2 of a step
// and then approaches G with the lag; without T2 it is G x plus T1 times
// the difference of G x over the step.
TEST_F(BlockTest, LeadLagStepResponse) {
  const double G = 2.0, T1 = 0.003;
  for (double T2 : {0.01, 2.0e-4}) {
    Bench();
    const int32_t start = 10;
    const std::vector<double> y = Run(2000, [&] {
      return LEAD_LAG(T1, T2, G, NSTEP >= start ? 1.0 : 0.5);
    });
    EXPECT_NEAR(y[start - 1], G * 0.5, 1.0e-12) << T2;
    for (int32_t n = start; n < 2000; n += 7) {
      const double t = (n - start + (T2 > 5.0 * DELT ? 0 : 1)) * DELT;
      const double expect = G * (0.5 + 0.5 * (1.0 + (T1 / T2 - 1.0) * std::exp(-t / T2)));
      ASSERT_NEAR(y[n], expect, 0.01 * G) << T2 << " " << n;
    }
  }
  Bench();
  const std::vector<double> y = Run(3, [&] { return LEAD_LAG(T1, 0.0, G, NSTEP * 1.0); });
  EXPECT_NEAR(y[2], G * 2.0 + T1 * G / DELT, 1.0e-9);
}

// Rate limits: RATE_LIMIT keeps the rates of its first step, RATE_LIMITF
// follows the present ones.
TEST_F(BlockTest, RateLimiters) {
  Bench();
  std::vector<double> a, b;
  for (int32_t n = 0; n < 6; ++n)
    BENCH_STEP([&] {
      const double up = n < 3 ? 1000.0 : 4000.0;  // per second
      const double x = n == 0 ? 0.0 : 10.0;
      a.push_back(RATE_LIMIT(up, 500.0, x));
      double y;
      RATE_LIMITF(-up, 500.0, x, y);
      b.push_back(y);
    });
  const double r = 1000.0 * DELT;
  EXPECT_EQ(a, (std::vector<double>{0, r, 2 * r, 3 * r, 4 * r, 5 * r}));
  EXPECT_NEAR(b[3], 2 * r + 4 * r, 1.0e-15);
  EXPECT_NEAR(b[5], 2 * r + 12 * r, 1.0e-15);
  // Falling by the down rate, and within it the input itself.
  Bench();
  const std::vector<double> f = Run(4, [] { return RATE_LIMIT(1.0, 400.0, NSTEP == 0 ? 1.0 : 0.95); });
  EXPECT_NEAR(f[1], 1.0 - 400.0 * DELT, 1.0e-15);
  EXPECT_NEAR(f[2], 1.0 - 800.0 * DELT, 1.0e-15);
  EXPECT_EQ(f[3], 0.95);
}

// The pulse timer turns on after the delay once a <= b, stays on at least
// for the width and as long as a <= b then holds, and starts anew only after
// a > b.
TEST_F(BlockTest, PulseTimerSequence) {
  Bench(DT_BINARY);
  const double delay = 2 * DELT, width = 3 * DELT;
  //           steps: 0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
  const double a[] = {1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  const double on[] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
  for (int32_t n = 0; n < 16; ++n)
    BENCH_STEP([&] { EXPECT_EQ(PULSE_TIMER(delay, width, a[n], 0.5, 0.0, 1.0), on[n]) << n; });
  // No delay: on in the very step the condition first holds.
  Bench(DT_BINARY);
  BENCH_STEP([] { EXPECT_EQ(PULSE_TIMER(0.0, 0.0, 0.0, 1.0, 7.0, 8.0), 8.0); });
}

TEST_F(BlockTest, PhaseAccumulatorAndThreePhaseRotation) {
  Bench(DT_BINARY);
  const double w = 2.0 * PI * 50.0;
  for (int32_t n = 0; n < 2000; ++n)
    BENCH_STEP([&] {
      const double angle = PHASE_ACCUM(w);
      ASSERT_NEAR(angle, std::fmod(w * TIME, 2.0 * PI), 1.0e-9) << n;
    });
  // f = 0 passes the set; a small step angle th turns a balanced set by th
  // (to second order).
  Bench();
  const double f = 50.0, th = 2.0 * PI * f * DELT;
  for (int32_t n = 0; n < 100; ++n)
    BENCH_STEP([&] {
      const double p = 2.0 * PI * 50.0 * TIME;
      const double a = std::sin(p), b = std::sin(p - 2.0 * PI / 3.0), c = std::sin(p + 2.0 * PI / 3.0);
      double a0, b0, c0, a1, b1, c1;
      ROTATE3PH(a, b, c, a0, b0, c0, 0.0);
      ROTATE3PH(a, b, c, a1, b1, c1, f);
      EXPECT_EQ(a0, a);
      EXPECT_EQ(c0, c);
      EXPECT_NEAR(a1, std::sin(p + th), th * th);
      EXPECT_NEAR(b1, std::sin(p + th - 2.0 * PI / 3.0), th * th);
      EXPECT_NEAR(c1, std::sin(p + th + 2.0 * PI / 3.0), th * th);
    });
}

// The PI controller starts at Kp x + I0, integrates x/Ti by the trapezoid
// rule, holds its integral and its output within the limits, and with Ti
// below 1e-20 integrates x/1. With the limits crossed the integral is held
// at lo and the output, limited from above first, at hi.
TEST_F(BlockTest, PiControllerStartIntegralAndLimits) {
  Bench();
  const double Kp = 0.5, Ti = 0.02, I0 = 0.1;
  const std::vector<double> y = Run(200, [&] { return PI_CONTROL(Kp, Ti, -1.0, 1.0, I0, 1.0); });
  EXPECT_DOUBLE_EQ(y[0], Kp + I0);
  EXPECT_NEAR(y[10], Kp + I0 + 10 * DELT / Ti, 1.0e-12);
  EXPECT_EQ(y.back(), 1.0);
  Bench();
  EXPECT_EQ(Run(2, [] { return PI_CONTROL(1.0, 0.1, 2.0, -2.0, 0.0, 0.5); }).back(), -2.0);
  EXPECT_EQ(STOR(2), 2.0);
  Bench();
  const std::vector<double> z = Run(3, [] { return PI_CONTROL(0.0, 0.0, -9.0, 9.0, 0.0, 1.0); });
  EXPECT_NEAR(z[2], 2.0 * DELT, 1.0e-18);
}

}  // namespace
}  // namespace kavro::test
