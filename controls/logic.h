// Logic and timing blocks: monostables, on-delay and on/off-delay timers, a
// pulse timer, a clocked flip-flop, two gates, a counting integrator, the
// signed opposite-sign indicator of two signals and the harmonic distortion
// of a spectrum. Logic levels are integers, positive meaning on.
#pragma once

#include <cstdint>
#include <span>

namespace kavro {

// Results left by the edge detectors of these blocks and of the firing
// pulses for user-written code; nothing in the engine reads them.
struct EdgePairState {
  double EDGEPAIR[2] = {};     // MONO_EDGE, FIRE_PULSE, FIRE_PULSE_R: direction, dt
  double FLIPFLOPDIR = 0.0;    // FLIPFLOP_CK: direction of the clock edge
  double OPPSIGNPAIR[2] = {};  // OPPSIGN_FRAC: direction and dt of the opposite-sign edge
};
extern EdgePairState EDGEPAIRS;

// 1 while TIME is before the end of a pulse of width T that a positive
// trigger starts and keeps moving on. STOR 2.
int32_t MONOSTABLE(int32_t trigger, double T);
// 1 for T after each rising edge of the input (0 or less to 1 or more).
// STOR 3.
int32_t MONO_EDGE(int32_t input, double T);
// 1 once the input has been on for the delay (counted down by DELT per
// call), 0 as soon as it is off. STOR 1.
int32_t DELAY_ON(int32_t input, double delay);
// The on/off-delay state machine: 0 off, 1 on-delay running, 2 on, 3
// off-delay running; output 1 in states 2 and 3 (unwritten for any other
// state). initial 0 or 1 puts it off or on on the first step. Returns the
// state. STORI 1, STORF 1.
int32_t PULSE_DELAY(int32_t trigger, int32_t release, double on_delay, double off_delay,
                    int32_t initial, int32_t& output);
// on once a <= b has held for the delay, for at least dur and while a <= b
// then holds; off otherwise. STOR 3.
double PULSE_TIMER(double delay, double dur, double a, double b, double off, double on);
// A J-K flip-flop clocked on the rising edge of clock with set and reset
// inputs; set and reset together hold the previous state. STOR 2.
void FLIPFLOP_CK(int32_t J, int32_t K, int32_t set, int32_t reset, int32_t clock, int32_t& Q,
                 int32_t& notQ);
// 1 when a = b = 0 or both are positive, else 0.
int32_t LOGIC_EQV(int32_t a, int32_t b);
// max(a*b, c*d).
int32_t LOGIC_ANDOR(int32_t a, int32_t b, int32_t c, int32_t d);
// A level counted up by up*16/rise time and down by down*16/fall time per
// second within [-8, 11]; 1 when it is 8 or more. STOR 3.
int32_t INTEG_COUNT(int32_t up, int32_t down, double rise, double fall, int32_t initial);
// 0 while a and b have the same sign; while they differ +1 when a crossed
// zero last (b lags a), -1 when b did. STOR 3.
void OPPSIGN_FRAC(double a, double b, double& indicator);
// out(k) = h(k)/h(1) and the distortion sqrt(sum of out(k)^2, k >= 2), both
// in per cent when percent > 0; 0 with out unwritten when |h(1)| < 1e-20.
double THD_CALC(int32_t n, int32_t percent, std::span<const double> h, std::span<double> out);

}  // namespace kavro
