// Delays and sample-and-hold blocks: a sampled ring delay with and without
// interpolation between its samples, a shift register, a sample-and-hold,
// and the run-time-constant delay pairs TDELAY and TDELAY2 with their
// per-step routines.
#pragma once

#include <cstdint>

namespace kavro {

// x delayed by T through a ring of n = min(N, nint(T/DELT)) samples taken
// every T/n. STOR n + 2; with n < 1 (no sample fits) x passes through in 2.
double DELAY_LINE(double T, int32_t N, double x);
// The same with d = min(N, nint(T/DELT)) and the output interpolated
// between the two oldest of d + 1 samples. STOR d + 3; with d < 1 x passes
// through in 3.
double DELAY_INTERP(double T, int32_t N, double x);
// x held for T, sampled again once T has passed. STOR 2.
double SAMPLE_HOLD(double T, double x);
// x delayed by n shifts every T/n through a register of n + 1 stages.
// STOR n + 2; n below 1 ends the run.
double SHIFT_DELAY(double T, int32_t n, double x);

// Set-ups: n samples of T/n (n = trunc(T/DELT) with interpolation, else
// nint(T/DELT); at most N; a negative n counts as 0 and passes x through).
// TDELAY: RTCF dt, RTCI n, RTCL interp. TDELAY2 adds the initial value init
// to RTCF and mode to RTCI (mode 0 fills the ring with the first input,
// otherwise with init).
void TDELAY(int32_t interp, int32_t N, double T);
void TDELAY2(int32_t interp, int32_t N, int32_t mode, double T, double init);
// Per step: STORF 1 + the ring (n samples, n + 1 with interpolation or
// when n is 0), STORI 1.
void TDELAY_RUN(double x, double& out);
void TDELAY2_RUN(double x, double& out);

}  // namespace kavro
