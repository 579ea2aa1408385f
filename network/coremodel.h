// The magnetic-core transformer model as the winding update reaches it: the
// model registers its per-step routine here, below the folders of the
// models, and DSMDYN calls it for every core transformer (TRFSAT = 1).
#pragma once

#include <cstdint>

#include "network/solctx.h"

namespace kavro {

// Updates the core correction currents WNDICORE(., e) of core transformer e
// of the context's subsystem, from the winding quantities that DSMDYN has
// gathered (WNDVNEW, WNDVOLD).
using CoreStepFn = void (*)(SOLCTX& ctx, int32_t e);

// Registers the core model's per-step routine (nullptr: none); it stays for
// the rest of the program.
void REGISTER_UMEC_DYN(CoreStepFn step);

// The registered routine; without one, a core transformer ends the run.
void UMEC_DYN(SOLCTX& ctx, int32_t e);

}  // namespace kavro
