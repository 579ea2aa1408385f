/*
 * Turns node voltages, branch currents and signals into RMS values, crests, powers and phase
 * angles, updated once per time step. The power meters form instantaneous products and smooth them
 * with REAL_POLE; the angle meters turn their input into two components against a rotating
 * reference, smooth both with LAG_BLOCK and take the atan2. Memory lies in STOR and STORF slots,
 * some of them taken by the nested filters, so each path through a meter has to use the same
 * number.
 */
#include "controls/meters.h"

#include <algorithm>
#include <cmath>

#include "controls/filters.h"
#include "controls/lags.h"
#include "controls/logic.h"
#include "controls/real_pole.h"
#include "controls/slots.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// PHASE_CROSS: for the reference r and for |x|, the value of the step
// before, the rising mark, the instant it last began to rise from near zero
// and the mark that the instant has been used.
struct Rise {
  int32_t prev, rising, instant, used;
};
// The members are slot numbers within PHASE_CROSS's ten slots, not values. The two sets must stay
// apart from each other and from THRESHOLD and RESULT.
constexpr Rise REF_RISE{2, 4, 5, 6};
constexpr Rise SIG_RISE{1, 7, 8, 9};
constexpr int32_t THRESHOLD = 3;
constexpr int32_t RESULT = 10;

void track_rise(Slots<double> s, const Rise& k, double v) {
  // Only values at or below the threshold can change the mark. With a threshold of 20, the
  // sequence 30, 15, 5, 8, 25 clears it at 15 and records the instant at 8; 25 leaves it set.
  if (v <= s(THRESHOLD)) {
    if (s(k.rising) > 0.5) {
      if (v < s(k.prev)) s(k.rising) = 0.0;
    } else if (v > s(k.prev)) {
      s(k.rising) = 1.0;
      s(k.instant) = TIME;
      s(k.used) = 0.0;
    } else {
      s(k.rising) = 0.0;
    }
  }
  s(k.prev) = v;
}

// One step of the running RMS value y of x: the positive root Y of
// (1 + a) Y^2 - y Y - a x^2 = 0, a being DELT over the time constant.
double rms_step(double y, double x, double a) {
  // Dividing the equation by Y gives Y - y = a (x^2/Y - Y), which settles where Y^2 is the mean of
  // x^2. Solving for the root avoids a division by y, which may be 0.
  return (y + std::sqrt(y * y + 4.0 * (1.0 + a) * a * x * x)) * 0.5 / (1.0 + a);
}

// The library lag ANGLE_DQ3PH and ANGLE_1PH smooth their components with:
// exact, computing every step, unlimited, gain 1, starting at its input.
double smooth(double T, double x) { return LAG_BLOCK(0, 1, 0, 1.0, T, x, 0.0, 0.0, 0.0); }

void angle_out(int32_t sel, double y, double z, double& out) {
  out = std::fabs(y) > 1.0E-10 && std::fabs(z) > 1.0E-10 ? std::atan2(y, z) : 0.0;
  if (sel == 1) out *= RAD_TO_DEG;
}

double spread3(int32_t ss, int32_t na, int32_t nb, int32_t nc) {
  const double v1 = SSNODEV(ss, na), v2 = SSNODEV(ss, nb), v3 = SSNODEV(ss, nc);
  return std::max({v1, v2, v3}) - std::min({v1, v2, v3});
}

// The three voltages and currents of Q3PH2 and P3PH2.
void pairs_vi(int32_t ss, const int32_t (&n)[3], const int32_t (&m)[3], double (&V)[3], double (&I)[3]) {
  // A single zero among the second nodes switches all three currents to the ground form.
  const bool between = m[0] != 0 && m[1] != 0 && m[2] != 0;
  for (int k = 0; k < 3; ++k) {
    V[k] = SSNODEV(ss, n[k]);
    I[k] = between ? CDC(n[k], m[k], ss) : -CDC(n[k], n[k], ss);
  }
}
}  // namespace

double RMS_FILTER(double x, double T) {
  Slots<double> s = STOR_SLOTS(3);
  // T below DELT counts as DELT, so a is at most 1 and T = 0 does not divide by zero.
  s(1) = rms_step(s(1), x, DELT / std::max(DELT, T));
  return s(1);
}

double PEAK_HOLD(double x, double y0) {
  Slots<double> s = STOR_SLOTS(4);
  if (FIRST_STEP()) {
    // Slot 1 is the previous |x|, 2 the held crest, 3 the instant until which the search pauses
    // and 4 is 0 during a rise. Starting from 2*y0 with the mark at 1, no crest is taken before
    // |x| has first risen.
    s(1) = 2.0 * y0;
    s(2) = y0;
    s(3) = x > 0.9 * y0 ? 0.005 : 0.0;
    s(4) = 1.0;
  }
  const double v = std::fabs(x);
  if (s(3) <= TIME) {
    if (v > s(1)) {
      s(4) = 0.0;
    } else if (s(4) <= 0.5) {
      // The first sample that is not above its predecessor is stored: 8, 10, 9 gives 9. The search
      // then pauses for three steps.
      s(2) = v;
      s(3) = TIME + 3.0 * DELT;
      s(4) = 1.0;
    }
  }
  s(1) = v;
  return s(2);
}

double PHASE_CROSS(double x, double ang, double w, double mag) {
  Slots<double> s = STOR_SLOTS(10);
  const double r = std::fabs(mag * std::sin(0.017453292519943 * ang + TIME * w));
  if (FIRST_STEP()) {
    s(1) = mag;
    s(2) = mag;
    s(3) = 0.2 * mag;
    s(4) = 1.0;
    s(5) = 0.0;
    // Both instants start as used, so the result stays 0 until the reference and the signal have
    // each begun a new rise.
    s(6) = 1.0;
    s(7) = 1.0;
    s(8) = 0.0;
    s(9) = 1.0;
    s(10) = 0.0;
  }
  track_rise(s, REF_RISE, r);
  track_rise(s, SIG_RISE, std::fabs(x));
  if (s(REF_RISE.used) + s(SIG_RISE.used) <= 0.5) {
    s(REF_RISE.used) = 1.0;
    s(SIG_RISE.used) = 1.0;
    // A signal rising 1 ms before the reference at w = 314 gives 0.314 rad. Absolute values are
    // tracked, so rises of both polarities count.
    s(RESULT) = (s(REF_RISE.instant) - s(SIG_RISE.instant)) * w;
  }
  return s(RESULT);
}

void VMAG_PU3PH(int32_t ss, int32_t na, int32_t nb, int32_t nc, double sel, double Vb, double w0,
                double& out) {
  double v1 = SSNODEV(ss, na);
  double v2 = SSNODEV(ss, nb);
  double v3 = SSNODEV(ss, nc);
  if (sel < 1.75) {
    v1 = FILTER_2ND(5, 1.0, 0.1, 628.318, v1);
    v2 = FILTER_2ND(5, 1.0, 0.1, 628.318, v2);
    v3 = FILTER_2ND(5, 1.0, 0.1, 628.318, v3);
  } else {
    // Stands in for the slots of the three filters above, 5 each, so that the total does not
    // depend on sel.
    TAKE_STOR(15);
  }
  const double k = 0.57735;
  // Phase voltages and scaled line voltages together give an envelope with twelve crests per
  // cycle. At rated balanced voltage it averages about 1.398, and the final gain 0.7153 brings
  // this to 1.0.
  const double pk = std::max({std::fabs(v1 - v2) * k, std::fabs(v2 - v3) * k,
                              std::fabs(v3 - v1) * k, std::fabs(v3), std::fabs(v2),
                              std::fabs(v1)}) /
                    (k * Vb);
  const double u1 = FILTER_2ND(5, 1.0, 0.1, w0, pk);
  const double u2 = FILTER_2ND(5, 1.0, 0.2, 2.0 * w0, u1);
  const double u3 = FILTER_2ND(5, 1.0, 0.2, 6.0 * w0, u2);
  out = FILTER_2ND(1, 0.7153, 0.707, 2.0 * w0, u3);
}

double VRECT3PH(int32_t ss, int32_t na, int32_t nb, int32_t nc, double T) {
  // The spread of a balanced sinusoidal set averages 3*sqrt(2)/pi = 1.350 times the line-to-line
  // RMS voltage, and 0.7407*1.350 = 1.0.
  return REAL_POLE(0.7407, T, spread3(ss, na, nb, nc));
}

double Q3PH2(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t ma, int32_t mb, int32_t mc,
             double T) {
  if (FIRST_STEP() && (na == 0 || nb == 0 || nc == 0)) OUTMSG(420, 0, 0, 0, T, T, "");
  double V[3], I[3];
  pairs_vi(ss, {na, nb, nc}, {ma, mb, mc}, V, I);
  // In a balanced set each line voltage is sqrt(3) times the remaining phase voltage and 90
  // degrees behind it, so lagging currents count as positive without any phase shifter.
  const double q = (I[0] * (V[1] - V[2]) + I[1] * (V[2] - V[0]) + I[2] * (V[0] - V[1])) * 0.57735;
  return REAL_POLE(1.0, T, q);
}

double P3PH2(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t ma, int32_t mb, int32_t mc,
             double T) {
  if (FIRST_STEP() && (na == 0 || nb == 0 || nc == 0)) OUTMSG(421, 0, 0, 0, T, T, "");
  double V[3], I[3];
  pairs_vi(ss, {na, nb, nc}, {ma, mb, mc}, V, I);
  return REAL_POLE(1.0, T, V[0] * I[0] + V[1] * I[1] + V[2] * I[2]);
}

void PQVI1PH(int32_t ss, int32_t node, int32_t br, double T) {
  const int32_t b = br < 0 ? -br : br;
  if (FIRST_STEP()) CHK_BRANCH("PQVI1PH", b, ss);
  const double V = SSNODEV(ss, node);
  const double I = br < 0 ? -CBR(b, ss) : CBR(b, ss);
  Slots<double> rms = STOR_SLOTS(6);
  const double a = DELT / std::max(DELT, T);
  rms(1) = rms_step(rms(1), V, a);
  rms(4) = rms_step(rms(4), I, a);
  double frac = 0.0;
  OPPSIGN_FRAC(V, I, frac);
  const double angle = REAL_POLE(PI_VALUE, T, frac);
  const double P = REAL_POLE(1.0, T, V * I);
  Slots<double> out = STORF_SLOTS(2);
  out(1) = P;
  // The averaged indicator times pi is the angle: a current lagging by 90 degrees gives 0.5*pi, so
  // Q is the product of the RMS values.
  out(2) = rms(1) * rms(4) * std::sin(angle);
}

void ANGLE_DQ3PH(int32_t sel, int32_t mode, double a, double b, double c, double T, double f,
                 double& out) {
  double& th = TAKE_STORF();
  if (FIRST_STEP()) {
    th = mode == 1 ? -HALF_PI : 0.0;
  } else {
    th += TWO_PI * f * DELT;
  }
  if (th > TWO_PI) th -= TWO_PI;
  const double e = std::cos(th), ff = std::cos(th - 2.094395102393195);
  const double g = std::cos(th + HALF_PI), h = std::cos(th - 0.523598775598299);
  // The third cosine of each set follows from the three adding up to zero.
  const double t = -(g + h), ww = -(e + ff);
  const double u = (c - b) * INV_SQRT3, v = (a - c) * INV_SQRT3, A = -(u + v);
  // For a balanced a = X cos(th + phi), y is 3X sin(phi) and z is 3X cos(phi), so the amplitude
  // cancels in the atan2.
  const double y = g * a + b * h + c * t - e * u - ff * v - ww * A;
  const double z = a * e + b * ff + c * ww + g * u + h * v + A * t;
  const double yf = smooth(T, y);
  const double zf = smooth(T, z);
  angle_out(sel, yf, zf, out);
}

void ANGLE_1PH(int32_t sel, int32_t mode, double x, double T, double f, double& out) {
  Slots<double> s = STORF_SLOTS(3);
  if (FIRST_STEP()) {
    s(1) = 1.0 / (TWO_PI * f * DELT);
    // The mean and difference of two samples belong to the middle of the step, hence the half step
    // back. The factor in s(1) scales the derivative to the amplitude of x, so f must not be 0.
    s(2) = -0.5 * DELT * TWO_PI * f - (mode == 1 ? HALF_PI : 0.0);
  } else {
    s(2) += TWO_PI * f * DELT;
  }
  if (s(2) > TWO_PI) s(2) -= TWO_PI;
  const double th = s(2);
  const double avg = 0.5 * (x + s(3));
  const double d = (x - s(3)) * s(1);
  const double y = -avg * std::sin(th) - d * std::cos(th);
  const double z = avg * std::cos(th) - d * std::sin(th);
  const double yf = smooth(T, y);
  const double zf = smooth(T, z);
  angle_out(sel, yf, zf, out);
  s(3) = x;
}

}  // namespace kavro
