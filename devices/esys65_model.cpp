// The shared pieces of the three-phase source behind impedance.
#include "devices/esys65_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "devices/esys65.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/harmonics.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro::esys65 {

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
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

// The same through ESYS_INTEG on the three slots from `slot` (block
// position), NEXC put back past the block afterwards.
double integrate_through_block(int32_t n, int32_t slot, double err, double limit, double t) {
  NEXC = n + slot - 1;
  const double y = ESYS_INTEG(0.0, -limit, limit, t, err);
  NEXC = n + esys65slot::COUNT;
  return y;
}

int32_t phase_node(int32_t ss, int32_t br) {
  if (br < 1) return 0;
  return IET(br, ss) != 0 ? IET(br, ss) : IEF(br, ss);
}

}  // namespace

Elements FIT(double z, double th, double q, double w) {
  if (th == 0.0) return {z, 0.0, 0.0};  // a resistance: no parallel part
  const double x = z * std::sin(th);
  const double t = std::tan(th);
  const double sx = std::sqrt(x);
  const double c1 = sx * q * (1.0 - q);
  const double c2 = (1.0 - q * q) * x * t;
  const double d = std::sqrt(c2 * c2 - 4.0 * sx * x * (q - 1.0) * c1);
  double e = -(d + c2) / (2.0 * c1);
  if (e <= 0.0) e = (d - c2) / (2.0 * c1);
  const double big = e * e + x;
  Elements el;
  el.l = big / w;
  el.rp = std::sqrt(x / (big - x)) * big;
  const double h = q * big / el.rp;
  el.rs = ((q * big / (t * el.rp) - h * h) / (h * h + 1.0)) * el.rp;
  return el;
}

void ZERO_FROM_POLAR(double z0, double a0, double w, double& r0, double& l0) {
  r0 = 90.0 - a0 < 1.0E-20 ? z0 * 1.0E6 : z0 / std::cos(a0 * DEG);
  l0 = a0 < 1.0E-20 ? z0 * 1.0E6 / w : z0 / (w * std::sin(a0 * DEG));
}

Constants COMPANION(const Elements& el, bool zero, double r0, double l0, bool floor) {
  const double d = DELT;
  Constants c;
  if (el.l < 1.0E-6 || el.rp < 1.0E-6) {
    c.g = (floor && el.rs < 1.0E-6) || el.rs == 0.0 ? 1.0E6 : 1.0 / el.rs;
  } else {
    const double den = 2.0 * el.l + el.rp * d;
    c.g = den / ((el.rp + el.rs) * 2.0 * el.l + d * el.rp * el.rs);
    c.a = 2.0 * el.l * el.rp / den;
    c.b = (2.0 * el.l - d * el.rp) / den;
  }
  c.rs = el.rs;
  c.zs = zero && r0 >= 1.0E-6 && l0 >= 1.0E-6;
  if (c.zs) {
    c.g0 = 1.0 / r0 + d / (2.0 * l0);
    const double dz = 1.0 / c.g0 - 1.0 / c.g;
    if (std::fabs(dz) > 1.0E-10) {
      c.z3 = 3.0 * (c.g + 1.0 / dz);
      c.gm = -c.g * c.g / c.z3;
    }
    c.a0 = 2.0 * l0 * r0 / (d * r0 + 2.0 * l0);
    c.b0 = (2.0 * l0 - d * r0) / (d * r0 + 2.0 * l0);
  }
  return c;
}

Ports BRANCH_PORTS(int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
                   int32_t bca) {
  Ports at;
  at.ss = ss;
  at.br = {ba, bb, bc};
  at.pair = {bab, bbc, bca};
  for (int p = 0; p < 3; ++p) {
    at.node[p] = phase_node(ss, at.br[p]);
    at.present[p] = at.br[p] >= 1;
  }
  at.neutral = ba >= 1 && IET(ba, ss) != 0 ? IEF(ba, ss) : 0;
  return at;
}

void SET_BRANCHES(const Ports& at, const Constants& c, const Elements& el, double r0,
                  double l0) {
  const int32_t ss = at.ss;
  for (int32_t br : at.br) {
    if (br < 1) continue;
    DEFRDBR(br, ss) = LTRUE;
    GEQ(br, ss) = c.zs ? 3.0 * c.gm + c.g : c.g;
    BRANCH_R(br, ss) = 1.0 / GEQ(br, ss);
  }
  if (c.zs) {
    for (int32_t br : at.pair) {
      if (br < 1) continue;
      GEQ(br, ss) = -c.gm;
      DEFRDBR(br, ss) = LTRUE;
      BRANCH_R(br, ss) = std::fabs(c.gm) <= 1.0E-6 ? 1.0E6 : 1.0 / GEQ(br, ss);
    }
  }
  HARM_APPEND(c.zs ? 3 : 4, {at.br[0], at.br[1], at.br[2], at.pair[0], at.pair[1], at.pair[2], ss},
              {el.rs, el.rp, el.l, c.zs ? r0 : 0.0, c.zs ? l0 : 0.0});
}

void STEP(Form form, int32_t n, const Constants& c, const Ports& at, const Inputs& in,
          Outputs& out) {
  namespace sl = esys65slot;
  double* const base = &STOR(n + 1);
  auto st = [base](int32_t slot) -> double& { return base[slot - 1]; };
  const bool first = LTEST(FIRSTSTEP);
  const int32_t ss = at.ss;
  const int32_t mode = in.mode;

  double* const vctl = &st(sl::VCTRL);
  double* const pctl = &st(sl::PCTRL);
  if (first) {
    st(sl::THETA) = -TWOPI * in.f * DELT;  // 0 after this step's advance
    vctl[2] = integrator_gain(in.tiv);
    pctl[2] = integrator_gain(in.tip);
    st(sl::MAG) = in.mag * c.invkvb;
    st(sl::PHASE) = in.phase;
  }

  // Once a controller has run on a complete source, its value is no longer
  // taken from the inputs.
  if (at.node[0] > 0 && at.node[1] > 0 && at.node[2] > 0) {
    if (mode == 1 || mode == 2) st(sl::VCTL) = 1.0;
    if (mode == 1 || mode == 3) st(sl::PCTL) = 1.0;
  }
  if (st(sl::VCTL) < 0.5) st(sl::MAG) = in.mag * c.invkvb;
  if (st(sl::PCTL) < 0.5) st(sl::PHASE) = in.phase;
  double magout = st(sl::MAG);

  // The EMFs: peak phase magnitude (through the lag in mode 0, from zero on
  // the first step) and the phase angles.
  double ep = st(sl::MAG) / c.invkvb * SQRT23;
  double theta = st(sl::THETA) + TWOPI * in.f * DELT;
  if (theta > TWOPI) theta -= TWOPI;
  st(sl::THETA) = theta;
  const double tha = theta + st(sl::PHASE);
  double* const maglag = &st(sl::MAGLAG);
  if (mode == 0 || first) {
    ep = lag(maglag, in.tmag, ep, first);
    if (first) ep = maglag[1] = 0.0;
  } else {
    maglag[1] = ep;
  }
  const double angle[3] = {tha, tha - TWOPI / 3.0, tha + TWOPI / 3.0};
  double e[3], v[3];
  for (int p = 0; p < 3; ++p) {
    e[p] = at.present[p] ? ep * in.factor[p] * std::sin(angle[p]) : 0.0;
    v[p] = at.node[p] > 0 ? SSNODEVDIFF(ss, at.node[p], at.neutral) : 0.0;
  }
  double e0 = 0.0, vz = 0.0;
  if (c.zs) {
    e0 = (e[0] + e[1] + e[2]) / 3.0;
    vz = (v[0] + v[1] + v[2]) / 3.0;
    for (int p = 0; p < 3; ++p) {
      e[p] -= e0;
      v[p] -= vz;
    }
  }

  // The source currents of the next solution: the trapezoidal history of
  // Rs + (Rp parallel L) from the last current, voltage and EMF, and the
  // same of the zero sequence. u, the history less the present voltage's
  // share, is the current the source delivered in the last solution.
  double i0 = 0.0, u0 = 0.0;
  if (c.zs) {
    double* const h0 = &st(sl::HIST0);
    u0 = h0[0] - c.g0 * vz;
    i0 = c.g0 * (c.a0 * u0 + e0 + c.b0 * (vz - h0[1]));
    h0[0] = i0;
    h0[1] = e0;
  }
  double i[3], u[3];
  for (int p = 0; p < 3; ++p) {
    double* const h = &st(sl::HIST + 3 * p);
    u[p] = h[0] - c.g * v[p];
    i[p] = c.g * (c.a * u[p] + e[p] + c.b * ((v[p] - h[1]) + c.rs * u[p]));
    h[0] = i[p];
    h[1] = e[p];
  }

  // The currents the source delivers at its terminals.
  double cur[3];
  double c0 = 0.0;
  if (form == Form::NODE) {
    for (int p = 0; p < 3; ++p) {
      if (at.node[p] > 0) GINJ(at.node[p], ss) += i[p] + i0;
      cur[p] = u[p] + u0;
    }
    if (at.neutral > 0) GINJ(at.neutral, ss) -= i[0] + i[1] + i[2] + 3.0 * i0;
  } else {
    for (int p = 0; p < 3; ++p)
      if (at.br[p] >= 1) CCBR(at.br[p], ss) = i[p] + i0;
    // The phase branches' currents, the pair branches taken into their
    // phases.
    for (int p = 0; p < 3; ++p) cur[p] = at.br[p] >= 1 ? CBR(at.br[p], ss) : 0.0;
    for (int p = 0; p < 3; ++p) {
      if (at.pair[p] < 1) continue;
      const double x = CBR(at.pair[p], ss);
      cur[p] -= x;
      cur[(p + 1) % 3] += x;
    }
    if (c.zs) {
      c0 = (cur[0] + cur[1] + cur[2]) / 3.0;
      for (double& x : cur) x -= c0;
    }
  }
  for (int p = 0; p < 3; ++p) out.cur[p] = cur[p];

  // Measurements: the line-to-line RMS voltage from the spread of the three
  // measuring nodes, and P and Q, each through its lag.
  double spread = 0.0;
  if (in.meas[0] >= 1 && in.meas[1] >= 1 && in.meas[2] >= 1) {
    const double x1 = VNODE(in.meas[0], in.ssm), x2 = VNODE(in.meas[1], in.ssm),
                 x3 = VNODE(in.meas[2], in.ssm);
    spread = (std::max({x1, x2, x3}) - std::min({x1, x2, x3})) * SPREAD;
  }
  const double vmeas = lag(&st(sl::VLAG), in.tv, spread, first) * c.invkvm;
  const double pw = v[0] * (cur[0] + c0) + v[1] * (cur[1] + c0) + v[2] * (cur[2] + c0);
  const double qw = ((cur[0] + c0) * (v[1] - v[2]) + (cur[1] + c0) * (v[2] - v[0]) +
                     (cur[2] + c0) * (v[0] - v[1])) *
                    INVSQRT3;
  out.p = lag(&st(sl::PLAG), in.tpq, pw, first) * c.invmva;
  out.q = lag(&st(sl::QLAG), in.tpq, qw, first) * c.invmva;

  // A controller that takes over starts from the value it takes over.
  const int32_t was = NINT(st(sl::MODE));
  if (was != mode && was != 1) {
    if (was != 2) {
      vctl[0] = -vctl[2] * (in.vset - vmeas);
      vctl[1] = st(sl::MAG);
    }
    if (was != 3) {
      pctl[0] = -pctl[2] * (in.pset - out.p);
      pctl[1] = st(sl::PHASE);
    }
  }
  const bool vmode = mode == 1 || mode == 2;
  const bool pmode = mode == 1 || mode == 3;
  // The all-in-one branch form runs a mode's only controller through the
  // limited integrator, which makes its own first-step values.
  const bool vblock = form == Form::ALLINONE && mode == 2;
  const bool pblock = form == Form::ALLINONE && mode == 3;
  if (first && vmode && !vblock) {
    vctl[1] = 0.0;
    vctl[2] = integrator_gain(in.tiv);
    vctl[0] = vctl[2] * (in.vset - vmeas);
  }
  if (first && pmode && !pblock) {
    pctl[1] = 0.0;
    pctl[2] = integrator_gain(in.tip);
    pctl[0] = pctl[2] * (in.pset - out.p);
  }
  double ph = st(sl::PHASE);
  if (vblock)
    magout = integrate_through_block(n, sl::VCTRL, in.vset - vmeas, 3.0 * in.vset, in.tiv);
  else if (vmode)
    magout = integrate(vctl, in.vset - vmeas, 3.0 * in.vset);
  if (pblock)
    ph = integrate_through_block(n, sl::PCTRL, in.pset - out.p, std::numbers::pi, in.tip);
  else if (pmode)
    ph = integrate(pctl, in.pset - out.p, std::numbers::pi);

  st(sl::MAG) = magout;
  st(sl::PHASE) = ph;
  st(sl::MODE) = mode;
  out.mag = magout;
  out.phase = ph * RAD2DEG;
}

}  // namespace kavro::esys65
