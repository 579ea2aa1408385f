// Firing pulses and converter utilities: a firing-pulse generator in a
// direct and a run-time-constant form, a six-valve event block that picks
// per-valve values by the valve fired last, a sample-and-hold with an
// interpolated sampling instant, two limit calculations and the
// susceptance-order formula of the static var compensator's allocation.
#pragma once

#include <cstdint>
#include <span>

namespace kavro {

// 1 when enable is on and count < limit, -1 when force > 0 and count > 0,
// 0 otherwise and for as long as a pulse of the given width lasts; a pulse
// starts when that condition rises. STORI 1, STOR 3.
int32_t FIRE_PULSE(int32_t enable, int32_t force, int32_t limit, int32_t count, double width);
// RTCI 1: the limit of FIRE_PULSE_R.
void FIRE_INIT(int32_t limit);
// FIRE_PULSE with the limit of its FIRE_INIT; the result in `result`.
void FIRE_PULSE_R(int32_t enable, int32_t force, int32_t count, int32_t& result, double width);
// For six valves fired when a(k) rises through r (one call after the
// crossing): the value w(k)*360*q of the valve fired alone last (w in
// seconds, q in hertz: degrees), the mean of the six values halved and the
// smallest. STORI 6, STORF 6, STOR 12.
void VALVE6_ANGLE(std::span<const double, 6> a, std::span<const double, 6> w, double r, double q,
                  double& selected, double& mean, double& minimum);
// mode 0: x sampled every 1/frequency (at least DELT) at the interpolated
// instant; otherwise x at TIME - dt of a positive trigger with
// 0 <= dt < DELT. Returns the held value. STOR 5.
double SAMPLE_TRIG(double x, double frequency, int32_t trigger, double dt, int32_t mode);
// The two limit calculations (all inputs by magnitude; LIMIT_CALC2 takes
// a2 as it is and a4 to a6 as angles in radians). LIMIT_CALC2: STOR 3.
void LIMIT_CALC1(double a1, double a2, double a3, double a4, double a5, double a6, double& r1,
                 double& r2);
void LIMIT_CALC2(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                 double a8, double a9, double a10, double& r1, double& r2);
// (p - (1 - q r/s) q r)/(1 - (2 q r + u)/s).
double TCR_ORDER(double p, double q, double r, double s, double u);

}  // namespace kavro
