// A power-electronic valve for the network tests and benchmarks, in place of
// the valve models: on the first step it registers its switch branch and
// writes the valve header that the in-step switching reads (STORI word 1 =
// 10 + device type, word 3 = its STORF block, word 8 = the STOR position
// after which its slots begin; holding current and forward voltage in STORF
// words 2 and 3; turn-on and turn-off instants, cleared, in STOR slots 10 and
// 11). Every step it then acts as a diode at the step boundary: an open
// valve whose voltage exceeds the forward voltage is turned on (watching its
// current falling below the holding current), a closed one whose current
// lies below the holding current is turned off (watching its voltage rising
// above the forward voltage). Free of the test framework.
#pragma once

#include <cstdint>

namespace kavro::test {

struct FixtureValve {
  int32_t s = 1;         // subsystem
  int32_t b = 0;         // switch branch, anode to cathode
  int32_t type = 0;      // 0 diode, 1 thyristor, 2 GTO, ...
  int32_t header = 1;    // STORI position of the 8-word header
  int32_t storf = 1;     // STORF position of the 3-word block
  int32_t exc = 0;       // its STOR slots are exc + 1 to exc + 11
  double ron = 1.0E-3;   // ohm; below the ideal limit an ideal on-state
  double roff = 1.0E6;   // ohm
  double ihold = 0.0;    // holding current, A
  double vf = 0.0;       // forward voltage, V
};

// The k-th valve (k from 0) of branch b with its storage laid out after the
// k - 1 before it: STORI 8k + 1, STORF 3k + 1, STOR 11k + 1 on. The
// storage dimensions must cover k + 1 valves.
FixtureValve VALVE_AT(int32_t s, int32_t b, int32_t k);

// The valve's part of the dynamics of one step.
void VALVE_STEP(const FixtureValve& v);

// The instants of its last turn-on and turn-off (STOR slots 10 and 11).
double VALVE_ON_TIME(const FixtureValve& v);
double VALVE_OFF_TIME(const FixtureValve& v);

}  // namespace kavro::test
