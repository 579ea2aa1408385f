// Three phase quantities carried into a frame that turns with the angle
// theta (direct, quadrature and zero-sequence components) and back. The
// angle is that of the frame's direct axis from the axis of phase a, in
// radians, of any size; phase b lies at theta - 2 pi/3, phase c at
// theta + 2 pi/3. The transform keeps amplitudes: a balanced set
// V cos(theta), V cos(theta - 2 pi/3), V cos(theta + 2 pi/3) has d = V,
// q = 0, and the same set of sines has d = 0, q = V.
#pragma once

#include <array>
#include <cstdint>

namespace kavro {

// direction >= 0: phases (a, b, c) to the frame (d, q, zero); direction < 0:
// the frame back to the phases. The values read are left as they are. The
// factors of phase c are formed from those of phases a and b.
void PARK_DQ0(double& a, double& b, double& c, double& d, double& q, double& zero, double theta,
              int32_t direction);

// direction > 0: abc to dq0 (d, q, zero); direction <= 0: dq0 back to abc.
// Each phase's factors are formed from its own angle.
void INDUCMC_PARK(std::array<double, 3>& abc, std::array<double, 3>& dq0, double theta,
                  int32_t direction);

// The cosines and sines of theta, theta - 2 pi/3 and theta + 2 pi/3, formed
// once for transforms in both directions at one angle.
struct ParkAngle {
  double c[3];
  double s[3];
  explicit ParkAngle(double theta);
};
// INDUCMC_PARK at the angle whose factors `f` holds.
std::array<double, 3> PARK_TO_FRAME(const ParkAngle& f, const std::array<double, 3>& abc);
std::array<double, 3> PARK_TO_PHASES(const ParkAngle& f, const std::array<double, 3>& dq0);

}  // namespace kavro
