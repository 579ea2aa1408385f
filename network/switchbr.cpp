// SWITCHBR: the switchings due at an instant inside the step. With no
// switching located inside a step (INTERPOL) there is nothing to apply.
#include "network/network.h"

namespace kavro {

void SWITCHBR(SOLCTX&, double) {}

}  // namespace kavro
