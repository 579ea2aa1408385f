// Values of the network solution that live beyond one routine.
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
  // The instant (s) to which the subsystem's solution was last taken: the
  // start of the next sub-step of DELT. TIME after the network solution.
  double TPREV = 0.0;
  // True from the start of a subsystem's step until its first half step or
  // in-step switching.
  int32_t NETIV01 = LFALSE;
  // STORI position of the device header of the branch being evaluated
  // (read by the device models called from the solution).
  int32_t LASTTHISBR = 1;
  NetPassHook PASSHOOK = nullptr;
};

extern NetSolveState NETSTATE;
inline double& TPREV = NETSTATE.TPREV;
inline int32_t& NETIV01 = NETSTATE.NETIV01;
inline int32_t& LASTTHISBR = NETSTATE.LASTTHISBR;

}  // namespace kavro
