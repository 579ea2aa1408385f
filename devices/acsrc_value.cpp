// ACSRC_VALUE: the voltage of a single-phase AC source at an interpolated
// instant. The source model that writes the type-101 header is not part of
// this build, so no branch refers to one; reaching this routine means a
// header without its model, which ends the run. (The network tests link a
// fixture of their own in place of this file, which holds nothing else.)
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void ACSRC_VALUE() {
  WRITE_LIST(OUTUNIT, {"ERROR: The single-phase AC source at STORI position ", LASTTHISBR,
                       " has no model in this build"});
  ABNORMAL_END("ACSRC_VALUE", 0);
}

}  // namespace kavro
