// REAL_POLE: the first-order lag.
#include "controls/real_pole.h"

#include <cmath>
#include <span>

#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// The exponential step's factor for the time constant t. Most lags of a case
// share a few time constants, so the last factor is kept with the values it
// was made from (a pure function of them: nothing of an instance's state).
struct Factor {
  double t = 0.0, delt = 0.0, f = 1.0;
};
Factor LASTFACTOR;
void reset_factor() { LASTFACTOR = Factor{}; }

double factor(double t) {
  if (std::fabs(t) < 1.0E-20) return 1.0;
  if (t != LASTFACTOR.t || DELT != LASTFACTOR.delt)
    LASTFACTOR = {t, DELT, 1.0 - std::exp(-DELT / t)};
  return LASTFACTOR.f;
}

}  // namespace

KAVRO_RESET_HOOK(reset_factor);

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
    out = y + (u - y) * factor(t);
  } else {
    const double h = 0.5 * DELT / t;
    out = ((s + u) * h + y) / (h + 1.0);
  }
  s = u - out;
  y = out;
  return out;
}

}  // namespace kavro
