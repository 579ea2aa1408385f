// Values of the network solution that live beyond one routine; the run
// control sets TPREV and NETIV01 around the solution as well.
#pragma once

#include <cstdint>

#include "network/solctx.h"
#include "storage/fixedtext.h"

namespace kavro {

// Called by NETSOLVE after every pass of a subsystem's solution loop, once
// INCALCVI has taken the solution to its instant: the context, the start of
// the sub-step, the fraction reached and whether it was a chatter half step.
using NetPassHook = void (*)(const SOLCTX& ctx, double fstart, double fstep, bool halfstep);

struct NetSolveState {
  // The instant to which the solution was last taken, the start of the next
  // sub-step of DELT; the run control sets it to the previous step's time
  // before each step, and after the network solution it equals TIME.
  double TPREV = 0.0;
  // True from the start of a subsystem's step until its first half step or
  // in-step switching; set before the case's dynamics part and again after
  // the network solution.
  int32_t NETIV01 = LFALSE;
  // None in a run; a test or a tool may watch the passes.
  NetPassHook PASSHOOK = nullptr;
};

extern NetSolveState NETSOLVE_STATE;
inline double& TPREV = NETSOLVE_STATE.TPREV;
inline int32_t& NETIV01 = NETSOLVE_STATE.NETIV01;

}  // namespace kavro
