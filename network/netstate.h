// Values of the network solution that the run control sets around it.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

struct NetSolveState {
  // The instant to which the solution was last taken; the run control sets
  // it to the previous step's time before each step, and after the network
  // solution it equals TIME.
  double TPREV = 0.0;
  // True from the start of a subsystem's step until its first half step or
  // in-step switching; set before the case's dynamics part and again after
  // the network solution.
  int32_t NETIV01 = LFALSE;
};

extern NetSolveState NETSOLVE_STATE;
inline double& TPREV = NETSOLVE_STATE.TPREV;
inline int32_t& NETIV01 = NETSOLVE_STATE.NETIV01;

}  // namespace kavro
