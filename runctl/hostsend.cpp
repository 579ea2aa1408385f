// Reports to the host: progress of the run, the end-of-run status and the
// monitored values.
#include <algorithm>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

void SEND_STEP() {
  HOST_PUTINT(0, 4);
  HOST_PUTINT(0, NSTEP);
  HOST_PUTREAL(0, TIME);
  HOST_SEND(0);
}

void SENDPROGRESS() {
  SEND_STEP();
  // About one percentage a per cent of the run; on every output step of a
  // run of fewer than 50 steps.
  const int32_t stride = NINT(0.01 * NSTEPS);
  const bool first = LTEST(RUNSTEP1);
  if (first) HOSTMARK = stride + SNAP_IIISNP;
  if (!first && NSTEP < HOSTMARK) return;
  // A run without steps is complete at its only step.
  const int32_t done = NSTEP - SNAP_IIISNP;
  const int32_t percent = NSTEPS == 0 ? 100 : NINT(done * 100.0 / NSTEPS);
  HOST_PUTINT(0, 3);
  HOST_PUTINT(0, percent);
  HOST_SEND(0);
  HOSTMARK += stride;
}

void SEND_STATUS() {
  // The transmitter values of the DIMENSIONS: count, as far as TX holds them.
  const int32_t n = std::clamp(DIMTX, 0, TX.allocated() ? TX.extent(1) : 0);
  HOST_RESERVE(0, 12 + int64_t{n} * 8);  // the message's buffer grows once
  HOST_PUTINT(0, 0);
  HOST_PUTINT(0, NRUN < NRUNS ? 1 : 0);
  HOST_PUTINT(0, n);
  for (int32_t k = 1; k <= n; ++k) HOST_PUTREAL(0, TX(k));
  HOST_SEND(0);
}

void SEND_MONITOR() {
  const int32_t nb = std::min(RUNIV01, MONVAL2.allocated() ? MONVAL2.extent(1) : 0);
  if (nb > 0) {
    HOST_RESERVE(0, 4 + int64_t{nb} * 8);  // each message's buffer grows once
    HOST_PUTINT(0, 15);
    for (int32_t m = 1; m <= nb; ++m) HOST_PUTREAL(0, MONVAL2(m));
    HOST_SEND(0);
  }
  const int32_t np = std::min(RUNIV02, MONVAL1.allocated() ? MONVAL1.extent(1) : 0);
  if (np > 0) {
    HOST_RESERVE(0, 4 + int64_t{np} * 24);
    HOST_PUTINT(0, 16);
    for (int32_t p = 1; p <= np; ++p)
      for (int32_t j = 1; j <= 3; ++j) HOST_PUTREAL(0, MONVAL1(p, j));
    HOST_SEND(0);
  }
}

}  // namespace kavro
