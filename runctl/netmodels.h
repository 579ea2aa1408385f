// The model routines of this build that the network solution calls inside a
// step (network/modelcalls.h). The program start registers them before the
// engine main program runs, as it registers the study case; a test or a
// fixture case that solves such a model registers them after its reset.
#pragma once

#include "network/modelcalls.h"

namespace kavro {

// The routines of the model folders: the saturation update of the
// magnetic-core transformers (UMEC_DYN).
const NetModelCalls& ENGINE_NET_MODELS();

}  // namespace kavro
