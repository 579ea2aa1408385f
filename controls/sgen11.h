// The test-signal generator: a sine, a three-level square wave or a band of
// harmonics of equal amplitude, for NP periods after a ramp-in of NR
// periods from TS0.
#pragma once

#include <cstdint>

namespace kavro {

// NT 1 sine, 2 square wave, 3 or more NT harmonics from the N-th (N <= 0
// counts as 1) of the base frequency F, peak MAG, start TS0. One period is
// 1/(N F). Describes the signal on the first step; bad arguments leave it
// at 0 for the whole run. STOR 11.
double SGEN11(int32_t NT, double MAG, double F, int32_t N, int32_t NR, int32_t NP, double TS0);

}  // namespace kavro
