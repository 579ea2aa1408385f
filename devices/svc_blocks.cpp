// The compensator's building blocks: the valve, the capacitor stage, the
// circuit derivatives, the phase-locked loops and the saturation of a
// transformer phase, with the one work record they share.
#include <cmath>

#include "controls/limitval.h"
#include "controls/slots.h"
#include "devices/svc.h"
#include "devices/svc_core.h"
#include "storage/parameters.h"
#include "storage/state.h"

namespace kavro {

SvcWork SVCWORK;

namespace {

void reset_work() { SVCWORK = SvcWork{}; }
KAVRO_RESET_HOOK(reset_work);

constexpr double W60 = 376.99111843077515;  // 2 pi 60
constexpr double THIRD = 2.094395102393195;  // 2 pi / 3
constexpr double SHIFT = 2.6179938779914953; // 5 pi / 6, the second set behind the first
constexpr double SQRT_HALF = 0.707106781186548;
constexpr double SQRT_2_3 = 0.816496580927726;

// Into [0, 2 pi) by one turn at most.
double wrap(double p) {
  if (p < 0.0) return p + TWO_PI;
  if (p >= TWO_PI) return p - TWO_PI;
  return p;
}

// The six pulses of one set from its reference angle: phases a, b, c and
// their opposites.
void pulses(double th, double alpha, bool on, double* out) {
  double p[6];
  p[0] = wrap(th);
  p[1] = wrap(th - THIRD);
  p[2] = wrap(th + THIRD);
  for (int k = 0; k < 3; ++k) p[k + 3] = wrap(p[k] - PI_VALUE);
  for (int k = 0; k < 6; ++k) out[k] = on && alpha < p[k] && p[k] < PI_VALUE ? 1.0 : 0.0;
}

// The charges of one delta (groups a, b, c) moved by the loop charge that
// brings the sum of their voltages back to zero.
void loop_charge(SvcWork& w, int32_t a, int32_t b, int32_t c) {
  const double Ca = w.CGRP[a], Cb = w.CGRP[b], Cc = w.CGRP[c];
  const double Qa = w.QCAP[a], Qb = w.QCAP[b], Qc = w.QCAP[c];
  const double K = 1.0 / (1.0 / Ca + 1.0 / Cb + 1.0 / Cc);
  w.QNEW[a] = K * ((1.0 / Cb + 1.0 / Cc) * Qa - Qb / Cb - Qc / Cc);
  w.QNEW[b] = K * ((1.0 / Cc + 1.0 / Ca) * Qb - Qc / Cc - Qa / Ca);
  w.QNEW[c] = K * ((1.0 / Ca + 1.0 / Cb) * Qc - Qa / Ca - Qb / Cb);
}

}  // namespace

void SVC_VALVE(double current, double gate, double& resistance, double ron, double roff,
               int32_t& flag) {
  if (std::fabs(resistance - ron) <= 1.0E-6) {
    if (current < 0.0) {
      resistance = roff;
      flag = -1;
    } else {
      flag = 0;
    }
  } else if (std::fabs(resistance - roff) <= 1.0E-6) {
    if (gate > 0.5 && current > 0.0) {
      resistance = ron;
      flag = 1;
    } else {
      flag = 0;
    }
  }
}

void SVC_CAPSTAGE(int32_t k, int32_t target, double cstage, double cmin, int32_t direction,
                  int32_t& changed) {
  SvcWork& w = SVCWORK;
  const int32_t g = k - 1;
  const int32_t n = w.NSTG[g];
  const int32_t dir = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
  const double u = svc::GROUP_VOLTAGE(w, g);
  changed = 0;
  double a = u;
  if (n < w.NCAPW) {
    a = u - w.VSTG[g][n];
    if (dir == 0) {
      w.VVLV[g] = a;
      return;
    }
  } else {
    a = 0.0;
  }
  if (n == target) return;
  // In at a zero of the valve voltage, out at a zero of the group current;
  // an empty group has no stage to take out.
  if (dir > 0 && a * w.VVLV[g] >= 0.0) {
    w.VVLV[g] = a;
    return;
  }
  if (dir < 0 && (n < 1 || w.ICNOW[g] * w.ICOLD[g] > 0.0)) return;
  for (int32_t m = 0; m < 6; ++m) w.QCAP[m] = w.CGRP[m] * svc::GROUP_VOLTAGE(w, m);
  if (dir > 0) w.QCAP[g] += cstage * w.VSTG[g][n];
  if (dir < 0) w.QCAP[g] -= (n > 1 ? cstage : cstage - cmin) * u;
  // A group without stages keeps cmin (a stage may itself be below a
  // microfarad, so the count decides, not the capacitance).
  w.CGRP[g] = n + dir == 0 ? cmin : (n + dir) * cstage;
  loop_charge(w, 0, 1, 2);
  loop_charge(w, 3, 4, 5);
  w.WCAP[0] = w.QNEW[0] / w.CGRP[0];
  w.WCAP[1] = w.QNEW[1] / w.CGRP[1];
  w.WCAP[2] = w.QNEW[3] / w.CGRP[3];
  w.WCAP[3] = w.QNEW[4] / w.CGRP[4];
  if (dir < 0) w.VSTG[g][n - 1] = u;
  w.NSTG[g] = n + dir;
  changed = 1;
}

void SVC_DERIV(std::span<const double, 3> iprim, std::span<const double, 5> isec,
               std::span<const double, 6> vsnub, std::span<const double, 6> itcr,
               std::span<const double, 4> wcap, std::span<double, 3> diprim,
               std::span<double, 5> disec, std::span<double, 6> dvsnub, std::span<double, 6> ditcr,
               std::span<double, 4> dwcap) {
  using namespace svc;
  State x{};
  State dx{};
  for (int k = 0; k < 3; ++k) x[XI + k] = iprim[k];
  for (int k = 0; k < 5; ++k) x[XI + 3 + k] = isec[k];
  for (int k = 0; k < 6; ++k) {
    x[XVC + k] = vsnub[k];
    x[XIT + k] = itcr[k];
  }
  for (int k = 0; k < 4; ++k) x[XW + k] = wcap[k];
  DERIV(x.data(), dx.data());
  for (int k = 0; k < 3; ++k) diprim[k] = dx[XI + k];
  for (int k = 0; k < 5; ++k) disec[k] = dx[XI + 3 + k];
  for (int k = 0; k < 6; ++k) {
    dvsnub[k] = dx[XVC + k];
    ditcr[k] = dx[XIT + k];
  }
  for (int k = 0; k < 4; ++k) dwcap[k] = dx[XW + k];
}

void svc::PLL(Slots<double> b, double alpha, double kp, double ki, int32_t enable, double va,
              double vb, double vc) {
  double th = b(svcslot::THETA);
  const double s = std::sin(th), c = std::cos(th);
  const double e = (s * (vb - vc) * SQRT_HALF + c * (va - (vb + vc) * 0.5) * SQRT_2_3) / 100.0;
  double& integral = b(svcslot::THETA + 1);
  integral += DELT * e;
  const double w = LIMITVAL(0.8 * W60, 1.2 * W60, W60 + ki * integral + kp * e);
  th += DELT * w;
  if (th >= TWO_PI) th -= TWO_PI;
  b(svcslot::THETA) = th;
  const bool on = enable >= 1;
  double p[12];
  pulses(th, alpha, on, p);
  pulses(th - SHIFT, alpha, on, p + 6);
  for (int k = 0; k < 6; ++k) {
    b(svcslot::PULSE + k) = p[k];
    b(svcslot::PULSE7 + k) = p[k + 6];
  }
}

void SVC_PLL(double alpha, double kp, double ki, int32_t enable, double va, double vb, double vc) {
  // Slots B + 1 .. B + 36 without moving NEXC.
  const int32_t base = NEXC;
  const Slots<double> b = STOR_SLOTS(svcslot::PULSE7 + 5);
  NEXC = base;
  svc::PLL(b, alpha, kp, ki, enable, va, vb, vc);
}

void SVC_PLLVAR(double va, double vb, double vc, double& sine, double& cosine, double kp,
                double ki, double vbase, double freq, double& theta) {
  const int32_t base = NEXC;
  const Slots<double> b = STOR_SLOTS(svcslot::THETA + 1);
  NEXC = base;
  const double w0 = TWO_PI * freq;
  const double th = b(svcslot::THETA);
  theta = th;
  sine = std::sin(th);
  cosine = std::cos(th);
  const double e = (cosine * (va - (vb + vc) * 0.5) * SQRT_2_3 + sine * (vb - vc) * SQRT_HALF) / vbase;
  double& integral = b(svcslot::THETA + 1);
  integral += DELT * e;
  const double w = LIMITVAL(0.8 * w0, 1.2 * w0, ki * integral + w0 + kp * e);
  theta = th + DELT * w;
  if (theta >= TWO_PI) theta -= TWO_PI;
  b(svcslot::THETA) = theta;
}

double SVC_SATUR(double v, double xair, double knee, double vbase, double scale, double freq,
                 double tdecay, double& flux) {
  const Slots<double> s = STOR_SLOTS(2);
  const double d = TWO_PI * freq * (1.225 * v / vbase) - s(2) / tdecay;
  flux = s(2) + 0.5 * DELT * (s(1) + d);
  double i = 0.0;
  if (flux > knee)
    i = -(flux - knee) * (1.0 / xair - 1.0 / 1000.0);
  else if (flux < -knee)
    i = -(flux + knee) * (1.0 / xair - 1.0 / 1000.0);
  s(1) = d;
  s(2) = flux;
  return i * scale;
}

}  // namespace kavro
