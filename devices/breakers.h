// Breakers: switch branches with an on and an off resistance, closed on
// command and opened at once or at the next current zero. Their whole state
// lives in the switch tables of the network; only BREAKER1/BREAKER_RTCF keep
// the chopping level, in one run-time constant.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Per step, before the network solution, for branch br of subsystem ss:
// registers the switch (open) on the first step of a run from the case
// files; command 1 closes an open breaker; command 0 opens a closed one at
// once when open_now is non-zero, else when its current falls to the
// chopping level |chop| (kA) inside a step, or at once when it lies within
// that level already. A closed breaker refreshes the conductance of its
// other state on the first step of a snapshot start.
void BREAKER(int32_t ss, int32_t br, double ron, double roff, double chop, int32_t open_now,
             int32_t command);
// The same with chopping level 0, no refresh on a snapshot start, and a
// console notice when it has to open a branch whose current zero the
// solution did not catch.
void BREAKER_SAFE(int32_t ss, int32_t br, double ron, double roff, int32_t open_now,
                  int32_t command);
// The same as BREAKER with the chopping level that BREAKER1 stored.
void BREAKER_RTCF(int32_t ss, int32_t br, double ron, double roff, int32_t open_now,
                  int32_t command);
// Set-up of BREAKER_RTCF, in the same place of the initialisation's call
// sequence: checks the resistances and stores |chop|.
void BREAKER1(double ron, double roff, double chop);

// Set-up check of a breaker with a pre-insertion resistor: ron < rpre < roff,
// else a component message and the end of the run under `name`.
void PREINS_CHECK(double ron, double roff, double rpre, std::string_view name);

}  // namespace kavro
