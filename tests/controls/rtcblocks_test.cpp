// Blocks with run-time constants: set-ups and per-step routines walking the
// constants in the same order, their characteristics, and the set-ups'
// messages.
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using RtcBlockTest = ControlTest;

// All the pairs in one case: each per-step routine finds its own constants
// behind those of the blocks before it. x runs along the characteristics,
// -2 to 9.5 in steps of 0.25, one value a step.
TEST_F(RtcBlockTest, CharacteristicsOfTheSetUpPairs) {
  Bench(DT_BINARY);
  BENCH_INIT([] {
    COUNTER(0, 3, 1);
    RAMP(1.0, 3.0, -2.0, 6.0);
    SURGE(1.0, 2.0, 4.0, 8.0, 10.0);
    COUNTER(0, 3, 0);
    SURGE(1.0, 1.0, 1.0, 3.0, 4.0);
    TXFER_FUNC(-1.0, -4.0, 1.0, 4.0, 0.5, 2.0);
  });
  std::vector<int32_t> wrapped, held;
  for (int32_t n = 0; n <= 46; ++n)
    BENCH_STEP([&] {
      const double x = -2.0 + 0.25 * n;
      int32_t a, b;
      double ramp, surge, corner, tf;
      COUNTER_RUN(1, 0, 0, a);
      RAMP_RUN(x, ramp);
      SURGE_RUN(x, surge);
      COUNTER_RUN(1, 0, 0, b);
      SURGE_RUN(x, corner);
      TXFER_RUN(x, tf);
      wrapped.push_back(a);
      held.push_back(b);
      EXPECT_DOUBLE_EQ(ramp, x <= 1.0 ? -2.0 : (x <= 3.0 ? -2.0 + 4.0 * (x - 1.0) : 6.0)) << x;
      const double trapezoid = x <= 1.0   ? 0.0
                               : x <= 2.0 ? 10.0 * (x - 1.0)
                               : x <= 4.0 ? 10.0
                               : x <= 8.0 ? 10.0 * (8.0 - x) / 4.0
                                          : 0.0;
      EXPECT_NEAR(surge, trapezoid, 1.0e-12) << x;
      // No rise and no flat part: 4 at once after X1, falling to 0 at 3.
      EXPECT_NEAR(corner, x <= 1.0 || x > 3.0 ? 0.0 : 4.0 * (3.0 - x) / 2.0, 1.0e-12) << x;
      const double line =
          x <= -1.0 ? -4.0 - 0.5 * (-1.0 - x) : (x >= 1.0 ? 4.0 + 2.0 * (x - 1.0) : 4.0 * x);
      EXPECT_DOUBLE_EQ(tf, line) << x;
    });
  EXPECT_EQ(std::vector<int32_t>(wrapped.begin(), wrapped.begin() + 6),
            (std::vector<int32_t>{1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(std::vector<int32_t>(held.begin(), held.begin() + 6),
            (std::vector<int32_t>{1, 2, 3, 3, 3, 3}));
}

// The counter from init, down, and the reset to init within the limits.
TEST_F(RtcBlockTest, CounterDownAndReset) {
  Bench();
  BENCH_INIT([] { COUNTER(-2, 2, 1); });
  const int32_t dir[] = {-1, -1, -1, -1, 0, -1, 1};
  const int32_t reset[] = {0, 0, 0, 0, 1, 0, 0};
  const int32_t expect[] = {4 - 1, 2, 1, 0, 2, 1, 2};  // init 4 on the first step
  for (int32_t n = 0; n < 7; ++n)
    BENCH_STEP([&] {
      int32_t c;
      COUNTER_RUN(dir[n], reset[n], 4, c);
      EXPECT_EQ(c, expect[n]) << n;
    });
}

// The triangle wave starts at the mid value, rises at 2 (vmax - vmin) f per
// second, turns at the limits and comes back to the mid value after a
// period.
TEST_F(RtcBlockTest, SawtoothIsATriangleWave) {
  Bench(DT_BINARY);
  BENCH_INIT([] { SAWTOOTH(3.0, -1.0); });
  const double f = 16384.0 / 64.0;  // 64 steps a period
  std::vector<double> v;
  for (int32_t n = 0; n < 129; ++n)
    BENCH_STEP([&] {
      double out;
      SAWTOOTH_RUN(f, out);
      v.push_back(out);
    });
  const double rise = 2.0 * 4.0 * f * DELT;  // per step
  EXPECT_EQ(v[0], 1.0);
  EXPECT_DOUBLE_EQ(v[1], 1.0 + rise);
  EXPECT_DOUBLE_EQ(v[16], 3.0);
  EXPECT_DOUBLE_EQ(v[17], 3.0 - rise);
  EXPECT_DOUBLE_EQ(v[48], -1.0);
  EXPECT_DOUBLE_EQ(v[64], 1.0);
  EXPECT_DOUBLE_EQ(v[128], 1.0);
  for (double x : v) {
    EXPECT_LE(x, 3.0);
    EXPECT_GE(x, -1.0);
  }
}

TEST_F(RtcBlockTest, Compare) {
  struct Case {
    int32_t op;
    double a, b;
    int32_t out;
  };
  const Case cases[] = {{1, 1, 2, 1}, {1, 2, 2, 0}, {2, 2, 2, 1}, {2, 3, 2, 0}, {3, 3, 2, 1},
                        {3, 2, 2, 0}, {4, 2, 2, 1}, {4, 1, 2, 0}, {5, 1, 2, 0}, {0, 2, 1, 0}};
  for (const Case& c : cases) {
    int32_t out = -1;
    COMPARE(c.op, c.a, c.b, out);
    EXPECT_EQ(out, c.out) << c.op << " " << c.a << " " << c.b;
  }
}

TEST_F(RtcBlockTest, SetUpMessages) {
  struct Case {
    std::function<void()> setup;
    std::string name;
    std::string text;
  };
  const Case ends[] = {
      {[] { COUNTER(3, 3, 0); }, "COUNTER", "Lower value must be less than upper value.["},
      {[] { RAMP(2.0, 2.0, 0.0, 1.0); }, "RAMP", "Start of ramp should be less than saturating input["},
      {[] { SAWTOOTH(1.0, 1.0); }, "SAWTOOTH", "Maximum must be greater than minimum["},
      {[] { TXFER_FUNC(2.0, 0.0, 1.0, 1.0, 0.0, 0.0); }, "TXFER_FUNC",
       "Upper threshold cannot be less than lower threshold.["},
      {[] { SURGE(3.0, 2.0, 1.0, 0.5, 1.0); }, "SURGE", "X1 Cannot be greater than X2["},
  };
  for (const Case& c : ends) {
    Bench();
    ClearConsole();
    ExpectEnd([&] { BENCH_INIT(c.setup); }, c.name, c.text);
  }
  // Every order a surge violates is reported before the one termination.
  const std::string& text = Console();
  for (const char* m : {"X1 Cannot be greater than X2[", "X2 Cannot be greater than X3[",
                        "X3 Cannot be greater than Xend[", "X1 must be less than Xend["})
    EXPECT_NE(text.find(m), std::string::npos) << m;
  EXPECT_EQ(Count(text, "Abnormal termination"), 1);
  // Equal ramp outputs are reported and the run goes on.
  Bench();
  ClearConsole();
  EXPECT_EQ(ExitStatus([] { BENCH_INIT([] { RAMP(0.0, 1.0, 2.0, 2.0); }); }), -1);
  EXPECT_NE(Console().find(" Outputs at the begining and at the end of ramp are the same.[ 0 : 0 ]"),
            std::string::npos)
      << Console();
}

}  // namespace
}  // namespace kavro::test
