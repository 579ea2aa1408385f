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

}  // namespace
}  // namespace kavro::test
