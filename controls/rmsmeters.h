// RMS meters over one cycle of a known frequency f: a family that
// correlates the signal with a sine synchronised to its own zero crossings,
// and a sampled family on a sample clock (the clock, the value at the
// sample instant, a moving average, and one-cycle RMS meters of a signal
// and of a three-phase line-to-line voltage).
#pragma once

#include <cstdint>

namespace kavro {

// The correlating family: the RMS of the fundamental of V(na) - V(nb), of
// the current from na to nb, of x, or of the current of branch br. Tsm
// smooths the output, Tin pre-filters the input. STOR 10 (CRMS11 11).
double RMS1C_VOLT(int32_t ss, int32_t na, int32_t nb, double Tsm, double f, double Tin);
double RMS1C_CDC(int32_t ss, int32_t na, int32_t nb, double Tsm, double f, double Tin);
double RMS1C_SIG(double x, double Tsm, double f, double Tin);
double CRMS11(int32_t ss, int32_t br, double Tsm, double f, double Tin);

// N samples per cycle of f (or one per step with nint(1/(f DELT)) per cycle
// when N samples would come closer than DELT): on a step with a sample k is
// its index 1..n and dt how far it lies back in the step, in steps; else k
// and dt are 0. STORF 2, STORI 2.
void SAMPLE_CLOCK(int32_t N, double f, double& dt, int32_t& n, int32_t& k);
// With flag set, x interpolated alpha steps back and held; else the held
// value. STORF 2.
void SAMPLE_AT(int32_t flag, double alpha, double x, double& out);
// The mean of a ring of N samples, sample k (1..N, 0 for none) replaced by
// x. STORF N + 1; N below 1 or k outside 0..N ends the run.
void MOVING_AVG(int32_t k, int32_t N, double x, double init, double& out);
// The RMS of x over the last cycle of samples, times scale; the ring starts
// full of init. STORF n + 5, STORI 2, n the samples per cycle; n below 1
// ends the run.
void RMS_SAMPLED(int32_t N, double f, double x, double scale, double init, double& out);
// The same of the line-to-line voltages of nodes na, nb, nc (the RMS of
// the three line-to-line RMS values).
void RMS_SAMP3PH(int32_t N, int32_t ss, int32_t na, int32_t nb, int32_t nc, double f,
                 double scale, double init, double& out);

}  // namespace kavro
