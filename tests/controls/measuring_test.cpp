// Measuring functions against what they measure: RMS values, crests,
// phase angles and per-unit magnitudes of known signals and of a solved
// three-phase bus.
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using MeterTest = ControlTest;

// The RMS filter settles at a constant input and, with a time constant of
// several cycles, reads a sine's RMS value on average.
TEST_F(MeterTest, RmsFilter) {
  Bench();
  EXPECT_NEAR(Run(20000, [] { return RMS_FILTER(-2.5, 0.01); }).back(), 2.5, 1.0e-9);
  Bench();
  const std::vector<double> y = Run(16000, [] { return RMS_FILTER(3.0 * std::sin(2.0 * PI * 50.0 * TIME), 0.1); });
  double mean = 0.0;
  for (int32_t n = 12000; n < 16000; ++n) mean += y[n] / 4000.0;
  EXPECT_NEAR(mean, 3.0 / std::sqrt(2.0), 0.01 * 3.0 / std::sqrt(2.0));
  // T below the step: a = 1; from 0 the first value is |x|/sqrt(2).
  Bench();
  EXPECT_NEAR(Run(1, [] { return RMS_FILTER(4.0, 0.0); })[0], 4.0 / std::sqrt(2.0), 1.0e-15);
}

// The crest follower takes each crest of |x| after a rise: from y0 = 0 the
// first crest becomes the output, and a smaller sine is followed at its
// first crest.
TEST_F(MeterTest, PeakHoldFollowsTheCrests) {
  Bench();
  const double w = 2.0 * PI * 50.0;
  const std::vector<double> y = Run(2400, [&] {
    const double A = TIME < 0.03 ? 2.0 : 1.2;
    return PEAK_HOLD(A * std::sin(w * TIME), 0.0);
  });
  EXPECT_EQ(y[50], 0.0);  // before the first crest at 5 ms
  EXPECT_NEAR(y[120], 2.0, 2.0 * 1.0e-3);
  EXPECT_NEAR(y[650], 2.0, 2.0 * 1.0e-3);   // before the smaller sine's first crest
  EXPECT_NEAR(y[720], 1.2, 1.2 * 1.0e-3);   // after it (at 35 ms)
  EXPECT_NEAR(y.back(), 1.2, 1.2 * 1.0e-3);
}

// The phase of x against the reference from the instants both left zero,
// positive when x leads, within one step's angle; as the instants are those
// of |x| and of the reference's magnitude, the pair it starts from may
// leave the reading a half period off.
TEST_F(MeterTest, PhaseCrossMeasuresTheLead) {
  const double w = 2.0 * PI * 50.0;
  for (double lead : {0.5, -0.3, 0.0}) {
    Bench();
    const std::vector<double> y =
        Run(1600, [&] { return PHASE_CROSS(2.0 * std::sin(w * TIME + 0.2 + lead), 0.2 * 180.0 / PI, w, 1.0); });
    EXPECT_NEAR(std::remainder(y.back() - lead, PI), 0.0, 1.01 * w * DELT) << lead;
    EXPECT_NEAR(y.back(), y[1200], 1.0e-12) << "steady";
  }
}

// The angle between two balanced sets is their phase difference, to
// round-off, and their RMS values come out too; a set below 1e-4 RMS gives 0.
TEST_F(MeterTest, AngleBetweenTwoSets) {
  for (double p : {0.0, 1.0, 2.5, -2.0}) {
    for (double d : {0.3, -1.2, 3.0}) {
      const std::array<double, 3> a = Balanced(2.0, p), b = Balanced(5.0, p - d);
      double r1 = 0.0, r2 = 0.0;
      const double angle = ANGLE_3PH(a[0], a[1], a[2], b[0], b[1], b[2], r1, r2);
      EXPECT_NEAR(std::remainder(angle - d, 2.0 * PI), 0.0, 1.0e-12) << p << " " << d;
      EXPECT_NEAR(r1, 2.0 / std::sqrt(2.0), 1.0e-12);
      EXPECT_NEAR(r2, 5.0 / std::sqrt(2.0), 1.0e-12);
    }
  }
  double r1 = 0.0, r2 = 0.0;
  EXPECT_EQ(ANGLE_3PH(1.0, -0.5, -0.5, 1.0e-5, 0.0, -1.0e-5, r1, r2), 0.0);
  EXPECT_NEAR(RMS_3PH(1.0, 2.0, 2.0), std::sqrt(3.0), 1.0e-15);
}

// A balanced bus at its base voltage reads 1 per unit: the crest of the six
// line and phase waveforms, per unit of the base, averages 1.398, and the
// low-pass gain 0.7153 brings it to 1; the phase notches at 628.318 rad/s
// take 0.9 % off a 50 Hz set.
TEST_F(MeterTest, PerUnitMagnitudeOfABalancedBus) {
  const double f = 50.0, w0 = 2.0 * PI * f, Vb = 11.0, V = Vb * std::sqrt(2.0 / 3.0);
  for (double sel : {2.0, 1.0}) {
    ThreePhaseBus();
    double out = 0.0;
    for (int32_t n = 0; n < 8000; ++n)
      BENCH_STEP(
          [&] {
            const std::array<double, 3> v = Balanced(V, w0 * TIME);
            Bus3(v[0], v[1], v[2]);
          },
          [&] { VMAG_PU3PH(1, 1, 2, 3, sel, Vb, w0, out); });
    const double notch = sel < 1.75 ? 0.75 / std::sqrt(0.75 * 0.75 + 0.1 * 0.1) : 1.0;
    EXPECT_NEAR(out, notch, 0.005) << sel;
  }
}

}  // namespace
}  // namespace kavro::test
