// Network solution: subsystem matrices, factoring, substitution, switching
// inside the step, ideal branches.
#pragma once

#include <cstdint>

namespace kavro {

// Allocates the per-subsystem size list SUBSYSDIM (n entries, all 0);
// status 0 on success.
void ALLOC_SSLIST(int32_t n, int32_t& status);

// Releases the per-subsystem size list and matrices (each only when
// allocated); status receives the result.
void FREE_SSMAT(int32_t& status);

}  // namespace kavro
