// The spark gap: a switch branch that fires when the magnitude of its
// voltage exceeds the firing voltage and goes out when its current passes
// through zero; inside the step where its subsystem interpolates.
#pragma once

#include <cstdint>

namespace kavro {

// Per step, before the network solution, for branch br of subsystem ss:
// registers the gap (open) on the first step of a run from the case files;
// ron, roff in ohm, the firing voltage |vfire| in kV (1 STORF slot: the
// branch current of the previous call).
void SPARKGAP(int32_t ss, int32_t br, double ron, double roff, double vfire);

}  // namespace kavro
