// SOLPOINT: after a pass of the solution loop, the instant to which the new
// solution is taken.
#include "network/network.h"
#include "storage/runstate.h"
#include "casefiles/casefiles.h"
#include "storage/storage.h"

namespace kavro {

void SOLPOINT(SOLCTX& ctx, double FSTART, double& FEVENT, double& FGROUP, double& FSTEP,
              bool& HALFSTEP) {
  const int32_t s = ctx.ISUB;
  HALFSTEP = false;
  if (ctx.ATINSTANT) {
    // A re-solution at the present instant: taken as it is, or to the
    // switchings that it finds there.
    ctx.INTERP = true;
    ctx.STEPEND = false;
    if (FEVENT <= 1.0) FEVENT = FGROUP < 1.0 ? FGROUP : 1.0;
    FSTEP = FEVENT >= 1.0 ? 1.0 : FEVENT;
    return;
  }
  // A step of DELT from FSTART. After a refactoring or a detected chatter,
  // a sub-step that starts before the middle of the step and finds nothing
  // before 0.5001 goes on from half a step.
  if (LTEST(NETIW13(s)) && FGROUP > 0.5001 && FSTART < 0.5) {
    FEVENT = 0.5;
    FGROUP = 0.5;
    NETIW13(s) = LFALSE;
    HALFSTEP = true;
  }
  if (FSTART + FEVENT < 1.0) {
    // A switching before the end of the step: to the last of its group, or
    // to the end of the step when the group reaches beyond it.
    FEVENT = FGROUP;
    ctx.INTERP = true;
    ctx.STEPEND = false;
    if (FSTART + FGROUP >= 1.0) FEVENT = 1.0 - FSTART;
    FSTEP = FEVENT;
  } else {
    ctx.STEPEND = true;
    if (FSTART > 0.0) {
      // The sub-step that began at FSTART, interpolated back to the end of
      // the step.
      ctx.INTERP = true;
      FEVENT = 1.0 - FSTART;
      for (int32_t k = 1; k <= NSWBR(s); ++k) SWBRDAT1(SWBRNO(k, s), s) = 1.5;
      FSTEP = FEVENT;
    } else {
      ctx.INTERP = false;
      FEVENT = 1.0;
      FSTEP = 1.0;
    }
  }
  TPREV = (static_cast<double>(NSTEP) - 1.0 + FSTART + FSTEP) * DELT;
}

}  // namespace kavro
