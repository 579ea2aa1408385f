// The saturable magnetising branch of a transformer: per phase a current
// that follows the flux linkage, integrated from the branch voltage, on a
// smooth knee curve (nearly zero below the knee, rising with the air-core
// inductance beyond it). The transformer's windings are modelled elsewhere.
#pragma once

#include <cstdint>

namespace kavro {

// The magnetising curve: with x = |flux| - lk, the current's magnitude is
// (x + sqrt(x^2 + s)) u - o, which is 0 at zero flux and tends to
// (|flux| - lk) 2u far above the knee; it takes the sign of the flux.
double TSAT21_CURRENT(double flux, double lk, double s, double u, double o);

// The split form. TSAT21_INIT, once before the first step: branches ba,
// bb, bc of subsystem ss (0 = phase absent) become model-defined; rating
// MVA, rated voltage v (kV), air-core reactance x (pu), knee (pu of rated
// voltage; below 1.01 in magnitude 1.25), frequency f (Hz), flux decay time
// t (s), magnetising current im (percent of rated current), and the time tc
// until which the flux is held once the current reaches its limit. Writes
// 15 run-time constants (RTCF).
void TSAT21_INIT(int32_t ba, int32_t bb, int32_t bc, int32_t ss, double mva, double v, double x,
                 double knee, double f, double t, double im, double tc);
// TSAT21_RUN, every step: the same branches, the voltage scale s (at least
// 0.001) and the injection flag (0: the currents are computed but not given
// to the network). Reads the 15 run-time constants and keeps its state in 21
// STOR slots.
void TSAT21_RUN(int32_t ba, int32_t bb, int32_t bc, int32_t ss, double s, int32_t on);

// The all-in-one form on three node pairs (a phase is present when both its
// nodes are nodes of the subsystem and not both ground); im in per unit; the
// no-load losses nll are not modelled. The currents are Norton injections.
void TSAT21(int32_t a1, int32_t a2, int32_t b1, int32_t b2, int32_t c1, int32_t c2, int32_t ss,
            double mva, double v, double x, double knee, double f, double t, double im,
            double nll, int32_t on);
// The same on the end nodes of three branches, which it sets up as R-C
// branches on the first step.
void TSAT21_ALT(int32_t ba, int32_t bb, int32_t bc, int32_t ss, double mva, double v, double x,
                double knee, double f, double t, double im, int32_t on);

}  // namespace kavro
