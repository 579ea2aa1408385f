// Firing pulses and converter utilities.
#include <array>
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using FiringTest = ControlTest;

// A condition that turns true after a false call and stays true, with a
// width of 2.5 DELT: the pulse fires every fourth call (the firing call and
// three blocked ones); the run-time-constant form with its set-up limit
// gives the same.
TEST_F(FiringTest, PulseFiresEveryFourthCall) {
  Bench(DT_BINARY);
  BENCH_INIT([] { FIRE_INIT(5); });
  std::vector<int32_t> direct, rtc;
  for (int32_t n = 0; n < 14; ++n)
    BENCH_STEP([&] {
      const int32_t enable = n == 0 ? 0 : 1;
      direct.push_back(FIRE_PULSE(enable, 0, 5, 2, 2.5 * DELT));
      int32_t r = -9;
      FIRE_PULSE_R(enable, 0, 2, r, 2.5 * DELT);
      rtc.push_back(r);
    });
  const std::vector<int32_t> expect = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(direct, expect);
  EXPECT_EQ(rtc, expect);
}

TEST_F(FiringTest, PulseConditionTrueFromTheStartAndForce) {
  // True from the first step on: no rising edge is ever seen, so no pulse
  // blocks it.
  Bench(DT_BINARY);
  for (int32_t n = 0; n < 8; ++n) BENCH_STEP([] { EXPECT_EQ(FIRE_PULSE(1, 0, 5, 2, 2.5 * DELT), 1); });
  // force with a count gives -1 even without enable; at the limit nothing.
  Bench(DT_BINARY);
  BENCH_STEP([] {
    EXPECT_EQ(FIRE_PULSE(0, 1, 5, 2, 2.5 * DELT), -1);
    EXPECT_EQ(FIRE_PULSE(1, 0, 5, 5, 2.5 * DELT), 0);
    EXPECT_EQ(FIRE_PULSE(1, 1, 5, 0, 2.5 * DELT), 1);
  });
}

// Six valves whose angles rise through the reference in turn: each fires
// one call after its crossing, the selected value is the one of the valve
// fired alone last, the mean is half the mean of the six values; two
// valves firing in one call keep their states and clear the others.
TEST_F(FiringTest, SixValveEvents) {
  Bench();
  const std::array<double, 6> w = {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3};
  const double q = 50.0;  // W(k) = w(k) * 360 * 50: 18, 36, ... 108 degrees
  std::array<double, 6> a{};
  a.fill(-1.0);
  double sel = 0.0, mean = 0.0, minimum = 0.0;
  auto step = [&] { BENCH_STEP([&] { VALVE6_ANGLE(a, w, 0.0, q, sel, mean, minimum); }); };
  step();
  EXPECT_NEAR(mean, (18.0 + 36 + 54 + 72 + 90 + 108) * 0.5 / 3.0, 1.0e-12);
  EXPECT_DOUBLE_EQ(minimum, 18.0);
  a[2] = 1.0;  // valve 3 crosses
  step();
  EXPECT_EQ(sel, 0.0);  // fires in the next call
  step();
  EXPECT_DOUBLE_EQ(sel, 54.0);
  a[4] = 1.0;
  step();
  step();
  EXPECT_DOUBLE_EQ(sel, 90.0);
  EXPECT_EQ(STORF(3), 0.0);
  // Valves 1 and 2 cross together: both keep their states (0), the others
  // are cleared, so nothing is selected.
  a[0] = a[1] = 1.0;
  step();
  step();
  EXPECT_EQ(sel, 0.0);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(STORF(k), 0.0) << k;
}

TEST_F(FiringTest, SampleAndHoldWithAnInterpolatedInstant) {
  // Internal sampling of a ramp at 1 kHz: the held value is the ramp at the
  // sample instants; a frequency of 0 holds the first value.
  Bench(30.0E-6);
  double held = 0.0;
  for (int32_t n = 0; n < 400; ++n)
    BENCH_STEP([&] {
      held = SAMPLE_TRIG(5.0 * TIME, 1000.0, 0, 0.0, 0);
      const double last = std::floor(TIME * 1000.0 + 1.0e-9) / 1000.0;
      if (n > 0 && TIME >= 1.0e-3) {
        ASSERT_NEAR(held, 5.0 * last, 1.0e-12) << n;
      }
    });
  Bench();
  for (int32_t n = 0; n < 50; ++n) BENCH_STEP([&] { held = SAMPLE_TRIG(n + 3.0, 0.0, 0, 0.0, 0); });
  EXPECT_EQ(held, 3.0);
  // Triggered: the value at TIME - dt for 0 <= dt < DELT; dt = DELT takes
  // no sample.
  Bench();
  BENCH_STEP([&] { held = SAMPLE_TRIG(0.0, 0.0, 0, 0.0, 1); });
  BENCH_STEP([&] { held = SAMPLE_TRIG(4.0, 0.0, 1, 0.25 * DELT, 1); });
  EXPECT_DOUBLE_EQ(held, 3.0);
  BENCH_STEP([&] { held = SAMPLE_TRIG(8.0, 0.0, 1, DELT, 1); });
  EXPECT_DOUBLE_EQ(held, 3.0);
  BENCH_STEP([&] { held = SAMPLE_TRIG(12.0, 0.0, 0, 0.0, 1); });
  EXPECT_DOUBLE_EQ(held, 3.0);
}

// Worked numbers of the limit calculations and the susceptance order.
TEST_F(FiringTest, LimitCalculationsAndSusceptanceOrder) {
  double r1 = 0.0, r2 = 0.0;
  // f 0.6, mx 0.1, b 0.2, e 0.8, h 0.1: b = h + mx, f > b: r1 = b + h; the
  // slope k = 0.5/(0.5/0.601 + 1e-5 - 0.8) caps r2 near 0.806, |a3| at 0.8.
  LIMIT_CALC1(0.5, 0.2, 0.8, 0.6, 0.9, 0.1, r1, r2);
  EXPECT_DOUBLE_EQ(r1, 0.3);
  EXPECT_DOUBLE_EQ(r2, 0.8);
  // b 0.05 below h + mx: r1 = (h/(0.001 + mx) + 1) b; b <= mx: r2 = min(|a1|/(|a2| + 0.001), e).
  LIMIT_CALC1(0.01, 0.05, 0.9, 0.95, 0.7, 0.06, r1, r2);
  EXPECT_NEAR(r1, (0.025 / 0.061 + 1.0) * 0.05, 1.0e-15);  // h = (1 - 0.95)/2
  EXPECT_NEAR(r2, 0.01 / 0.051, 1.0e-15);
  // With the angles 0: t = 1, r1 = 2 b/(2 + 0.001); the latch takes the
  // slope once.
  Bench();
  BENCH_STEP([&] { LIMIT_CALC2(0.5, 1.0, 0.2, 0.0, 0.0, 0.0, 0.8, 0.9, 0.6, 0.1, r1, r2); });
  EXPECT_DOUBLE_EQ(r1, 0.3);  // f > b, b = h + mx: min(b + h, f)
  const double slope = 0.5 / (1.0e-5 - 0.8 + 1.0 / 0.601), offset = 0.1 - 0.8 * slope;
  EXPECT_NEAR(r2, std::min({0.5 / (2.0 * 0.2 / 2.001 + 0.001), (0.2 - offset) / (0.001 + slope), 0.8}),
              1.0e-14);
  EXPECT_EQ(STOR(1), 1.0);
  EXPECT_NEAR(STOR(2), slope, 1.0e-15);
  EXPECT_NEAR(TCR_ORDER(1.0, 0.5, 0.2, 2.0, 0.1), 0.905 / 0.85, 1.0e-15);
}

}  // namespace
}  // namespace kavro::test
