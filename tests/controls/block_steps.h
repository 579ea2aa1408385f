// Steps of a run for blocks without a network: a clean engine sized for
// them, TIME = NSTEP DELT from 0 with the run flags, the storage pointers
// reset before each step and checked after it, and the state as a start
// from a snapshot of it finds it.
#pragma once

#include <cstdint>
#include <functional>

#include "storage/dims.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "support/model_bench.h"
#include "support/network_fixture.h"

namespace kavro::test {

inline void BLOCKS_SETUP(double delt, int32_t storage = 4096) {
  ENGINE_RESET();
  NET_SETUP({.nodes = 1, .branches = 1, .delt = delt, .storage = storage});
  NSS = 0;
  MODEL_INIT({});
}

inline void BLOCKS_STEP(const std::function<void()>& blocks) { MODEL_STEP(blocks); }

inline void BLOCKS_RESTART() {
  STARTSRC = "SNAP";
  FIRSTSTEP = LFALSE;
  RUNSTEP1 = LTRUE;
}

}  // namespace kavro::test
