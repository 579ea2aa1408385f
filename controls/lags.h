// First-order blocks with exact or trapezoidal discretisation: a lag, a
// lag with a derivative, a lead-lag, a limited integrator and a limited PI
// controller on STOR; a lag, a washout and a lead-lag with optional limits
// on STORF and STORI; and a trapezoidal lag with output limits.
//
// All but LAG_LIMITED can run at a lower rate than the time step: a call
// whose compute flag is off holds the output and counts the step, and the
// next computing call uses (count + 1)*DELT as its step. Their coefficients
// are designed again only when the time constant or that multiple changes,
// and on the first step of every run. In the STOR family a flag is on only
// when it is 1, in the STORF family when it is not 0. A reset sets the
// output to the reset value.
#pragma once

#include <cstdint>

namespace kavro {

// G/(1 + sT), exact for an input held over the step (T = 0 passes G x).
// STOR 8.
double LAG_EXP(double G, double T, double x, double reset_value, int32_t reset, int32_t compute);
// G s/(1 + sT') with T' = max(|T|, DELT). STOR 8.
double DIFF_LAG(double G, double T, double x, double reset_value, int32_t reset, int32_t compute);
// G (1 + s Ta)/(1 + s Tb'), Tb' = max(|Tb|, DELT). STOR 8.
double LEADLAG_EXP(double Ta, double Tb, double G, double x, double reset_value, int32_t reset,
                   int32_t compute);
// The trapezoidal integral of x/T within [lo, hi] without wind-up. STOR 8.
double INTEG_LIM(double reset_value, double lo, double hi, double T, double x, int32_t reset,
                 int32_t compute);
// Kp x plus the integral of x/T, the integral held within [lo, hi] and
// the sum limited to it; a reset sets the integral to the reset value less
// Kp x. STOR 9.
double PI_LIM(double Kp, double T, double lo, double hi, double reset_value, double x,
              int32_t reset, int32_t compute);
// G/(1 + sT) exact for a held input, starting at G x on the first step;
// with the limit flag its output is held within [lo, hi]. STORF 5, STORI 2.
double LAG_BLOCK(int32_t reset, int32_t compute, int32_t limit, double G, double T, double x,
                 double reset_value, double lo, double hi);
// G sT/(1 + sT), starting at 0. STORF 5, STORI 2.
double WASHOUT_BLK(int32_t reset, int32_t compute, int32_t limit, double G, double T, double x,
                   double reset_value, double lo, double hi);
// G (1 + s Ta)/(1 + s Tb), starting at G x. STORF 6, STORI 2.
double LEADLAG_BLK(int32_t reset, int32_t compute, int32_t limit, double Ta, double Tb, double G,
                   double x, double reset_value, double lo, double hi);
// 1/(1 + sT) by the bilinear rule, the output within [lo, hi] (lo wins).
// STOR 2.
double LAG_LIMITED(double x, double T, double lo, double hi);

}  // namespace kavro
