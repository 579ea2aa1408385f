// INTERPOL: the search for switching instants inside the sub-step just
// solved. This build locates no switching inside a step: every step runs to
// its end (the switches change state only when their models switch them).
#include "network/network.h"

namespace kavro {

void INTERPOL(SOLCTX&, double, double& FEVENT, double& FGROUP, bool, bool) {
  FEVENT = 1.5;
  FGROUP = 1.5;
}

}  // namespace kavro
