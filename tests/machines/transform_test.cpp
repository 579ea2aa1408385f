// The two phase-to-frame transforms of the machines: balanced sets of
// cosines and sines land on the axes, equal phases on the zero sequence,
// round trips return the phase values, and the angle may lie anywhere.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "machines/park.h"

namespace kavro::test {
namespace {

using Triple = std::array<double, 3>;
constexpr double TWOPI = 6.283185307179586;
constexpr double TWOPI3 = TWOPI / 3.0;

// One transform in both directions.
struct Transform {
  const char* name;
  std::function<Triple(Triple abc, double theta)> to_frame;
  std::function<Triple(Triple dq0, double theta)> to_phases;
};

const Transform TRANSFORMS[] = {
    {"PARK_DQ0",
     [](Triple p, double th) {
       Triple f{};
       PARK_DQ0(p[0], p[1], p[2], f[0], f[1], f[2], th, 1);
       return f;
     },
     [](Triple f, double th) {
       Triple p{};
       PARK_DQ0(p[0], p[1], p[2], f[0], f[1], f[2], th, -1);
       return p;
     }},
    {"INDUCMC_PARK",
     [](Triple p, double th) {
       Triple f{};
       INDUCMC_PARK(p, f, th, 1);
       return f;
     },
     [](Triple f, double th) {
       Triple p{};
       INDUCMC_PARK(p, f, th, -1);
       return p;
     }},
};

// The angle of the frame, in the first turn and beyond it either way.
const double ANGLES[] = {0.0, 0.4, 2.5, -1.3, 0.4 + 7 * TWOPI, -1.3 - 5 * TWOPI, -40.0};

Triple Set(double v, double th, double (*f)(double)) {
  return {v * f(th), v * f(th - TWOPI3), v * f(th + TWOPI3)};
}

void ExpectNear(const Triple& got, const Triple& want, double tol, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " component " << k;
}

TEST(TransformTest, BalancedSetsLandOnTheAxesAndEqualPhasesOnTheZeroSequence) {
  const double V = 1.7, x = -0.35;
  for (const Transform& t : TRANSFORMS)
    for (const double th : ANGLES) {
      const std::string at = std::string(t.name) + " at " + std::to_string(th);
      // Angles of several turns lose a few digits in their trigonometric
      // functions; the results stay within 1e-13 of the exact ones.
      const double tol = 1.0E-13 * V;
      ExpectNear(t.to_frame(Set(V, th, std::cos), th), {V, 0.0, 0.0}, tol, at + " cosines");
      ExpectNear(t.to_frame(Set(V, th, std::sin), th), {0.0, V, 0.0}, tol, at + " sines");
      ExpectNear(t.to_frame({x, x, x}, th), {0.0, 0.0, x}, tol, at + " equal phases");
      // And back: the frame's axes and its zero sequence to the phases.
      ExpectNear(t.to_phases({V, 0.0, 0.0}, th), Set(V, th, std::cos), tol, at + " d axis");
      ExpectNear(t.to_phases({0.0, V, 0.0}, th), Set(V, th, std::sin), tol, at + " q axis");
      ExpectNear(t.to_phases({0.0, 0.0, x}, th), {x, x, x}, tol, at + " zero sequence");
    }
}

TEST(TransformTest, RoundTripsReturnThePhaseValues) {
  const Triple phases[] = {{1.0, -0.2, 0.7}, {-3.5, 2.25, 0.125}, {0.0, 0.0, 1.0E-3}};
  for (const Transform& t : TRANSFORMS)
    for (const double th : ANGLES)
      for (const Triple& p : phases) {
        // Rounding scales with the terms that the sums combine: a round trip
        // of three phase values through these sums of products is exact to
        // about 3e-15 of their summed magnitudes, whatever the constants.
        const double scale = 4.0 * (std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]));
        const std::string at = std::string(t.name) + " at " + std::to_string(th);
        ExpectNear(t.to_phases(t.to_frame(p, th), th), p, 1.0E-15 * scale, at + " abc");
        const Triple f = t.to_frame(p, th);
        ExpectNear(t.to_frame(t.to_phases(f, th), th), f, 1.0E-15 * scale, at + " dq0");
      }
}

TEST(TransformTest, TheTwoTransformsAgreeAndTurnsDoNotMatter) {
  const Triple p{0.9, -1.4, 0.3};
  for (const double th : {0.25, 2.0, -2.9}) {
    const Triple one = TRANSFORMS[0].to_frame(p, th);
    ExpectNear(TRANSFORMS[1].to_frame(p, th), one, 1.0E-15, "the second transform");
    for (const int turns : {1, 3, -2, -9})
      for (const Transform& t : TRANSFORMS)
        ExpectNear(t.to_frame(p, th + turns * TWOPI), one, 1.0E-13,
                   std::string(t.name) + " " + std::to_string(turns) + " turns");
  }
}

TEST(TransformTest, DirectionZeroGoesToTheFrameInOneAndToThePhasesInTheOther) {
  const double th = 0.8;
  // PARK_DQ0 reads the phases and writes the frame; the phases stay.
  double a = 1.0, b = -0.5, c = 0.25, d = 9.0, q = 9.0, z = 9.0;
  PARK_DQ0(a, b, c, d, q, z, th, 0);
  ExpectNear({d, q, z}, TRANSFORMS[0].to_frame({1.0, -0.5, 0.25}, th), 1.0E-15, "PARK_DQ0 frame");
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, -0.5);
  EXPECT_EQ(c, 0.25);
  // INDUCMC_PARK reads the frame and writes the phases; the frame stays.
  Triple abc{9.0, 9.0, 9.0}, dq0{1.0, -0.5, 0.25};
  INDUCMC_PARK(abc, dq0, th, 0);
  ExpectNear(abc, TRANSFORMS[1].to_phases({1.0, -0.5, 0.25}, th), 1.0E-15, "INDUCMC_PARK phases");
  EXPECT_EQ(dq0, (Triple{1.0, -0.5, 0.25}));
}

}  // namespace
}  // namespace kavro::test
