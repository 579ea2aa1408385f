/*
 * Holds the run-control values and resets them in place, so the reference aliases stay bound.
 */
#include "storage/runstate.h"

#include "storage/state.h"

namespace kavro {

RunCtlState RUNCTL;

namespace {
void reset_runstate() { RUNCTL = RunCtlState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_runstate);

}  // namespace kavro
