// The signal generator: the sine with its ramp and end, the square wave,
// the harmonic band against the sum of its sines, and the first-step
// messages.
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using Sgen11Test = ControlTest;

// The sine is MAG sin(2 pi F (TIME - TS0)) with the ramp r rising over NR
// periods, 0 before TS0 and after NR + NP periods.
TEST_F(Sgen11Test, SineWithRampAndEnd) {
  Bench(DT_BINARY);
  const double MAG = 3.0, F = 50.0, TS0 = 37 * DELT;
  const int32_t NR = 2, NP = 3;
  const double period = 1.0 / F, end = TS0 + (NR + NP) * period;
  const std::vector<double> y = Run(2000, [&] { return SGEN11(1, MAG, F, 1, NR, NP, TS0); });
  for (int32_t n = 0; n < 2000; ++n) {
    const double t = n * DELT;
    double expect = 0.0;
    if (t >= TS0 && t <= end)
      expect = std::min(1.0, (t - TS0) / (NR * period)) * MAG * std::sin(2.0 * PI * F * (t - TS0));
    ASSERT_NEAR(y[n], expect, 1.0e-10 * MAG) << n;
  }
  // Without a ramp the full amplitude from the start.
  Bench(DT_BINARY);
  const std::vector<double> z = Run(100, [&] { return SGEN11(1, 1.0, F, 0, 0, 5, 0.0); });
  EXPECT_EQ(z[0], 0.0);
  EXPECT_NEAR(z[41], std::sin(2.0 * PI * F * 41 * DELT), 1.0e-12);
}

TEST_F(Sgen11Test, SquareWaveHasGapsAroundTheZeros) {
  Bench(DT_BINARY);
  const double F = 50.0;
  const std::vector<double> y = Run(400, [&] { return SGEN11(2, 2.0, F, 1, 0, 10, 0.0); });
  for (int32_t n = 0; n < 400; ++n) {
    const double s = std::sin(2.0 * PI * F * n * DELT);
    if (std::fabs(std::fabs(s) - 0.7071) < 1.0e-6) continue;  // at the threshold itself
    ASSERT_EQ(y[n], s > 0.7071 ? 2.0 : (s < -0.7071 ? -2.0 : 0.0)) << n;
  }
}

// The band of harmonics N..NT of equal amplitude A: MAG/(0.7285 NT) from the
// first, MAG/(0.7285 (NT + 1 - N)) from the N-th, whose period the run's
// length is counted in.
TEST_F(Sgen11Test, HarmonicBandIsTheSumOfItsSines) {
  struct Case {
    int32_t NT, N;
  };
  const double MAG = 2.0, F = 50.0, TS0 = 0.0;
  for (const Case c : {Case{5, 1}, Case{5, 3}, Case{5, 5}, Case{4, 0}}) {
    Bench(DT_BINARY);
    const int32_t first = std::max(c.N, 1);
    const double A = MAG / (0.7285 * (c.NT + 1 - first));
    const int32_t NP = 4;
    const double end = TS0 + NP / (first * F);
    const std::vector<double> y = Run(1000, [&] { return SGEN11(c.NT, MAG, F, c.N, 0, NP, TS0); });
    for (int32_t n = 0; n < 1000; ++n) {
      const double t = n * DELT;
      double sum = 0.0;
      for (int32_t k = first; k <= c.NT; ++k) sum += std::sin(k * 2.0 * PI * F * t);
      ASSERT_NEAR(y[n], t <= end ? A * sum : 0.0, 1.0e-4 * MAG) << c.NT << " " << c.N << " " << n;
    }
  }
}

TEST_F(Sgen11Test, FirstStepMessages) {
  Bench(DT_BINARY);
  Run(1, [] { return SGEN11(1, 1.0, 50.0, 1, 2, 3, 0.01); });
  EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{
                                "",
                                " **** SIN WAVE SIGNAL OF FREQ =   50.00     & AMPLITUDE   1.000     ****",
                                "  3 PERIODS OF  0.2000E-01SECS START AT TIME = 0.5000E-01"}));
  ClearConsole();
  Bench(DT_BINARY);
  Run(1, [] { return SGEN11(2, 1.0, 50.0, 1, 2, 3, 0.01); });
  EXPECT_NE(Console().find(" **** SQUARE WAVE SIGNAL OF FREQ =   50.00     &"), std::string::npos);
  ClearConsole();
  Bench(DT_BINARY);
  Run(1, [] { return SGEN11(5, 1.0, 50.0, 3, 0, 3, 0.0); });
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{
                "", " ****  5 HARMONIC FUNCTION GENERATOR BASED ON F =  50.00     ****",
                " AND STARTING AT F =  150.0     HERTZ.",
                " **** EACH HARMONIC HAS AN AMPLITUDE OF  0.4576    ",
                "  3 PERIODS OF  0.6667E-02SECS START AT TIME =  0.000    "}));
}

// Bad arguments: message 248 after what the first step had printed, then
// 0 for the whole run, still in 11 slots.
TEST_F(Sgen11Test, BadArgumentsSilenceTheGenerator) {
  struct Case {
    int32_t NT, N;
    double F, TS0;
    bool band_notice;
  };
  const Case cases[] = {{1, 1, 0.0, 0.0, false}, {1, 1, 50.0, -1.0, false},
                        {0, 1, 50.0, 0.0, false}, {4, 5, 50.0, 0.0, true}};
  for (const Case& c : cases) {
    Bench(DT_BINARY);
    ClearConsole();
    std::vector<double> y;
    for (int32_t n = 0; n < 50; ++n)
      BENCH_STEP([&] {
        const SlotUse u = SLOT_USE([&] { y.push_back(SGEN11(c.NT, 1.0, c.F, c.N, 0, 5, c.TS0)); });
        EXPECT_EQ(u.stor, 11);
      });
    EXPECT_EQ(y, std::vector<double>(50, 0.0)) << c.NT;
    EXPECT_NE(Console().find(" **** YOU HAVE A MISTAKE IN THE SGEN11 ARGUMENTS! ****\n"
                             "      SGEN11 IS THEREFORE INOPERATIVE FOR THIS CASE\n"),
              std::string::npos)
        << Console();
    EXPECT_EQ(Console().find("HARMONIC FUNCTION GENERATOR") != std::string::npos, c.band_notice);
    EXPECT_EQ(Console().find("PERIODS OF"), std::string::npos);
  }
}

}  // namespace
}  // namespace kavro::test
