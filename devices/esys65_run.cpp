// ESYS65_RUN: one step of the three-phase source behind impedance.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "devices/esys65.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr double TWOPI = 6.283185307179586;
constexpr double SQRT23 = 0.816496580927726;     // peak phase per RMS line-to-line volt
constexpr double SPREAD = 0.740480489693061;     // pi / (3 sqrt 2): mean spread to RMS
constexpr double INVSQRT3 = 0.577350269189626;
constexpr double RAD2DEG = 57.29577951308232;

// Coefficient of the sources' first-order lag for the time constant t.
double lag_coefficient(double t) { return std::fabs(t) < 1.0E-20 ? 1.0 : 1.0 - std::exp(-DELT / t); }

// One step of a lag kept in (coefficient, state); the first step of a run
// from the case files starts it at its input.
double lag(double* slot, double t, double x, bool first) {
  if (first) {
    slot[0] = lag_coefficient(t);
    slot[1] = x;
  }
  slot[1] = (x - slot[1]) * slot[0] + slot[1];
  return slot[1];
}

// Gain of a trapezoidal integrator of integration time t; none for a time
// too short to integrate over.
double integrator_gain(double t) { return t < 1.0E-8 ? 0.0 : 0.5 * DELT / t; }

// One step of a controller kept in (previous term, state, gain) for the
// error err, its output clamped to +-limit.
double integrate(double* slot, double err, double limit) {
  const double x = slot[2] * err;
  double y = slot[1] + slot[0] + x;
  slot[0] = x;
  if (y > limit) y = limit;
  if (y < -limit) y = -limit;
  slot[1] = y;
  return y;
}

// The source's STOR block, slots numbered from 1 as in its layout.
struct Block {
  double* base;
  double& operator[](int32_t slot) const { return base[slot - 1]; }
  double* at(int32_t slot) const { return base + (slot - 1); }
};

int32_t phase_node(int32_t ss, int32_t br) {
  if (br < 1) return 0;
  return IET(br, ss) != 0 ? IET(br, ss) : IEF(br, ss);
}

}  // namespace

void ESYS65_RUN(int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
                int32_t bca, int32_t ssm, int32_t na, int32_t nb, int32_t nc, int32_t mode,
                double f, double mag, double tmag, double fa, double fb, double fc,
                double phase, double vset, double tv, double tiv, double pset, double tpq,
                double tip, double& pout, double& qout, double& magout, double& phout) {
  namespace k = esys65rtc;
  namespace sl = esys65slot;
  const std::span<const double> rtc = TAKE_RTCF(k::COUNT);
  const bool zs = LTEST(TAKE_RTCL());
  const bool valid = mode >= 0 && mode <= 3;
  const Block st{TAKE_STOR(valid ? sl::COUNT : sl::COUNT_BAD).data()};
  const bool first = LTEST(FIRSTSTEP);

  const int32_t br[3] = {ba, bb, bc};
  const int32_t node[3] = {phase_node(ss, ba), phase_node(ss, bb), phase_node(ss, bc)};
  const int32_t neutral = ba >= 1 && IET(ba, ss) != 0 ? IEF(ba, ss) : 0;

  double* const vctl = st.at(sl::VCTRL);
  double* const pctl = st.at(sl::PCTRL);
  if (first) {
    st[sl::THETA] = -TWOPI * f * DELT;  // 0 after this step's advance
    vctl[2] = integrator_gain(tiv);
    pctl[2] = integrator_gain(tip);
    st[sl::MAG] = mag * rtc[k::INVKVB];
    st[sl::PHASE] = phase;
  }

  // Once a controller has run on a complete source, its value is no longer
  // taken from the inputs.
  if (node[0] > 0 && node[1] > 0 && node[2] > 0) {
    if (mode == 1 || mode == 2) st[sl::VCTL] = 1.0;
    if (mode == 1 || mode == 3) st[sl::PCTL] = 1.0;
  }
  if (st[sl::VCTL] < 0.5) st[sl::MAG] = mag * rtc[k::INVKVB];
  if (st[sl::PCTL] < 0.5) st[sl::PHASE] = phase;
  magout = st[sl::MAG];

  // The EMFs: peak phase magnitude (through the lag in mode 0, from zero on
  // the first step) and the phase angles.
  double ep = st[sl::MAG] / rtc[k::INVKVB] * SQRT23;
  double theta = st[sl::THETA] + TWOPI * f * DELT;
  if (theta > TWOPI) theta -= TWOPI;
  st[sl::THETA] = theta;
  const double tha = theta + st[sl::PHASE];
  double* const maglag = st.at(sl::MAGLAG);
  if (mode == 0 || first) {
    ep = lag(maglag, tmag, ep, first);
    if (first) ep = maglag[1] = 0.0;
  } else {
    maglag[1] = ep;
  }
  const double factor[3] = {fa, fb, fc};
  const double angle[3] = {tha, tha - TWOPI / 3.0, tha + TWOPI / 3.0};
  double e[3], v[3];
  for (int p = 0; p < 3; ++p) {
    e[p] = br[p] >= 1 ? ep * factor[p] * std::sin(angle[p]) : 0.0;
    v[p] = node[p] > 0 ? SSNODEVDIFF(ss, node[p], neutral) : 0.0;
  }
  double e0 = 0.0, vz = 0.0;
  if (zs) {
    e0 = (e[0] + e[1] + e[2]) / 3.0;
    vz = (v[0] + v[1] + v[2]) / 3.0;
    for (int p = 0; p < 3; ++p) {
      e[p] -= e0;
      v[p] -= vz;
    }
  }

  // The source currents of the next solution: the trapezoidal history of
  // Rs + (Rp parallel L) from the last current, voltage and EMF, and the
  // same of the zero sequence.
  const double g = rtc[k::G], a = rtc[k::A], b = rtc[k::B], rs = rtc[k::RS];
  double i0 = 0.0;
  if (zs) {
    double* const h0 = st.at(sl::HIST0);
    const double g0 = rtc[k::G0];
    const double u0 = h0[0] - g0 * vz;
    i0 = g0 * (rtc[k::A0] * u0 + e0 + rtc[k::B0] * (vz - h0[1]));
    h0[0] = i0;
    h0[1] = e0;
  }
  for (int p = 0; p < 3; ++p) {
    double* const h = st.at(sl::HIST + 3 * p);
    const double u = h[0] - g * v[p];
    const double i = g * (a * u + e[p] + b * ((v[p] - h[1]) + rs * u));
    h[0] = i;
    h[1] = e[p];
    if (br[p] >= 1) CCBR(br[p], ss) = i + i0;
  }

  // The currents the source delivers at its terminals, the pair branches
  // taken into their phases.
  double cur[3];
  for (int p = 0; p < 3; ++p) cur[p] = br[p] >= 1 ? CBR(br[p], ss) : 0.0;
  const int32_t pair[3] = {bab, bbc, bca};
  for (int p = 0; p < 3; ++p) {
    if (pair[p] < 1) continue;
    const double c = CBR(pair[p], ss);
    cur[p] -= c;
    cur[(p + 1) % 3] += c;
  }
  double c0 = 0.0;
  if (zs) {
    c0 = (cur[0] + cur[1] + cur[2]) / 3.0;
    for (double& c : cur) c -= c0;
  }

  // Measurements: the line-to-line RMS voltage from the spread of the three
  // measuring nodes, and P and Q, each through its lag.
  double spread = 0.0;
  if (na >= 1 && nb >= 1 && nc >= 1) {
    const double x1 = VNODE(na, ssm), x2 = VNODE(nb, ssm), x3 = VNODE(nc, ssm);
    spread = (std::max({x1, x2, x3}) - std::min({x1, x2, x3})) * SPREAD;
  }
  const double vmeas = lag(st.at(sl::VLAG), tv, spread, first) * rtc[k::INVKVM];
  const double pw = v[0] * (cur[0] + c0) + v[1] * (cur[1] + c0) + v[2] * (cur[2] + c0);
  const double qw = ((cur[0] + c0) * (v[1] - v[2]) + (cur[1] + c0) * (v[2] - v[0]) +
                     (cur[2] + c0) * (v[0] - v[1])) *
                    INVSQRT3;
  pout = lag(st.at(sl::PLAG), tpq, pw, first) * rtc[k::INVMVA];
  qout = lag(st.at(sl::QLAG), tpq, qw, first) * rtc[k::INVMVA];

  // A controller that takes over starts from the value it takes over.
  const int32_t was = NINT(st[sl::MODE]);
  if (was != mode && was != 1) {
    if (was != 2) {
      vctl[0] = -vctl[2] * (vset - vmeas);
      vctl[1] = st[sl::MAG];
    }
    if (was != 3) {
      pctl[0] = -pctl[2] * (pset - pout);
      pctl[1] = st[sl::PHASE];
    }
  }
  const bool vmode = mode == 1 || mode == 2;
  const bool pmode = mode == 1 || mode == 3;
  if (first && vmode) {
    vctl[1] = 0.0;
    vctl[2] = integrator_gain(tiv);
    vctl[0] = vctl[2] * (vset - vmeas);
  }
  if (first && pmode) {
    pctl[1] = 0.0;
    pctl[2] = integrator_gain(tip);
    pctl[0] = pctl[2] * (pset - pout);
  }
  double ph = st[sl::PHASE];
  if (vmode) magout = integrate(vctl, vset - vmeas, 3.0 * vset);
  if (pmode) ph = integrate(pctl, pset - pout, std::numbers::pi);

  st[sl::MAG] = magout;
  st[sl::PHASE] = ph;
  st[sl::MODE] = mode;
  phout = ph * RAD2DEG;
}

}  // namespace kavro
