// Continuous blocks of the library discretised step by step: a derivative,
// a washout, a second-order filter with selectable outputs, a lead-lag and
// two rate limiters.
#pragma once

#include <cstdint>

namespace kavro {

// One step of the library's first-order lag with gain 1 on input u: the
// exact step of the exponential response (factor 1 - exp(-DELT/T), 1 when
// |T| < 1e-20) when 5*DELT >= |T|, else the trapezoidal step with
// h = 0.5*DELT/T, where s is the previous input minus the previous output y.
// Returns the new output.
double LAG_RULE(double T, double u, double s, double y);

// d(G x)/dt by the backward difference; 0 on the first step. STOR 1.
double DERIVATIVE(double G, double x);
// x minus its lag of time constant T; 0 on the first step. STOR 2.
double WASHOUT(double T, double x);
// The filter x1/x = G w^2/(s^2 + 2 d w s + w^2) with the damping d fixed on
// the first step as z' + DELT*|w| (z' = 0.5/|z| when |z| > 1, a quality
// factor, else z). sel: 2 band-pass x2, 3 high-pass r, 4 x2 + x1, 5 band-stop
// x1 + r, 6 x2 + r, 7 x1 - x2, 8 x1 - r, 9 x2 - r, anything else the
// low-pass x1. STOR 5.
double FILTER_2ND(int32_t sel, double G, double z, double w, double x);
// G (1 + s T1)/(1 + s T2) of x. STOR 2.
double LEAD_LAG(double T1, double T2, double G, double x);
// x with its rise per step limited to up*DELT and its fall to down*DELT,
// both fixed on the first step. STOR 3.
double RATE_LIMIT(double up, double down, double x);
// The same with the rates taken by magnitude on every call; the output in
// y. STORF 1.
void RATE_LIMITF(double up, double down, double x, double& y);

}  // namespace kavro
