// The energisation ramp of the magnetic-core transformers: the factor
// TRFENERG that scales a core's correction currents, and TRFON, which lets
// the saturated core be solved at all, follow an on/off input, rising from 0
// to 1 over half a cycle when it turns on and falling back over half a cycle
// when it turns off. Without a ramp call a core never saturates.
#pragma once

#include <cstdint>

namespace kavro {

// Once per step for transformer k: input on (1 = energised, any other value
// off), frequency f in Hz (below 0.01 Hz: 50 Hz, with a warning). Sets
// itself up on the first step, when an input that is on energises the
// transformer at once. Takes 5 STOR slots.
void TRF_ENRG(int32_t on, int32_t k, double f);

// The split form: the set-up from the study case's initialisation (2 RTCF
// slots; below 0.01 Hz 60 Hz, with a component message), and the step,
// in the same place of the call sequence (1 STORI, 2 STORF and the 2 RTCF
// slots). An input that is on at the first step ramps in over half a cycle.
void TRF_ENRGSET(double f);
void TRF_ENRGRUN(int32_t on, int32_t k);

}  // namespace kavro
