/*
 * Tracks the angle and frequency of three-phase voltages with phase-locked loops, derives six
 * spaced angles and measures the angle between two signals' zero crossings. Each loop converts the
 * voltages to alpha and beta, compares them with its stored angle, feeds the error to a
 * proportional-integral law around the nominal frequency, limits the result and integrates it into
 * the angle for the next call. PLL_ATAN50 and PLL_ATAN20 share pll_atan; PLL_RTC repeats its steps
 * with constants that PLL_RTC_INIT must have stored beforehand.
 */
#include "controls/pll.h"

#include <algorithm>
#include <cmath>

#include "controls/crossings.h"
#include "controls/limitval.h"
#include "controls/slots.h"
#include "storage/messages.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// PHASE_MEAS: STORI started, started by a, started by b, the arm latch;
// STORF the start instant and the last angle.
constexpr int32_t STARTED = 1;
constexpr int32_t BY_A = 2;
constexpr int32_t BY_B = 3;
constexpr int32_t ARMED = 4;
constexpr int32_t START = 1;
constexpr int32_t LAST = 2;

// The loops' STOR slots: the angle, the integral of the error, 1/Vbase.
constexpr int32_t THETA = 1;
constexpr int32_t INTEGRAL = 2;
constexpr int32_t INV_VBASE = 3;

// The phase error of the loop at angle th: e = sin(phi - th) and
// m = cos(phi - th) from alpha and beta.
struct Error {
  double e, m;
};
Error loop_error(double alpha, double beta, double th) {
  const double c = std::cos(th), s = std::sin(th);
  return {c * alpha + s * beta, alpha * s - beta * c};
}

// alpha and beta of the atan2 loops.
void atan_components(double va, double vb, double vc, double inv_vbase, double& alpha,
                     double& beta) {
  // For a balanced set with va = Vp sin(phi) and Vbase its line-to-line RMS value, alpha is
  // sin(phi) and beta is -cos(phi). A locked angle is therefore 0 where va rises through zero.
  alpha = 1.414213562373095 * INV_SQRT3 * (va - 0.5 * (vb + vc)) * inv_vbase;
  beta = 0.707106781186548 * (vb - vc) * inv_vbase;
}

// The measured phase of the atan2 loops less the offset; 0 from the guard
// when both components are small.
double phase_error(const Error& r, double guard_e, double guard_m, double offset) {
  const double d =
      std::fabs(r.e) < guard_e && std::fabs(r.m) < guard_m ? 0.0 : std::atan2(r.e, r.m);
  return d - offset;
}

// The angle snapped to the measured phase: within (0, 2 pi).
double snap_angle(double th, double delta) {
  // One turn of correction suffices for th within a turn and |delta| up to pi: 6.0 + 0.5 becomes
  // 6.5 - 6.283 = 0.217.
  th += delta;
  if (th <= 0.0) th += TWO_PI;
  if (th >= TWO_PI) th -= TWO_PI;
  return th;
}

// A single subtraction is enough only while w*DELT stays below a full turn.
double wrap_once(double th) { return th >= TWO_PI ? th - TWO_PI : th; }

void pll_atan(double va, double vb, double vc, double Kp, double Ki, double Vbase, double fnom,
              double offset, double snap, double guard, double lo, double hi, double& angle,
              double& error, double& frequency) {
  Slots<double> s = STOR_SLOTS(3);
  if (FIRST_STEP()) s(INV_VBASE) = 1.0 / Vbase;
  double th = s(THETA);
  double alpha, beta;
  atan_components(va, vb, vc, s(INV_VBASE), alpha, beta);
  const double delta = phase_error(loop_error(alpha, beta, th), guard, 1.0E-6, offset);
  // Until the instant snap the angle takes the whole measured error at once; delta still enters
  // the integral and the proportional term below.
  if (snap >= TIME) th = snap_angle(th, delta);
  s(INTEGRAL) += DELT * delta;
  const double w0 = TWO_PI * fnom;
  const double w = LIMITVAL(lo * w0, hi * w0, Ki * s(INTEGRAL) + w0 + Kp * delta);
  error = delta * RAD_TO_DEG;
  th = wrap_once(th + w * DELT);
  angle = th;
  s(THETA) = th;
  frequency = w * HZ_PER_RAD;
}

}  // namespace

void PLL_ASIN(double va, double vb, double vc, double Kp, double Ki, double Vbase, double fnom,
              double& frequency, double& angle, double& error) {
  Slots<double> s = STOR_SLOTS(3);
  const double w0 = TWO_PI * fnom;
  if (FIRST_STEP()) {
    s(INV_VBASE) = 1.0 / Vbase;
    // One step behind zero, so that the first advance at nominal frequency ends at angle 0.
    s(THETA) = -w0 * DELT;
  }
  double th = s(THETA);
  const double alpha = 0.816496580927726 * (va - 0.5 * (vb + vc)) * s(INV_VBASE);
  const double beta = 0.707106781186547 * (vb - vc) * s(INV_VBASE);
  const double e = loop_error(alpha, beta, th).e;
  // Dividing by at least |e| keeps the asin argument within -1 to 1, and the small-value test
  // avoids 0/0 without voltage. Only the reported error uses this; the controller runs on e, which
  // grows with the voltage.
  error = std::fabs(e) >= 1.0E-10
              ? std::asin(e / std::max(alpha * alpha + beta * beta, std::fabs(e))) * RAD_TO_DEG
              : 0.0;
  s(INTEGRAL) += e * DELT;
  const double w = LIMITVAL(0.8 * w0, 1.2 * w0, Ki * s(INTEGRAL) + w0 + Kp * e);
  th = wrap_once(th + w * DELT);
  angle = th;
  s(THETA) = th;
  frequency = w * HZ_PER_RAD;
}

void PLL_ATAN50(double va, double vb, double vc, double Kp, double Ki, double Vbase, double fnom,
                double offset, double snap, double& angle, double& error, double& frequency) {
  // The limits 0.5 and 1.5 allow 25 to 75 Hz at fnom = 50. The guard of 1.0 zeroes the measured
  // phase when |m| is below 1e-6 and |e| below 1.
  pll_atan(va, vb, vc, Kp, Ki, Vbase, fnom, offset, snap, 1.0, 0.5, 1.5, angle, error, frequency);
}

void PLL_ATAN20(double va, double vb, double vc, double Kp, double Ki, double Vbase, double fnom,
                double offset, double snap, double& angle, double& error, double& frequency) {
  pll_atan(va, vb, vc, Kp, Ki, Vbase, fnom, offset, snap, 1.0E-6, 0.8, 1.2, angle, error,
           frequency);
}

void PLL_RTC_INIT(double Vbase, double fnom) {
  Slots<double> c = RTCF_SLOTS(2);
  // A base that is zero, tiny or negative leaves the voltages unscaled. The scale cancels in the
  // atan2 and matters only for the guards.
  c(1) = Vbase <= 1.0E-20 ? 1.0 : 1.0 / Vbase;
  c(2) = TWO_PI * fnom;
}

void PLL_RTC(double va, double vb, double vc, double Kp, double Ki, double offset, double snap,
             double upper, double lower, double& angle, double& error, double& frequency) {
  Slots<double> s = STORF_SLOTS(2);
  Slots<double> c = RTCF_SLOTS(2);
  // The parameters are local copies, so a replaced bound lasts for this call only. The negated
  // test also catches a NaN.
  if (!(upper > 1.0)) {
    NONSTD_MSG(CMPID1, CMPID2, 1, "Upper tracking boundary must be greater than 1.0");
    upper = 1.2;
  }
  if (lower >= 1.0 || lower <= 0.0) {
    NONSTD_MSG(CMPID1, CMPID2, 1, "Lower tracking boundary must be positive, but smaller than 1.0");
    lower = 0.8;
  }
  angle = s(1);
  double alpha, beta;
  atan_components(va, vb, vc, c(1), alpha, beta);
  const double delta = phase_error(loop_error(alpha, beta, angle), 1.0E-32, 1.0E-32, offset);
  if (snap >= TIME) angle = snap_angle(angle, delta);
  s(2) += DELT * delta;
  const double w0 = c(2);
  const double w = LIMITVAL(lower * w0, upper * w0, Ki * s(2) + w0 + Kp * delta);
  error = delta * RAD_TO_DEG;
  angle = wrap_once(angle);
  // The angle put out belongs to this step, while the stored one is a step ahead and may exceed 2
  // pi until the next call wraps it.
  s(1) = angle + w * DELT;
  frequency = w * HZ_PER_RAD;
}

void REF60_ANGLES(int32_t unit, std::span<double, 6> angles) {
  const double step = unit != 0 ? 60.0 : 1.047197551196598;
  const double period = unit != 0 ? 360.0 : TWO_PI;
  // The first angle is the input, in radians, and is converted in place. For 90 degrees the six
  // become 90, 30, 330, 270, 210 and 150.
  if (unit != 0) angles[0] *= RAD_TO_DEG;
  for (std::size_t k = 1; k < 6; ++k) {
    angles[k] = angles[k - 1] - step;
    if (angles[k] < 0.0) angles[k] += period;
  }
}

void PHASE_MEAS(double a, double b, double& angle, int32_t arm, double f, int32_t& done) {
  Slots<double> prev = STOR_SLOTS(2);
  Slots<int32_t> i = STORI_SLOTS(4);
  Slots<double> s = STORF_SLOTS(2);
  if (FIRST_STEP()) {
    for (int32_t k = 1; k <= 4; ++k) i(k) = 0;
    s(START) = 0.0;
    s(LAST) = 0.0;
  }
  // Both detectors run before the arm test, so their previous values stay current while no
  // measurement is wanted.
  const bool a_falls = CROSSING(a, prev(1)).dir < 0.0;
  const bool b_rises = CROSSING(b, prev(2)).dir > 0.0;
  if (arm >= 1) i(ARMED) = 1;
  angle = s(LAST);
  done = 0;
  if (i(ARMED) == 0) return;
  // The first of the two events starts the clock and the other stops it; both in one step start
  // nothing.
  if (a_falls && i(STARTED) == 0 && !b_rises) {
    s(START) = TIME;
    i(BY_A) = 1;
    i(STARTED) = 1;
  } else if (!a_falls && i(STARTED) == 0 && b_rises) {
    s(START) = TIME;
    i(BY_B) = 1;
    i(STARTED) = 1;
  }
  if (i(BY_A) != 0 && b_rises) {
    // If b rises 2 ms after a falls, f = 50 gives 0.002*360*50 = 36 degrees; the opposite order
    // gives -36.
    angle = (TIME - s(START)) * 360.0 * f;
    i(BY_A) = 0;
  } else if (i(BY_B) != 0 && a_falls) {
    angle = -(TIME - s(START)) * 360.0 * f;
    i(BY_B) = 0;
  } else {
    return;
  }
  done = 1;
  i(STARTED) = 0;
  // Clearing the latch ends the measurement; an arm input still on sets it again on the next call.
  i(ARMED) = 0;
  s(LAST) = angle;
}

}  // namespace kavro
