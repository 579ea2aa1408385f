// The building blocks of the three-phase source: limited integrator,
// source-current recurrence and first-order lag, each on its own STOR
// slots.
#include <cmath>
#include <span>

#include "devices/esys65.h"
#include "storage/fixedtext.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

double ESYS_INTEG(double init, double lo, double hi, double t, double x) {
  const std::span<double> s = TAKE_STOR(3);  // previous term, state, gain
  if (LTEST(FIRSTSTEP)) {
    s[1] = init;
    // No integration over a time too short to integrate over.
    s[2] = t < 1.0E-8 ? 0.0 : 0.5 * DELT / t;
    s[0] = s[2] * x;
  }
  const double term = s[2] * x;
  double y = s[1] + s[0] + term;
  s[0] = term;
  if (y < lo) y = lo;
  if (y > hi) y = hi;
  s[1] = y;
  return y;
}

double ESYS_HISTCUR(double a, double b, double rs, double g, double v, double e, double& u) {
  const std::span<double> s = TAKE_STOR(3);  // history current, previous EMF, unused
  u = s[0] - g * v;
  const double i = g * (a * u + e + b * ((v - s[1]) + rs * u));
  s[0] = i;
  s[1] = e;
  return i;
}

double ESYS_LAG(double k, double t, double x) {
  const std::span<double> s = TAKE_STOR(2);  // coefficient, state
  if (LTEST(FIRSTSTEP)) {
    s[0] = std::fabs(t) < 1.0E-20 ? 1.0 : 1.0 - std::exp(-DELT / t);
    s[1] = k * x;
  }
  s[1] = (k * x - s[1]) * s[0] + s[1];
  return s[1];
}

}  // namespace kavro
