// A single-phase AC source for the network tests, in place of the device
// model: its STORI header (word 1 = 101) gives in word 3 the STORF slot k of
// its amplitude STORF(k) and angular frequency STORF(k + 1), in words 5 and 6
// its subsystem and branch. ACSRC_VALUE stores A sin(w (TPREV + DELT)) into
// EBR of the branch and logs the instant.
#pragma once

#include <cstdint>
#include <vector>

namespace kavro::test {

extern std::vector<double> ACSRC_INSTANTS;  // TPREV + DELT of every call

// Writes the header at STORI(h) and the data at STORF(k) for branch b of
// subsystem s, and points THISBR of the branch at it.
void MakeAcSource(int32_t h, int32_t k, int32_t s, int32_t b, double amplitude, double omega);

}  // namespace kavro::test
