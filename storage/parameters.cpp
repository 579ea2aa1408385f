/*
 * Holds the run parameters and resets them by assignment in place, which keeps the reference
 * aliases bound.
 */
#include "storage/parameters.h"

#include "storage/state.h"

namespace kavro {

ParamState PARAMS;

namespace {
void reset_params() { PARAMS = ParamState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_params);

}  // namespace kavro
