// The network solution of one step.
#include "network/network.h"

namespace kavro {

// Until the solver is in, a step leaves the network as it is.
void NETSOLVE() {}

}  // namespace kavro
