#include "controls/integrators.h"

#include <algorithm>
#include <cmath>

#include "controls/limitval.h"
#include "controls/slots.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// INTEGRATOR and PI_CONTROL: the half-step term of the step before, the
// integral, DELT/2.
constexpr int32_t HALF_TERM = 1;
constexpr int32_t INTEGRAL = 2;
constexpr int32_t HALF_STEP = 3;

double time_constant(double T) { return std::fabs(T) < 1.0E-20 ? 1.0 : T; }

// One trapezoidal step of the integral of x/T on the three slots; `start`
// is the first step's value. Returns the integral held within [lo, hi].
double trapezoid(Slots<double> s, double start, double lo, double hi, double T, double x) {
  double candidate;
  if (FIRST_STEP()) {
    s(HALF_TERM) = 0.0;
    s(INTEGRAL) = 0.0;
    s(HALF_STEP) = 0.5 * DELT;
    candidate = start;
  } else {
    candidate = s(INTEGRAL) + s(HALF_TERM) + x * s(HALF_STEP) / T;
  }
  s(HALF_TERM) = x * s(HALF_STEP) / T;
  s(INTEGRAL) = std::max(lo, std::min(hi, candidate));
  return s(INTEGRAL);
}

}  // namespace

double INTEGRATOR(double y0, double lo, double hi, double T, double x) {
  return trapezoid(STOR_SLOTS(3), y0, lo, hi, time_constant(T), x);
}

double PI_CONTROL(double Kp, double Ti, double lo, double hi, double I0, double x) {
  const double I = trapezoid(STOR_SLOTS(3), I0, lo, hi, time_constant(Ti), x);
  return LIMITVAL(lo, hi, Kp * x + I);
}

double PHASE_ACCUM(double w) {
  Slots<double> s = STORF_SLOTS(2);
  double angle = 0.0;
  if (!FIRST_STEP()) {
    angle = s(2) + (TIME - s(1)) * w;
    s(1) = TIME;
  }
  if (angle > TWO_PI)
    angle -= TWO_PI;
  else if (angle < 0.0)
    angle += TWO_PI;
  s(2) = angle;
  return angle;
}

}  // namespace kavro
