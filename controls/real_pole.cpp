// REAL_POLE: the first-order lag.
#include "controls/real_pole.h"

#include <cmath>
#include <span>

#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

double REAL_POLE(double g, double t, double x) {
  // s: the previous G x less the previous output; y: the previous output.
  const std::span<double> slot = TAKE_STOR(2);
  double& s = slot[0];
  double& y = slot[1];
  const double u = g * x;
  if (LTEST(FIRSTSTEP)) {
    s = 0.0;
    y = u;
  }
  double out;
  if (5.0 * DELT >= std::fabs(t)) {
    const double f = std::fabs(t) < 1.0E-20 ? 1.0 : 1.0 - std::exp(-DELT / t);
    out = y + (u - y) * f;
  } else {
    const double h = 0.5 * DELT / t;
    out = ((s + u) * h + y) / (h + 1.0);
  }
  s = u - out;
  y = out;
  return out;
}

}  // namespace kavro
