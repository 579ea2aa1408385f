// ACSRC_VALUE: the voltage of a single-phase source (PVSRC1) at the instant
// TPREV + DELT, for the source's own step and for the network solution of
// an extrapolating subsystem, which evaluates it at the end of every
// sub-step of DELT it solves. The phase angle advances by the time since
// the last evaluation, so evaluations at any instants give the sine at
// those instants. (The network tests link a fixture of their own in place
// of this file, which holds nothing else.)
#include <cmath>

#include "network/brvalues.h"
#include "network/netstate.h"
#include "storage/arrays.h"
#include "storage/fixedtext.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

void ACSRC_VALUE() {
  constexpr double TWOPI = 6.283185307179586;
  // The record: header at h, reals from q (1 rise time, 2 its inverse or 0,
  // 3 amplitude, 4 rad/s, 5 phase, 6 instant of the last evaluation, 7 the
  // angle there).
  const int32_t h = LASTTHISBR;
  const int32_t q = STORI(h + 2);
  const int32_t ss = STORI(h + 4), br = STORI(h + 5);
  double amp = STORF(q + 3);
  if (TIME < STORF(q + 1)) amp = STORF(q + 3) * TIME * STORF(q + 2);
  if (!LTEST(STORL(STORI(h + 1)))) {
    EBR(br, ss) = amp;
    return;
  }
  double theta = 0.0;
  if (!LTEST(FIRSTSTEP)) {
    const double t = TPREV + DELT;
    theta = STORF(q + 7) + STORF(q + 4) * (t - STORF(q + 6));
    STORF(q + 6) = t;
  }
  if (theta > TWOPI) theta -= TWOPI;
  if (theta < 0.0) theta += TWOPI;
  STORF(q + 7) = theta;
  EBR(br, ss) = amp * std::sin(STORF(q + 5) + theta);
}

}  // namespace kavro
