// Crossings located inside the step: the time since the crossing of a
// linear signal, the guards, and the pulse and latch built on them.
#include <array>
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using CrossingTest = ControlTest;

// A straight line through zero at t0 is located exactly wherever t0 lies in
// the step, the sample instant included; the pulse and the latch report the
// same instant, held at 1e-5 DELT when it falls on the sample.
TEST_F(CrossingTest, LinearSignalCrossingIsLocatedToRoundOff) {
  struct Case {
    double fraction;  // how far before the sample of step 40 the crossing lies, in steps
    double slope;     // per second
  };
  const Case cases[] = {{0.0, 1.0e3},   {1.0e-9, 1.0e3}, {0.125, 1.0e3}, {0.3, -2.0e4},
                        {0.5, 1.0e3},   {0.75, -1.0e3},  {0.999, 5.0e2}, {0.0, -1.0e3}};
  for (const Case& c : cases) {
    Bench();
    const double t0 = (40.0 - c.fraction) * DELT;
    std::array<double, 2> zcd{}, pulse{}, latch{};
    int32_t found = -1;
    double dt = 0.0, dt_pulse = 0.0, dt_latch = 0.0;
    for (int32_t n = 0; n < 60; ++n)
      BENCH_STEP([&] {
        const double x = c.slope * (TIME - t0);
        KAVRO_ZCD(x, zcd);
        KAVRO_SONON(x, 0.0, 1.0, 1, pulse);
        KAVRO_BINON(x, 0.0, 0.0, 1.0, 1, latch);
        if (zcd[0] != 0.0) {
          EXPECT_EQ(found, -1) << "one crossing only";
          EXPECT_EQ(zcd[0], c.slope > 0.0 ? 1.0 : -1.0);
          found = NSTEP;
          dt = zcd[1];
          dt_pulse = pulse[1];
          dt_latch = latch[1];
        }
      });
    ASSERT_EQ(found, 40) << c.fraction;
    const double time = 40 * DELT;
    EXPECT_NEAR(time - dt, t0, 1.0e-12 * DELT) << c.fraction;
    if (c.slope > 0.0) {
      const double expect = std::max(c.fraction * DELT, 1.0e-5 * DELT);
      EXPECT_NEAR(dt_pulse, expect, 1.0e-12 * DELT) << c.fraction;
      EXPECT_NEAR(dt_latch, expect, 1.0e-12 * DELT) << c.fraction;
    } else {
      EXPECT_EQ(dt_pulse, 0.0) << "a falling crossing starts no pulse";
    }
  }
}

TEST_F(CrossingTest, GuardsOfTheInterpolation) {
  Bench();
  std::array<double, 2> out{};
  // Two samples closer than 1e-30: the crossing is put in the middle.
  const double x[] = {-1.0e-40, 0.0, 0.0, 1.0, -1.0, -3.0, 1.0};
  std::vector<std::array<double, 2>> got;
  for (double v : x)
    BENCH_STEP([&] {
      KAVRO_ZCD(v, out);
      got.push_back(out);
    });
  EXPECT_EQ(got[1][0], 1.0);
  EXPECT_EQ(got[1][1], 0.5 * DELT);
  // 0 after 0, and a positive value after 0: no crossing.
  EXPECT_EQ(got[2][0], 0.0);
  EXPECT_EQ(got[3][0], 0.0);
  EXPECT_EQ(got[3][1], 0.0);
  // Falling from 1 to -1: half a step back; -3 to 1 rising a quarter back.
  EXPECT_EQ(got[4][0], -1.0);
  EXPECT_DOUBLE_EQ(got[4][1], 0.5 * DELT);
  EXPECT_EQ(got[5][0], 0.0);
  EXPECT_EQ(got[6][0], 1.0);
  EXPECT_DOUBLE_EQ(got[6][1], 0.25 * DELT);
}

TEST_F(CrossingTest, FirstStepReportsNoneButKeepsTheSample) {
  Bench();
  STOR(1) = -1.0;  // as if a previous value stood there
  std::array<double, 2> out{};
  BENCH_STEP([&] { KAVRO_ZCD(1.0, out); });
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.0);
  BENCH_STEP([&] { KAVRO_ZCD(-1.0, out); });
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(ZCD_DIR(0.0), 0);  // a further call on its own slot
}

// A pulse of width 3 DELT is on in the step that starts it and the three
// after; a rising crossing inside it starts it again; enable 0 or a falling
// crossing starts none and reports no instant.
TEST_F(CrossingTest, PulseWidthRestartAndEnable) {
  Bench();
  struct Step {
    double x;
    int32_t enable;
    double state;
    bool instant;
  };
  const Step steps[] = {
      {-1, 1, 0, false}, {1, 1, 1, true},  {1, 1, 1, false}, {1, 1, 1, false},  // start at 1
      {1, 1, 1, false},  {1, 1, 0, false}, {-1, 1, 0, false}, {1, 0, 0, false},  // enable 0
      {-1, 1, 0, false}, {1, 1, 1, true},  {-1, 1, 1, false}, {1, 1, 1, true},   // restart
      {1, 1, 1, false},  {1, 1, 1, false}, {1, 1, 1, false},  {1, 1, 0, false}};
  std::array<double, 2> out{};
  int k = 0;
  for (const Step& s : steps) {
    BENCH_STEP([&] { KAVRO_SONON(s.x, 0.0, 3.0 * DELT, s.enable, out); });
    EXPECT_EQ(out[0], s.state) << "step " << k;
    EXPECT_EQ(out[1] != 0.0, s.instant) << "step " << k;
    ++k;
  }
}

// The latch is set by the rising set signal and reset by the rising reset
// signal; both in one step leave it reset; enable 0 holds it reset.
TEST_F(CrossingTest, LatchSetResetAndEnable) {
  Bench();
  struct Step {
    double set, reset;
    int32_t enable;
    double state;
  };
  const Step steps[] = {{-1, -1, 1, 0}, {1, -1, 1, 1}, {1, -1, 1, 1}, {-1, 1, 1, 0},
                        {1, -1, 1, 1},  {-1, -1, 1, 1}, {1, 1, 1, 0}, {-1, -1, 1, 0},
                        {1, -1, 0, 0},  {-1, -1, 1, 0}, {1, -1, 1, 1}, {1, -1, 0, 0}};
  std::array<double, 2> out{};
  int k = 0;
  for (const Step& s : steps) {
    // The references shift the watched differences: set - 0.5 against 0.5.
    BENCH_STEP([&] { KAVRO_BINON(s.set + 0.5, 0.5, s.reset - 2.0, -2.0, s.enable, out); });
    EXPECT_EQ(out[0], s.state) << "step " << k;
    ++k;
  }
}

// The obsolete forms compute what the current ones do and print their
// notice on every call.
TEST_F(CrossingTest, ObsoleteFormsMatchAndPrintTheirNotice) {
  Bench();
  std::array<double, 2> zcd{}, pulse{}, latch{};
  const int32_t steps = 400;
  for (int32_t n = 0; n < steps; ++n)
    BENCH_STEP([&] {
      const double x = std::sin(2.0 * PI * 50.0 * TIME + 0.3);
      const double y = std::sin(2.0 * PI * 50.0 * TIME - 1.1);
      KAVRO_ZCD(x, zcd);
      double dt = -1.0;
      EXPECT_EQ(IZCD1(x, dt), static_cast<int32_t>(zcd[0]));
      EXPECT_EQ(dt, zcd[1]);
      KAVRO_SONON(x, 0.0, 2.0e-3, 1, pulse);
      EXPECT_EQ(SONON3(x, 2.0e-3, 1, dt), pulse[0]);
      EXPECT_EQ(dt, pulse[1]);
      KAVRO_BINON(x, 0.0, y, 0.0, 1, latch);
      EXPECT_EQ(BINON3(x, y, 1, dt), latch[0]);
      EXPECT_EQ(dt, latch[1]);
    });
  const std::string& c = Console();
  EXPECT_EQ(Count(c, "Obsolete Function: IZCD1\n  Use Subroutine KAVRO_ZCD instead.\n"), steps);
  EXPECT_EQ(Count(c, "Obsolete Function: SONON3\n  Use Subroutine KAVRO_SONON instead.\n"), steps);
  EXPECT_EQ(Count(c, "Obsolete Function: BINON3\n  Use Subroutine KAVRO_BINON instead.\n"), steps);
  EXPECT_EQ(CROSSPAIRS.SONONPAIR[0], pulse[0]);
  EXPECT_EQ(CROSSPAIRS.BINONPAIR[0], latch[0]);
}

}  // namespace
}  // namespace kavro::test
