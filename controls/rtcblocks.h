// Blocks split into a set-up routine, called once from the case's
// initialisation entries, which checks the arguments and writes run-time
// constants, and a per-step routine that reads them back in the same order:
// an up/down counter, a ramp, a trapezoid (surge) characteristic, a
// triangle-wave generator and a piecewise-linear characteristic with sloped
// ends; and a comparison. (The sampled delays TDELAY and TDELAY2 are with
// the other delays.)
#pragma once

#include <cstdint>

namespace kavro {

// RTCI 3: lo, hi, wrap; lo must be below hi.
void COUNTER(int32_t lo, int32_t hi, int32_t wrap);
// The count from init, up by one for dir > 0 and down for dir < 0, wrapped
// or held at the ends; reset sets it to init within [lo, hi]. STORI 1.
void COUNTER_RUN(int32_t dir, int32_t reset, int32_t init, int32_t& out);
// RTCF 5: X1, X2, Y1, Y2 and the slope; X1 must be below X2.
void RAMP(double X1, double X2, double Y1, double Y2);
// Y1 up to X1, the ramp to Y2 at X2, Y2 beyond.
void RAMP_RUN(double x, double& out);
// RTCF 9, RTCL 3: a trapezoid over x rising from 0 at X1 to Y at X2, flat
// to X3 and falling to 0 at Xend; the corners must not fall out of order.
void SURGE(double X1, double X2, double X3, double Xend, double Y);
void SURGE_RUN(double x, double& out);
// RTCF 2: vmax, vmin; vmin must be below vmax.
void SAWTOOTH(double vmax, double vmin);
// A triangle wave between vmin and vmax at frequency f, from the mid value
// rising. STORI 1, STORF 1.
void SAWTOOTH_RUN(double f, double& out);
// RTCF 7: the thresholds (X1, Y1), (X2, Y2), the end slopes SL and SH and
// the slope between; X2 must not be below X1.
void TXFER_FUNC(double X1, double Y1, double X2, double Y2, double SL, double SH);
void TXFER_RUN(double x, double& out);
// out 1 when the relation op holds (1 a < b, 2 a <= b, 3 a > b, 4 a >= b),
// else 0 (also for any other op).
void COMPARE(int32_t op, double a, double b, int32_t& out);

}  // namespace kavro
