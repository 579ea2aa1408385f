// Integrating blocks: a limited integrator, a PI controller with limits on
// its integral and its output, and an angle accumulator.
#pragma once

namespace kavro {

// The trapezoidal integral of x/T (T = 1 when |T| < 1e-20) from y0, held
// within [lo, hi] (lo wins when lo > hi) without wind-up. STOR 3.
double INTEGRATOR(double y0, double lo, double hi, double T, double x);
// Kp x plus the integral of x/Ti (Ti = 1 when |Ti| < 1e-20) from I0, the
// integral and the sum each held within [lo, hi]. STOR 3.
double PI_CONTROL(double Kp, double Ti, double lo, double hi, double I0, double x);
// The integral of w over the time between calls, kept within one period
// 0..2 pi; 0 on the first step. STORF 2.
double PHASE_ACCUM(double w);

}  // namespace kavro
