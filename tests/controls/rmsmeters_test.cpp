// RMS meters over one cycle: the correlating family on signals, node
// voltages and branch currents of a solved network, and the sampled family
// with its clock.
#include <cmath>

#include "control_test.h"
#include "network/network.h"

namespace kavro::test {
namespace {

class RmsTest : public ControlTest {
 protected:
  // A source behind 1 ohm into node 1, 1 ohm on to node 2 and 2 ohm to
  // ground: the current is E/4 and V(1) - V(2) = E/4.
  int32_t source_ = 0, middle_ = 0;
  void Divider() {
    Bench(50.0E-6, 2);
    source_ = NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
    middle_ = NET_BRANCH(1, {.from = 1, .to = 2, .R = 1.0});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 2.0});
  }
};

// The correlating meters read A/sqrt(2) within 1 % from two cycles on,
// whatever the phase of the signal; the output is 0 for the first twelfth
// of a period.
TEST_F(RmsTest, CorrelatingFamilyReadsTheRmsValueAtAnyPhase) {
  const double f = 50.0, A = 8.0, w = 2.0 * PI * f;
  for (int deg = 0; deg < 360; deg += 30) {
    const double phi = deg * PI / 180.0;
    Divider();
    const int32_t cycle = static_cast<int32_t>(std::lround(1.0 / (f * DELT)));
    for (int32_t n = 0; n < 5 * cycle; ++n)
      BENCH_STEP([&] { EBR(source_, 1) = A * std::sin(w * TIME + phi); },
                 [&] {
                   const double sig = RMS1C_SIG(A * std::sin(w * TIME + phi), 0.0, f, 0.0);
                   const double volt = RMS1C_VOLT(1, 1, 2, 0.0, f, 0.0);
                   const double cdc = RMS1C_CDC(1, 1, 2, 0.0, f, 0.0);
                   const double cbr = CRMS11(1, middle_, 0.0, f, 0.0);
                   if (TIME < 1.0 / (12.0 * f)) {
                     ASSERT_EQ(sig + volt + cdc + cbr, 0.0);
                   }
                   if (n < 2 * cycle) return;
                   const double r = A / std::sqrt(2.0);
                   ASSERT_NEAR(sig, r, 0.01 * r) << deg << " " << n;
                   ASSERT_NEAR(volt, r / 4.0, 0.01 * r / 4.0) << deg << " " << n;
                   ASSERT_NEAR(cdc, r / 4.0, 0.01 * r / 4.0) << deg << " " << n;
                   ASSERT_NEAR(cbr, r / 4.0, 0.01 * r / 4.0) << deg << " " << n;
                 });
  }
}

// The smoothing and the pre-filter are first-order lags: with Tsm the
// output approaches the RMS value as 1 - exp(-t/Tsm); a crossing closer
// than 5/12 of a period to the last (a ripple) is not taken.
TEST_F(RmsTest, CorrelatingFamilySmoothingAndNoise) {
  const double f = 50.0, w = 2.0 * PI * f;
  Bench();
  const int32_t cycle = 400;
  std::vector<double> y = Run(12 * cycle, [&] {
    // A small ripple at 40 times the frequency adds crossings near the
    // zeros of the fundamental.
    return RMS1C_SIG(std::sin(w * TIME) + 0.02 * std::sin(40.0 * w * TIME), 0.05, f, 0.0);
  });
  const double r = 1.0 / std::sqrt(2.0);
  EXPECT_NEAR(y.back(), r * (1.0 - std::exp(-(12 * cycle * DELT - 1.0 / 12.0 / f) / 0.05)),
              0.01 * r);
}

// Samples at every step end (a step exact in binary and 400 of them a
// cycle, so that the sample instants fall on the steps exactly): after one
// cycle the meter reads A/sqrt(2) to round-off; after a step from A1 to A2
// it reads sqrt((A1^2 + A2^2)/4) half a cycle later and A2/sqrt(2) a cycle
// later.
TEST_F(RmsTest, SampledMeterOverOneCycle) {
  const double f = 16384.0 / 400.0, A1 = 3.0, A2 = 7.0, scale = 2.0;
  Bench(DT_BINARY);
  const int32_t cycle = 400, jump = 1000;
  double out = 0.0;
  for (int32_t n = 0; n < jump + 2 * cycle; ++n)
    BENCH_STEP([&] {
      const double A = n < jump ? A1 : A2;
      RMS_SAMPLED(1000, f, A * std::sin(2.0 * PI * f * TIME + 0.4), scale, 0.0, out);
      if (n >= cycle - 1 && n < jump) {
        ASSERT_NEAR(out, scale * A1 / std::sqrt(2.0), 1.0e-12) << n;
      }
      if (n == jump + cycle / 2 - 1) {
        EXPECT_NEAR(out, scale * std::sqrt((A1 * A1 + A2 * A2) / 4.0), 1.0e-12);
      }
      if (n >= jump + cycle - 1) {
        ASSERT_NEAR(out, scale * A2 / std::sqrt(2.0), 1.0e-12) << n;
      }
    });
  // The ring starts full of the initial value.
  Bench(DT_BINARY);
  BENCH_STEP([&] { RMS_SAMPLED(1000, f, 5.0, 1.0, 2.5, out); });
  EXPECT_NEAR(out, std::sqrt((399 * 2.5 * 2.5 + 25.0) / 400.0), 1.0e-12);
}

// The line-to-line RMS of a balanced set of phase peak V is sqrt(1.5) V at
// every instant, so once the ring holds the bus's samples the meter reads
// sqrt(1.5) V times scale at every sample, also with fewer samples than
// steps.
TEST_F(RmsTest, SampledThreePhaseMeterOfABalancedBus) {
  const double f = 50.0, V = 11.0, w = 2.0 * PI * f, scale = 0.5;
  for (int32_t N : {1000, 64}) {
    ThreePhaseBus();
    double out = 0.0;
    for (int32_t n = 0; n < 1200; ++n)
      BENCH_STEP(
          [&] {
            const std::array<double, 3> v = Balanced(V, w * TIME);
            Bus3(v[0], v[1], v[2]);
          },
          [&] {
            ASSERT_NEAR(VNODE(2, 1), V * std::sin(w * TIME - 2.0 * PI / 3.0), 1.0e-12);
            RMS_SAMP3PH(N, 1, 1, 2, 3, f, scale, 0.0, out);
            // One cycle fills the ring: 400 samples, or 64.
            if (n >= 400) {
              ASSERT_NEAR(out, std::sqrt(1.5) * V * scale, 1.0e-10) << N << " " << n;
            }
          });
  }
}

// The sample clock: 64 samples a cycle at 50 Hz are 1/3200 s apart when the
// step is shorter; with a 1 ms step it samples every step, 20 a cycle. The
// sample instant lies dt steps back in the step.
TEST_F(RmsTest, SampleClock) {
  Bench(50.0E-6);
  double dt = 0.0;
  int32_t n = 0, k = 0;
  std::vector<double> instants;
  std::vector<int32_t> index;
  for (int32_t s = 0; s < 200; ++s)
    BENCH_STEP([&] {
      SAMPLE_CLOCK(64, 50.0, dt, n, k);
      if (k != 0) {
        instants.push_back(TIME - dt * DELT);
        index.push_back(k);
      }
    });
  EXPECT_EQ(n, 64);
  ASSERT_GT(instants.size(), 30u);
  for (std::size_t j = 0; j < instants.size(); ++j) {
    EXPECT_NEAR(instants[j], j / 3200.0, 1.0e-15);
    EXPECT_EQ(index[j], static_cast<int32_t>(j % 64 + 1));
  }
  // With the 1 ms step one sample a step, at the step ends (a sample that
  // the sum of the intervals puts a rounding past its step is taken in the
  // next, interpolated back to its instant).
  Bench(1.0E-3);
  instants.clear();
  index.clear();
  for (int32_t s = 0; s < 45; ++s)
    BENCH_STEP([&] {
      SAMPLE_CLOCK(64, 50.0, dt, n, k);
      if (k != 0) {
        instants.push_back(TIME - dt * DELT);
        index.push_back(k);
      }
    });
  EXPECT_EQ(n, 20);
  ASSERT_GE(instants.size(), 44u);
  for (std::size_t j = 0; j < instants.size(); ++j) {
    EXPECT_NEAR(instants[j], j * 1.0E-3, 1.0e-15);
    EXPECT_EQ(index[j], static_cast<int32_t>(j % 20 + 1));
  }
}

TEST_F(RmsTest, SampleAtAndMovingAverage) {
  Bench();
  double out = 0.0;
  BENCH_STEP([&] { SAMPLE_AT(0, 0.0, 4.0, out); });
  BENCH_STEP([&] { SAMPLE_AT(1, 0.25, 8.0, out); });
  EXPECT_EQ(out, 7.0);  // a quarter step back between 4 and 8
  BENCH_STEP([&] { SAMPLE_AT(0, 0.0, 2.0, out); });
  EXPECT_EQ(out, 7.0);
  // A moving average of 4 from the initial value 1: each new sample
  // replaces its own ring slot; k = 0 leaves the mean.
  Bench();
  const int32_t ks[] = {1, 2, 0, 3, 4, 1};
  const double xs[] = {5, 9, 100, 1, 1, 5};
  const double means[] = {2, 4, 4, 4, 4, 4};
  for (int32_t s = 0; s < 6; ++s)
    BENCH_STEP([&] {
      MOVING_AVG(ks[s], 4, xs[s], 1.0, out);
      EXPECT_DOUBLE_EQ(out, means[s]) << s;
    });
}

// Counts that do not fit the block's storage end the run on the first
// step; a sample index outside the ring ends it on whatever call.
TEST_F(RmsTest, CountsOutsideTheStorageEndTheRun) {
  double out = 0.0;
  Bench();
  ExpectEnd([&] { BENCH_STEP([&] { MOVING_AVG(1, 0, 1.0, 0.0, out); }); }, "MOVING_AVG",
            "The number of samples must be at least 1; it is 0");
  Bench();
  ExpectEnd(
      [&] {
        BENCH_STEP([&] { MOVING_AVG(2, 4, 1.0, 0.0, out); });
        BENCH_STEP([&] { MOVING_AVG(5, 4, 1.0, 0.0, out); });
      },
      "MOVING_AVG", "The sample index must lie from 0 to the number of samples; it is 5");
  Bench();
  ExpectEnd([&] { BENCH_STEP([&] { RMS_SAMPLED(0, 50.0, 1.0, 1.0, 0.0, out); }); },
            "RMS_SAMPLED", "The samples per cycle must be at least 1 (N at least 1, f*DELT at most 2); it is 0");
  ThreePhaseBus();
  ExpectEnd([&] { BENCH_STEP([&] { RMS_SAMP3PH(64, 1, 1, 2, 3, 5.0E4, 1.0, 0.0, out); }); },
            "RMS_SAMP3PH", "it is 0");
}

}  // namespace
}  // namespace kavro::test
