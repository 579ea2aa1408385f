/*
 * Treats three instantaneous phase values as one rotating quantity. The difference of two phases
 * over sqrt(3) stands for the third shifted by 90 degrees, so rotation and angle need no history
 * of the waveforms.
 */
#include "controls/threephase.h"

#include <cmath>

#include "controls/slots.h"
#include "storage/parameters.h"

namespace kavro {

void ROTATE3PH(double a, double b, double c, double& a2, double& b2, double& c2, double f) {
  Slots<double> s = STOR_SLOTS(2);
  // Later changes of f have no effect, as the factors are kept from here.
  if (FIRST_STEP()) {
    const double th = TWO_PI * f * DELT;
    s(1) = 1.0 - th * th;
    s(2) = th * INV_SQRT3;
  }
  const double C = s(1);
  const double S = s(2);
  a2 = C * a + (c - b) * S;
  b2 = C * b + (a - c) * S;
  c2 = C * c + (b - a) * S;
}

double RMS_3PH(double a, double b, double c) {
  return std::sqrt((a * a + b * b + c * c) * 0.333333333333333);
}

double ANGLE_3PH(double a1, double b1, double c1, double a2, double b2, double c2, double& r1,
                 double& r2) {
  r1 = RMS_3PH(a1, b1, c1);
  r2 = RMS_3PH(a2, b2, c2);
  // r1 and r2 are already set here; atan2 would give a meaningless angle for a vanishing set.
  if (r1 <= 1.0E-4 || r2 <= 1.0E-4) return 0.0;
  const double t = (c1 - b1) * INV_SQRT3;
  const double u = (a1 - c1) * INV_SQRT3;
  const double v = (b1 - a1) * INV_SQRT3;
  const double l = (c2 - b2) * INV_SQRT3;
  const double m = (a2 - c2) * INV_SQRT3;
  const double o = (b2 - a2) * INV_SQRT3;
  // The arguments are proportional to sine and cosine of the lag. For balanced unit-peak sets 30
  // degrees apart: atan2(0.75, 1.299) = 0.524.
  return std::atan2(a1 * l + b1 * m + c1 * o - a2 * t - b2 * u - c2 * v,
                    a1 * a2 + b1 * b2 + c1 * c2 + t * l + u * m + v * o);
}

}  // namespace kavro
