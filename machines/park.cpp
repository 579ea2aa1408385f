// The phase-to-frame transforms of the machines.
#include "machines/park.h"

#include <cmath>

namespace kavro {

namespace {

// The angles are in radians, so the 120 degree shift between phases is held as 2 pi/3.
constexpr double TWOPI3 = 2.094395102393195;
constexpr double TWO3 = 0.666666666666667;
constexpr double ONE3 = 0.333333333333333;

}  // namespace

void PARK_DQ0(double& a, double& b, double& c, double& d, double& q, double& zero, double theta,
              int32_t direction) {
  const double ca = std::cos(theta);
  const double cb = std::cos(theta - TWOPI3);
  const double sa = std::sin(theta);
  const double sb = std::sin(theta - TWOPI3);
  // Cosines, and likewise sines, of three angles 2 pi/3 apart sum to zero, so phase c needs no
  // trigonometric call. ParkAngle evaluates phase c directly and can differ from this in the last
  // digits.
  const double cc = -ca - cb;
  const double sc = -sa - sb;
  if (direction >= 0) {
    // The squared cosines sum to 3/2, and 2/3 undoes that. At theta = 0 the phases 1, -0.5, -0.5
    // give d = 2/3 (1 + 0.25 + 0.25) = 1 and q = 0.
    d = TWO3 * (a * ca + b * cb + c * cc);
    q = TWO3 * (a * sa + b * sb + c * sc);
    zero = ONE3 * (a + b + c);
  } else {
    a = d * ca + q * sa + zero;
    b = d * cb + q * sb + zero;
    c = d * cc + q * sc + zero;
  }
}

ParkAngle::ParkAngle(double theta)
    : c{std::cos(theta), std::cos(theta - TWOPI3), std::cos(theta + TWOPI3)},
      s{std::sin(theta), std::sin(theta - TWOPI3), std::sin(theta + TWOPI3)} {}

std::array<double, 3> PARK_TO_FRAME(const ParkAngle& f, const std::array<double, 3>& abc) {
  return {TWO3 * (abc[0] * f.c[0] + abc[1] * f.c[1] + abc[2] * f.c[2]),
          TWO3 * (abc[0] * f.s[0] + abc[1] * f.s[1] + abc[2] * f.s[2]),
          ONE3 * (abc[0] + abc[1] + abc[2])};
}

std::array<double, 3> PARK_TO_PHASES(const ParkAngle& f, const std::array<double, 3>& dq0) {
  std::array<double, 3> abc;
  for (int k = 0; k < 3; ++k) abc[k] = dq0[0] * f.c[k] + dq0[1] * f.s[k] + dq0[2];
  return abc;
}

// Direction 0 goes back to the phases here, whereas PARK_DQ0 takes 0 as the way to the frame.
void INDUCMC_PARK(std::array<double, 3>& abc, std::array<double, 3>& dq0, double theta,
                  int32_t direction) {
  const ParkAngle f(theta);
  if (direction > 0)
    dq0 = PARK_TO_FRAME(f, abc);
  else
    abc = PARK_TO_PHASES(f, dq0);
}

}  // namespace kavro
