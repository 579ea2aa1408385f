// The solution context of the subsystem being solved. NETSOLVE keeps one for
// the subsystem in hand and passes it first to every solver routine of that
// subsystem; the routines that need only the subsystem read ISUB.
//
// Positions inside a step are fractions of DELT measured from the start of
// the present sub-step (NETSOLVE's local fractions):
//   FSTART  fraction of the step already covered, the start of the sub-step;
//   FEVENT  the earliest switching found by INTERPOL (1.5 or more: none),
//           then the fraction by which the solution advances;
//   FGROUP  the last of the events within 1e-4 of the earliest (1.5: none);
//   FSTEP   the fraction of the sub-step to which INCALCVI takes the
//           solution (1: the new solution itself).
#pragma once

#include <cstdint>

namespace kavro {

struct SOLCTX {
  int32_t ISUB = 0;          // the subsystem
  bool ATINSTANT = false;    // the next solution re-solves the present instant
  bool ATSTEPSTART = false;  // the present instant is the start of the step
  bool INTERP = false;       // the solution point lies at an interpolated instant
  bool STEPEND = false;      // the solution being finished reaches the step end
};

}  // namespace kavro
