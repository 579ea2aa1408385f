/*
 * Drives control blocks through the model bench. Set-up comes first, then the initialisation pass,
 * then the steps; a restart is imitated between steps by changing run flags and unit state, with
 * the storage arrays left alone.
 */
#include "control_bench.h"

#include "model_bench.h"
#include "storage/dims.h"
#include "storage/linestate.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/storptrs.h"
#include "storage/units.h"

namespace kavro::test {

void BENCH_SETUP(const BenchDims& d) {
  ENGINE_RESET();
  NetDims n;
  n.nodes = d.nodes > 0 ? d.nodes : 1;
  n.branches = d.branches;
  n.delt = d.delt;
  n.storage = d.storage;
  NET_SETUP(n, d.steps);
  // The network was still sized for one node; a count of zero subsystems leaves none to solve.
  if (d.nodes <= 0) NSS = 0;
}

void BENCH_INIT(const std::function<void()>& setups) { MODEL_INIT(setups); }

void BENCH_STEP(const std::function<void()>& blocks, const std::function<void()>& output) {
  MODEL_STEP(blocks, output);
}

void BENCH_RESTART() {
  UNIT_CLOSE_ALL();
  MAPUNIT = UNIT_STACK_BASE;
  STARTSRC = "SNAP";
  FIRSTSTEP = LFALSE;
  RUNSTEP1 = LTRUE;
}

void BENCH_RUN_TO(int32_t last, const std::function<void()>& blocks) {
  while (NSTEP < last) BENCH_STEP(blocks);
}

// The call really runs, so the counters stay advanced afterwards.
SlotUse SLOT_USE(const std::function<void()>& call) {
  const SlotUse before{NEXC, NSTORL, NSTORI, NSTORF, NSTORC, NRTCL, NRTCI, NRTCF};
  call();
  return {NEXC - before.stor,   NSTORL - before.storl, NSTORI - before.stori,
          NSTORF - before.storf, NSTORC - before.storc, NRTCL - before.rtcl,
          NRTCI - before.rtci,   NRTCF - before.rtcf};
}

}  // namespace kavro::test
