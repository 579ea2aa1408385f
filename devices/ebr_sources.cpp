// ESYS1, EBR3P2 and EBR1P2: branch voltage sources.
#include <cmath>
#include <cstdlib>
#include <span>

#include "devices/branch_sources.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr double TWOPI = 6.283185307179586;
constexpr double THIRD = TWOPI / 3.0;

// The ramped sources' amplitude and phase angle: 1 STOR slot (1 / tr, set on
// the first step when tr exceeds the step) and 2 STORF slots (the time of
// the previous call and the angle).
struct Ramped {
  double amplitude;
  double theta;
};
Ramped ramped(double a, double w, double tr) {
  double& invtr = TAKE_STOR();
  const std::span<double> f = TAKE_STORF(2);
  const bool first = LTEST(FIRSTSTEP);
  if (first && tr > DELT) invtr = 1.0 / tr;
  const double amp = tr <= TIME ? a : TIME * invtr * a;
  double theta = 0.0;
  if (!first) {
    const double dt = TIME - f[0];
    f[0] = TIME;
    theta = f[1] + dt * w;
  }
  // Stored alternately as one of two representatives of the same angle.
  if (theta > TWOPI)
    theta -= TWOPI;
  else if (theta < TWOPI)
    theta += TWOPI;
  f[1] = theta;
  return {amp, theta};
}

}  // namespace

void ESYS1(int32_t ss, int32_t ba, int32_t bb, int32_t bc, double a, double w, double phi) {
  const int32_t s = std::abs(ss);
  const int32_t br[3] = {std::abs(ba), std::abs(bb), std::abs(bc)};
  const double pol[3] = {ba >= 0 ? 1.0 : -1.0, bb >= 0 ? 1.0 : -1.0, bc >= 0 ? 1.0 : -1.0};
  double& theta = TAKE_STOR();
  if (LTEST(FIRSTSTEP)) {
    for (int32_t b : br) CHK_BRANCH("ESYS1", b, s);
    theta = -DELT * w;
  }
  const double wa = std::fabs(w);
  double amp = a;
  // A negative frequency: a linear rise over three periods.
  if (w < 0.0 && TIME < 18.84955592 / wa) amp = TIME * 0.053051648 * a * wa;
  theta += DELT * wa;
  if (theta > TWOPI) theta -= TWOPI;
  double x = theta + phi;
  if (ss < 0) {
    amp *= 1.732050807568877;
    x += 0.523598776;
  }
  EBR(br[0], s) = pol[0] * amp * std::sin(x);
  EBR(br[1], s) = pol[1] * amp * std::sin(x - THIRD);
  EBR(br[2], s) = pol[2] * amp * std::sin(x + THIRD);
}

void EBR3P2(int32_t ss, int32_t ba, int32_t bb, int32_t bc, double a, double w, double phi,
            double tr) {
  if (LTEST(FIRSTSTEP)) {
    for (int32_t b : {ba, bb, bc}) CHK_BRANCH("EBR3P2", b, ss);
    if (ba < 0 || bb < 0 || bc < 0) {
      WRITE_LIST(OUTUNIT, {"EBR3P2: Negative branch number"});
      ABNORMAL_END("EBR3P2", 0);
    }
  }
  const Ramped r = ramped(a, w, tr);
  EBR(ba, ss) = r.amplitude * std::sin(phi + r.theta);
  EBR(bb, ss) = r.amplitude * std::sin(phi + r.theta - THIRD);
  EBR(bc, ss) = r.amplitude * std::sin(phi + r.theta + THIRD);
}

void EBR1P2(int32_t ss, int32_t br, double a, double w, double phi, double tr, int32_t dc) {
  if (LTEST(FIRSTSTEP)) CHK_BRANCH("EBR1P2", br, ss);
  const Ramped r = ramped(a, w, tr);
  EBR(br, ss) = dc != 0 ? r.amplitude : r.amplitude * std::sin(phi + r.theta);
}

}  // namespace kavro
