// The routines of the model folders that the network solution calls inside
// a step. The models stand above the network, which therefore never names
// them: the program start registers them here before ENGINE_MAIN runs, as
// it registers the study case, and a test that solves a model through
// NETSOLVE registers the model's routine after its reset. ENGINE_RESET
// clears the registration; an entry left null is a model this build does
// not have, and the network routine that needs it ends the run as it does
// for a case that the build cannot solve.
#pragma once

#include <cstdint>

#include "network/solctx.h"

namespace kavro {

struct NetModelCalls {
  // The saturation update of the magnetic core of transformer e in the
  // context's subsystem (UMEC_DYN of transformers/), which the winding
  // update DSMDYN calls for every transformer with a core model before it
  // forms the winding histories; it leaves the core's correction currents
  // in WNDICORE(., e).
  void (*UMEC_DYN)(SOLCTX& ctx, int32_t e) = nullptr;
};

// Makes `calls` the model routines that the network solution calls (a copy
// is kept).
void REGISTER_NET_MODELS(const NetModelCalls& calls);
// The registered routines.
const NetModelCalls& NET_MODELS();

}  // namespace kavro
