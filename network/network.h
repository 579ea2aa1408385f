// Network solution: subsystem matrices, factoring, substitution, switching
// inside the step, ideal branches.
#pragma once

#include "network/brvalues.h"
#include "network/netstate.h"
#include "network/ssmat.h"

namespace kavro {

// Solves the network of every subsystem for the present step.
void NETSOLVE();

}  // namespace kavro
