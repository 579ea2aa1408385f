// Phase-locked loops that track the phase angle and frequency of a
// three-phase voltage set, the six 60-degree reference angles of a tracked
// angle, and a phase-difference meter between the zero crossings of two
// signals.
//
// The loops take alpha = 0.8165 (va - (vb + vc)/2)/Vbase and
// beta = 0.7071 (vb - vc)/Vbase, so that for va = V sin(phi) (and vb, vc
// 120 degrees behind and ahead, V = sqrt(2/3) Vbase) alpha = sin phi and
// beta = -cos phi, and drive their angle theta to phi: 0 at the rising
// zero crossing of va. Angles in radians, frequencies in hertz.
#pragma once

#include <cstdint>
#include <span>

namespace kavro {

// The loop on e = sin(phi - theta), its frequency within 0.8 to 1.2 of
// fnom; the phase error in degrees from arcsin. STOR 3.
void PLL_ASIN(double va, double vb, double vc, double Kp, double Ki, double Vbase, double fnom,
              double& frequency, double& angle, double& error);
// The loops on delta = atan2(sin(phi - theta), cos(phi - theta)) - offset;
// while the snap time is not before TIME the angle jumps to the measured
// phase. Frequency within 0.5 to 1.5 (ATAN50) or 0.8 to 1.2 (ATAN20) of
// fnom. STOR 3.
void PLL_ATAN50(double va, double vb, double vc, double Kp, double Ki, double Vbase, double fnom,
                double offset, double snap, double& angle, double& error, double& frequency);
void PLL_ATAN20(double va, double vb, double vc, double Kp, double Ki, double Vbase, double fnom,
                double offset, double snap, double& angle, double& error, double& frequency);
// RTCF 2: 1/Vbase (1 for Vbase <= 1e-20) and 2 pi fnom.
void PLL_RTC_INIT(double Vbase, double fnom);
// The atan2 loop with its constants from PLL_RTC_INIT and the frequency
// bounds given per unit of fnom (upper above 1, lower in (0, 1); others
// are reported and 1.2 and 0.8 used). Its angle output is the angle at the
// start of the step, one advance behind the other loops. STORF 2.
void PLL_RTC(double va, double vb, double vc, double Kp, double Ki, double offset, double snap,
             double upper, double lower, double& angle, double& error, double& frequency);
// angles(1) (radians) and the five angles 60 degrees apart below it, each
// within one period: in degrees when unit is not 0 (angles(1) converted in
// place), else in radians.
void REF60_ANGLES(int32_t unit, std::span<double, 6> angles);
// Once per arming (arm >= 1): the angle in degrees between a falling
// crossing of a and the next rising crossing of b (positive), or a rising
// crossing of b and the next falling crossing of a (negative), at frequency
// f; done 1 in the call that measures it. STOR 2, STORI 4, STORF 2.
void PHASE_MEAS(double a, double b, double& angle, int32_t arm, double f, int32_t& done);

}  // namespace kavro
