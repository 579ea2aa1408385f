// Small utilities on three-phase sets: a rotation by one step's angle, the
// RMS of three values and the angle between two sets.
#pragma once

namespace kavro {

// The set (a, b, c) turned by 2 pi f DELT: a' = C a + (c - b) S and so on,
// with C = 1 - th^2 and S = th/sqrt(3) fixed on the first step. STOR 2.
void ROTATE3PH(double a, double b, double c, double& a2, double& b2, double& c2, double f);
// sqrt((a^2 + b^2 + c^2)/3).
double RMS_3PH(double a, double b, double c);
// The angle in radians by which the second set lags the first; r1 and r2
// receive the RMS of each set, and the angle is 0 when either is 1e-4 or
// less.
double ANGLE_3PH(double a1, double b1, double c1, double a2, double b2, double c2, double& r1,
                 double& r2);

}  // namespace kavro
