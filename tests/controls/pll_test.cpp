// Phase-locked loops, the 60-degree reference angles and the phase meter.
#include <array>
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using PllTest = ControlTest;

TEST_F(PllTest, ReferenceAnglesSixtyDegreesApart) {
  std::array<double, 6> deg = {PI / 6.0};
  REF60_ANGLES(1, deg);
  const std::array<double, 6> expect_deg = {30, 330, 270, 210, 150, 90};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(deg[k], expect_deg[k], 1.0e-12) << k;
  std::array<double, 6> rad = {5.0};
  REF60_ANGLES(0, rad);
  for (int k = 1; k < 6; ++k) {
    EXPECT_NEAR(std::remainder(rad[k - 1] - rad[k] - PI / 3.0, 2.0 * PI), 0.0, 1.0e-12);
    EXPECT_GE(rad[k], 0.0);
    EXPECT_LT(rad[k], 2.0 * PI);
  }
}

// From a falling zero of a to the next rising zero of b the meter reads the
// angle (at the resolution of a step), once per arming; from a rising zero
// of b to the next falling zero of a it reads minus that angle.
TEST_F(PllTest, PhaseMeterOncePerArming) {
  const double f = 50.0, w = 2.0 * PI * f;
  for (double phi : {0.5, -0.8}) {
    Bench();
    std::vector<double> angles;
    double angle = 0.0;
    int32_t done = 0;
    for (int32_t n = 0; n < 2000; ++n)
      BENCH_STEP([&] {
        const double a = std::sin(w * TIME);
        const double b = -std::sin(w * TIME - phi);  // rises phi after a falls
        const int32_t arm = n == 100 || n == 1500 ? 1 : 0;
        PHASE_MEAS(a, b, angle, arm, f, done);
        if (done == 1) angles.push_back(angle);
        if (done == 0 && !angles.empty()) {
          EXPECT_EQ(angle, angles.back());
        }
      });
    ASSERT_EQ(angles.size(), 2u) << phi;
    for (double a : angles) EXPECT_NEAR(a, phi * 180.0 / PI, 360.0 * f * DELT) << phi;
  }
  // Never armed: the last angle (0) and done 0.
  Bench();
  double angle = -1.0;
  int32_t done = -1;
  for (int32_t n = 0; n < 500; ++n)
    BENCH_STEP([&] { PHASE_MEAS(std::sin(3.0e2 * TIME), std::cos(3.0e2 * TIME), angle, 0, 50.0, done); });
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(done, 0);
}

// A balanced set of line-to-line RMS Vbase and phase phi (va = V sin phi).
std::array<double, 3> SetAt(double Vbase, double phi) {
  const double V = std::sqrt(2.0 / 3.0) * Vbase;
  return {V * std::sin(phi), V * std::sin(phi - 2.0 * PI / 3.0), V * std::sin(phi + 2.0 * PI / 3.0)};
}

// Fed with the previous step's voltages at nominal frequency, as in a run,
// the arcsin loop is locked from the first step.
TEST_F(PllTest, ArcsinLoopLockedFromTheFirstStep) {
  Bench();
  const double f = 50.0, w = 2.0 * PI * f, Vbase = 13.8;
  for (int32_t n = 0; n < 2000; ++n)
    BENCH_STEP([&] {
      const std::array<double, 3> v = SetAt(Vbase, w * (TIME - DELT));
      double freq, angle, error;
      PLL_ASIN(v[0], v[1], v[2], 50.0, 900.0, Vbase, f, freq, angle, error);
      ASSERT_NEAR(error, 0.0, 1.0e-9) << n;
      ASSERT_NEAR(freq, f, 1.0e-9) << n;
      ASSERT_NEAR(std::remainder(angle - w * TIME, 2.0 * PI), 0.0, 1.0e-9) << n;
      ASSERT_GE(angle, 0.0);
      ASSERT_LT(angle, 2.0 * PI);
    });
  // At half the magnitude a true error of 30 degrees reads as 90.
  Bench();
  BENCH_STEP([&] {
    const std::array<double, 3> v = SetAt(0.5 * Vbase, -w * DELT + PI / 6.0);
    double freq, angle, error;
    PLL_ASIN(v[0], v[1], v[2], 50.0, 900.0, Vbase, f, freq, angle, error);
    EXPECT_NEAR(error, 90.0, 1.0e-6);
  });
}

class AtanLoopTest : public PllTest {
 protected:
  // Kp and Ki of a loop with wn = 100 rad/s and zeta = 0.5.
  static constexpr double KI = 1.0e4, KP = 100.0, F = 50.0;
  // Runs PLL_ATAN20 on the voltages of phase phi(t - DELT); returns the
  // phase error (radians) of every step.
  std::vector<double> Track(double seconds, const std::function<double(double)>& phi) {
    std::vector<double> err;
    while (TIME < seconds)
      BENCH_STEP([&] {
        const std::array<double, 3> v = SetAt(1.0, phi(TIME - DELT));
        double angle, error, freq;
        PLL_ATAN20(v[0], v[1], v[2], KP, KI, 1.0, F, 0.0, -1.0, angle, error, freq);
        err.push_back(error * PI / 180.0);
      });
    return err;
  }
};

// After a phase step D the error follows the second-order loop:
// D exp(-zeta wn t)(cos wd t - (zeta wn/wd) sin wd t), within 1 % of D.
TEST_F(AtanLoopTest, PhaseStepFollowsTheSecondOrderLoop) {
  Bench();
  const double w = 2.0 * PI * F, D = 0.5, t1 = 0.5;
  const std::vector<double> err = Track(0.8, [&](double t) { return w * t + (t >= t1 ? D : 0.0); });
  const double wn = std::sqrt(KI), zeta = KP / (2.0 * wn), wd = wn * std::sqrt(1.0 - zeta * zeta);
  const int32_t start = static_cast<int32_t>(std::lround(t1 / DELT)) + 1;  // the step seeing it
  ASSERT_NEAR(err[start - 1], 0.0, 1.0e-9);
  double worst = 0.0;
  for (std::size_t n = start; n < err.size(); ++n) {
    const double t = (n - start) * DELT;
    const double want = D * std::exp(-zeta * wn * t) * (std::cos(wd * t) - zeta * wn / wd * std::sin(wd * t));
    worst = std::max(worst, std::fabs(err[n] - want));
  }
  EXPECT_LT(worst, 0.01 * D);
}

// A step of frequency leaves no phase error; a ramp of R Hz/s leaves
// 2 pi R/Ki.
TEST_F(AtanLoopTest, FrequencyStepAndRamp) {
  Bench();
  const double w = 2.0 * PI * F, t1 = 0.2;
  std::vector<double> err = Track(1.2, [&](double t) {
    return t < t1 ? w * t : w * t + 2.0 * PI * 2.0 * (t - t1);  // 50 to 52 Hz
  });
  EXPECT_NEAR(err.back(), 0.0, 1.0e-9);
  Bench();
  const double R = 5.0;
  err = Track(1.2, [&](double t) { return t < t1 ? w * t : w * t + PI * R * (t - t1) * (t - t1); });
  EXPECT_NEAR(err.back(), 2.0 * PI * R / KI, 0.01 * 2.0 * PI * R / KI);
}

// The run-time-constant loop gives the angle at the start of the step,
// which is the other loop's angle one step earlier; frequency and error
// agree step by step.
TEST_F(PllTest, RtcLoopIsOneAdvanceBehind) {
  Bench();
  BENCH_INIT([] { PLL_RTC_INIT(13.8, 50.0); });
  const double w = 2.0 * PI * 50.3;
  double last = 0.0;
  for (int32_t n = 0; n < 3000; ++n)
    BENCH_STEP([&] {
      const std::array<double, 3> v = SetAt(13.8, w * TIME + 0.4);
      double a1, e1, f1, a2, e2, f2;
      PLL_ATAN20(v[0], v[1], v[2], 60.0, 2000.0, 13.8, 50.0, 0.1, -1.0, a1, e1, f1);
      PLL_RTC(v[0], v[1], v[2], 60.0, 2000.0, 0.1, -1.0, 1.2, 0.8, a2, e2, f2);
      ASSERT_NEAR(std::remainder(a2 - last, 2.0 * PI), 0.0, 1.0e-12) << n;
      ASSERT_NEAR(e2, e1, 1.0e-9) << n;
      ASSERT_NEAR(f2, f1, 1.0e-12) << n;
      last = a1;
    });
}

// Bounds not above 1 (upper) or outside (0, 1) (lower) are reported on
// every call and replaced by 1.2 and 0.8.
TEST_F(PllTest, RtcLoopBounds) {
  Bench();
  BENCH_INIT([] { PLL_RTC_INIT(0.0, 50.0); });  // Vbase 0: 1/Vbase taken as 1
  double angle = 0.0, error = 0.0, freq = 0.0;
  for (int32_t n = 0; n < 400; ++n)
    BENCH_STEP([&] {
      const std::array<double, 3> v = SetAt(1.0, 2.0 * PI * 75.0 * TIME);
      PLL_RTC(v[0], v[1], v[2], 60.0, 2000.0, 0.0, -1.0, 1.0, 1.5, angle, error, freq);
    });
  EXPECT_NEAR(freq, 1.2 * 50.0, 1.0e-12);
  EXPECT_EQ(Count(Console(), "Upper tracking boundary must be greater than 1.0["), 400);
  EXPECT_EQ(Count(Console(), "Lower tracking boundary must be positive, but smaller than 1.0["), 400);
}

// Without voltages the atan2 guard gives the error -offset; while the snap
// time is not before TIME the angle is the measured phase less the offset
// plus one step's advance.
TEST_F(PllTest, AtanGuardAndSnap) {
  Bench();
  BENCH_STEP([] {
    double angle, error, freq;
    PLL_ATAN50(0.0, 0.0, 0.0, 10.0, 100.0, 1.0, 50.0, 0.2, -1.0, angle, error, freq);
    EXPECT_NEAR(error, -0.2 * 180.0 / PI, 1.0e-12);
  });
  Bench();
  for (int32_t n = 0; n < 40; ++n)
    BENCH_STEP([&] {
      const double phi = 1.3 + 0.01 * n;  // a wandering phase
      const std::array<double, 3> v = SetAt(1.0, phi);
      double angle, error, freq;
      PLL_ATAN20(v[0], v[1], v[2], 10.0, 100.0, 1.0, 50.0, 0.25, 1.0, angle, error, freq);
      EXPECT_NEAR(std::remainder(angle - (phi - 0.25 + 2.0 * PI * freq * DELT), 2.0 * PI), 0.0, 1.0e-12) << n;
    });
}

}  // namespace
}  // namespace kavro::test
