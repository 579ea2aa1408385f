// A converter's control chain built from the control library, as a case
// code would wire it: a phase-locked loop on a three-phase bus, the six
// 60-degree reference angles, six firing pulses against the firing angle,
// the frequency and magnitude meter, the sampled RMS meter, two lags, a
// limited PI controller on the voltage and a firing-pulse generator. Used
// by the tests (through the time-step loop) and by the benchmark. Free of
// the test framework.
#pragma once

#include <array>
#include <cstdint>

namespace kavro::test {

struct ChainData {
  int32_t ss = 1, na = 1, nb = 2, nc = 3;  // the bus
  double vbase = 1.0;     // line-to-line RMS, kV
  double fnom = 50.0;     // Hz
  double alpha = 15.0;    // firing angle, degrees
  double kp = 100.0, ki = 1.0e4;  // the loop's gains
};

struct ChainOut {
  double angle = 0.0, error = 0.0, freq = 0.0;   // the loop
  std::array<double, 6> ref{};                   // degrees
  std::array<std::array<double, 2>, 6> pulse{};  // state and dt of each valve
  double wf = 0.0, dev = 0.0, mag = 0.0;         // the frequency meter
  double rms = 0.0;                              // the sampled RMS meter
  double vfilt = 0.0, ffilt = 0.0;               // the lagged voltage and frequency
  double order = 0.0;                            // the PI controller
  int32_t fire = 0;                              // the pulse generator
};

// The chain's set-up routines, for the case's initialisation entries.
void CHAIN_INIT(const ChainData& d);
// One step of the chain on the bus voltages VNODE of the last solution.
void CHAIN_STEP(const ChainData& d, ChainOut& out);

}  // namespace kavro::test
