// SYNC_MACHINE: one step of the three-phase synchronous machine, coupled to
// the network through three branches (terminal to ground) that it writes a
// conductance and a history current into. Until its release the machine is
// stood in for by a stiff start-up source that lets the network settle and
// measures the terminal power; at the release the d/q machine takes over
// from the source's voltage and power, and the source fades out in 0.04 s.
#include <algorithm>
#include <span>

#include "machines/machines.h"
#include "machines/syncm_block.h"
#include "network/services.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/harmonics.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

using namespace syncm;

namespace {

// The first step of a run from the case files: the block from the set-up's
// constants, the branches marked as written by the machine, their entries
// in the harmonic-solution list.
void first_step(SyncmBlock b, std::span<const int32_t> ri, std::span<const double> rf,
                const SyncMachineArgs& a) {
  SYNCM_RTCDAT(b, ri, rf);
  SYNCM_DINV(b);
  SYNCM_QINV(b);
  SYNCM_BASES(b, a.Release);
  SYNCM_FIRST_CONSTANTS(b);
  const int32_t br[3] = {a.BrA, a.BrB, a.BrC};
  for (const int32_t k : br) {
    DEFRDBR(k, a.SS) = LTRUE;
    const int32_t from = IEF(k, a.SS);
    if (from == 0) continue;
    // The inductance and shunt resistance of the units; with no unit the
    // values would be infinite or negative, and they are left out.
    if (a.Units > 0.0) {
      HARM_APPEND(1, {from, 0, 0, 0, 0, 0, a.SS}, {1.0 / (2.0 * a.Units * b[G_SUB])});
      if (b[G_SH] >= 1.0E-10) HARM_APPEND(0, {from, 0, 0, 0, 0, 0, a.SS}, {1.0 / (a.Units * b[G_SH])});
    }
    HARM_APPEND(9, {k, 0, 0, 0, 0, 0, a.SS});
  }
}

}  // namespace

void SYNC_MACHINE(const SyncMachineArgs& a, SyncMachineResults& r) {
  const std::span<int32_t> ri = TAKE_RTCI(NRTCI_MACHINE);
  const std::span<double> rf = TAKE_RTCF(NRTCF_MACHINE);
  const SyncmBlock b{TAKE_STOR(BLOCK).data()};
  const bool first = LTEST(FIRSTSTEP);
  const int32_t ss = a.SS;
  const int32_t br[3] = {a.BrA, a.BrB, a.BrC};

  // 1-2: the block on the first step; the start-up source of the set-up.
  if (first) first_step(b, ri, rf, a);
  SyncmCoupling in{rf[rtcf::SRC_MAG], rf[rtcf::SRC_THETA], {}, a.Ef};
  for (int32_t k = 0; k < 3; ++k) in.v[k] = BRVOLT(ss, br[k]);
  SyncmInjection out;
  SYNCM_STEP(b, a, in, first, first, r, out);

  // The three branches. Their first conductance is their conductance from
  // the start, not a switching from the branches' data.
  for (int32_t k = 0; k < 3; ++k) {
    GEQ(br[k], ss) = out.G;
    if (first) GEQD(br[k], ss) = out.G;
    CCBR(br[k], ss) = -out.H[k];
    CCBRD(br[k], ss) -= out.dsrc[k];
  }
  if (out.changed)
    for (int32_t k = 0; k < 3; ++k) LOWER_MXINV(ss, IEF(br[k], ss), IET(br[k], ss));
  SYNCM_MONITORS(b, &ri[rtci::MONITOR], r);
}

}  // namespace kavro
