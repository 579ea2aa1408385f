// Delays: a sine shifted by the delay exactly, the start of each form, the
// blocks that cannot hold a sample passing their input through, and the
// sample-and-hold.
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using DelayTest = ControlTest;

// Each delay form with T = 7 DELT: from step 7 on its output is the input
// of 7 steps before, to the last bit (DELT is a power of 2).
TEST_F(DelayTest, SineIsShiftedByTheDelayExactly) {
  const int32_t k = 7;
  struct Form {
    const char* name;
    std::function<double(double T, double x)> delay;
    bool setup;  // a TDELAY form with a set-up
    std::function<void(double T)> init;
  };
  const Form forms[] = {
      {"DELAY_LINE", [](double T, double x) { return DELAY_LINE(T, 100, x); }, false, {}},
      {"DELAY_INTERP", [](double T, double x) { return DELAY_INTERP(T, 100, x); }, false, {}},
      {"SHIFT_DELAY", [](double T, double x) { return SHIFT_DELAY(T, k, x); }, false, {}},
      {"TDELAY", [](double, double x) { double y; TDELAY_RUN(x, y); return y; }, true,
       [](double T) { TDELAY(0, 100, T); }},
      {"TDELAY interpolated", [](double, double x) { double y; TDELAY_RUN(x, y); return y; },
       true, [](double T) { TDELAY(1, 100, T); }},
      {"TDELAY2", [](double, double x) { double y; TDELAY2_RUN(x, y); return y; }, true,
       [](double T) { TDELAY2(0, 100, 0, T, 0.0); }},
      {"TDELAY2 interpolated", [](double, double x) { double y; TDELAY2_RUN(x, y); return y; },
       true, [](double T) { TDELAY2(1, 100, 0, T, 0.0); }},
  };
  for (const Form& f : forms) {
    Bench(DT_BINARY);
    const double T = k * DELT;
    if (f.setup) BENCH_INIT([&] { f.init(T); });
    const double w = 2.0 * PI * 50.0;
    const std::vector<double> y = Run(400, [&] { return f.delay(T, std::sin(w * TIME)); });
    for (int32_t n = k; n < 400; ++n)
      ASSERT_EQ(y[n], std::sin(w * ((n - k) * DELT))) << f.name << " step " << n;
  }
}

// Before the ring has filled: the first input (DELAY_LINE, DELAY_INTERP,
// SHIFT_DELAY and TDELAY2 in mode 0), the initial value (TDELAY2 in mode
// 1), or 0 (TDELAY, whose ring is not filled).
TEST_F(DelayTest, OutputBeforeTheRingHasFilled) {
  Bench(DT_BINARY);
  const double T = 5 * DELT;
  BENCH_INIT([&] {
    TDELAY(0, 10, T);
    TDELAY2(0, 10, 0, T, 9.0);
    TDELAY2(0, 10, 1, T, 9.0);
  });
  for (int32_t n = 0; n < 5; ++n)
    BENCH_STEP([&] {
      const double x = 3.0 + n;
      double a, b, c;
      EXPECT_EQ(DELAY_LINE(T, 10, x), 3.0);
      EXPECT_EQ(DELAY_INTERP(T, 10, x), 3.0);
      EXPECT_EQ(SHIFT_DELAY(T, 5, x), 3.0);
      TDELAY_RUN(x, a);
      TDELAY2_RUN(x, b);
      TDELAY2_RUN(x, c);
      EXPECT_EQ(a, 0.0);
      EXPECT_EQ(b, 3.0);
      EXPECT_EQ(c, 9.0);
    });
}

// A delay that holds no sample passes its input through in its fixed slots
// and leaves the storage after them alone.
TEST_F(DelayTest, DelaysWithoutASamplePassTheInputThrough) {
  Bench(DT_BINARY);
  struct Case {
    const char* name;
    std::function<double(double)> call;
    int32_t stor, storf;  // slots taken
    bool setup;
    std::function<void()> init;
  };
  const Case cases[] = {
      {"DELAY_LINE N = 0", [](double x) { return DELAY_LINE(10 * DELT, 0, x); }, 2, 0, false, {}},
      {"DELAY_LINE T < DELT/2", [](double x) { return DELAY_LINE(0.4 * DELT, 5, x); }, 2, 0,
       false, {}},
      {"DELAY_INTERP T = 0", [](double x) { return DELAY_INTERP(0.0, 5, x); }, 3, 0, false, {}},
      {"DELAY_INTERP N < 0", [](double x) { return DELAY_INTERP(DELT, -2, x); }, 3, 0, false, {}},
      {"TDELAY T < 0", [](double x) { double y; TDELAY_RUN(x, y); return y; }, 0, 2, true,
       [] { TDELAY(0, 10, -3.0 * DELT); }},
      {"TDELAY N < 0, interpolated", [](double x) { double y; TDELAY_RUN(x, y); return y; }, 0,
       2, true, [] { TDELAY(1, -4, 3.0 * DELT); }},
      {"TDELAY2 T < 0", [](double x) { double y; TDELAY2_RUN(x, y); return y; }, 0, 2, true,
       [] { TDELAY2(1, 10, 1, -3.0 * DELT, 5.0); }},
  };
  for (const Case& c : cases) {
    Bench(DT_BINARY);
    if (c.setup) BENCH_INIT(c.init);
    for (int32_t n = 0; n < 6; ++n)
      BENCH_STEP([&] {
        STOR(c.stor + 1) = -7.0;  // the next block's slots
        STORF(c.storf + 1) = -7.0;
        const double x = 1.5 * n - 2.0;
        SlotUse u;
        u = SLOT_USE([&] { EXPECT_EQ(c.call(x), x) << c.name; });
        EXPECT_EQ(u.stor, c.stor) << c.name;
        EXPECT_EQ(u.storf, c.storf) << c.name;
        EXPECT_EQ(STOR(c.stor + 1), -7.0) << c.name;
        EXPECT_EQ(STORF(c.storf + 1), -7.0) << c.name;
      });
  }
}

TEST_F(DelayTest, ShiftDelayWithoutStagesEndsTheRun) {
  Bench();
  ExpectEnd([] { BENCH_STEP([] { SHIFT_DELAY(1.0e-3, 0, 1.0); }); }, "SHIFT_DELAY",
            "The number of stages must be at least 1; it is 0[");
}

// DELAY_LINE with fewer samples than steps samples every T/n: with T = 3
// DELT and N = 2 the two samples are 1.5 DELT apart (taken at steps 2, 3,
// 5, 6, 8, 9, 11), and the output is the older of the two, 2 or 3 steps
// behind the input.
TEST_F(DelayTest, DelayLineWithFewerSamplesThanSteps) {
  Bench(DT_BINARY);
  std::vector<double> y = Run(12, [] { return DELAY_LINE(3 * DELT, 2, NSTEP); });
  const std::vector<double> expect = {0, 0, 0, 0, 2, 2, 3, 5, 5, 6, 8, 8};
  EXPECT_EQ(y, expect);
}

TEST_F(DelayTest, SampleHoldTakesANewSampleOnceTHasPassed) {
  Bench(DT_BINARY);
  const std::vector<double> y = Run(10, [] { return SAMPLE_HOLD(3.5 * DELT, NSTEP + 1.0); });
  const std::vector<double> expect = {1, 1, 1, 1, 5, 5, 5, 5, 9, 9};
  EXPECT_EQ(y, expect);
}

}  // namespace
}  // namespace kavro::test
