/*
 * Defines the one snapshot state and resets it in place, keeping the header's references valid.
 */
#include "casefiles/snapshot.h"

#include "storage/state.h"

namespace kavro {

SnapState SNAPSTATE;

namespace {
void reset_snapstate() { SNAPSTATE = SnapState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_snapstate);

}  // namespace kavro
