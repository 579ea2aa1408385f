// Network solution: subsystem matrices, factoring, substitution, switching
// inside the step, ideal branches.
#pragma once

#include <cstdint>

namespace kavro {

// Releases the per-subsystem size list and matrices (each only when
// allocated); status receives the result.
void FREE_SSMAT(int32_t& status);

}  // namespace kavro
