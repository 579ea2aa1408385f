// One network step of the compensator's circuit, shared by its two forms:
// the work record loaded from the instance's block, the sub-steps with their
// passes (valves, stage switching, coefficients, three evaluations of the
// implicit Euler step by successive substitution), the refinement of a
// sub-step in which a valve turns off, and the state stored back.
#include <algorithm>
#include <cmath>
#include <string>

#include "controls/blockerrors.h"
#include "devices/svc_core.h"
#include "storage/numeric.h"
#include "storage/parameters.h"

namespace kavro::svc {

using namespace svcslot;

// SC1: alpha1..5, beta1..5; SC2: gamma1..7, delta1..7.
const Layout RUN_LAYOUT{run::VSTG,    run::VGRP,      run::VVLV, run::ICNOW,
                        run::CGRP,    run::NSTG,      run::NSTAGES, run::DIRECTION,
                        {ALPHA1, ALPHA1 + 1, ALPHA1 + 2, run::ALPHA4, run::ALPHA4 + 1,
                         ALPHA1 + 3, ALPHA1 + 4, ALPHA1 + 5, run::ALPHA4 + 2, run::ALPHA4 + 3},
                        {run::GAMMA6 + 10, run::GAMMA6 + 11, run::GAMMA6 + 4, run::GAMMA6 + 5,
                         run::GAMMA6 + 6, run::GAMMA6, run::GAMMA6 + 1, run::GAMMA6 + 12,
                         run::GAMMA6 + 13, run::GAMMA6 + 7, run::GAMMA6 + 8, run::GAMMA6 + 9,
                         run::GAMMA6 + 2, run::GAMMA6 + 3}};
const Layout FILE_LAYOUT{file::VSTG,   file::VGRP,      file::VVLV, file::ICNOW,
                         file::CGRP,   file::NSTG,      file::NSTAGES, file::DIRECTION,
                         {ALPHA1, ALPHA1 + 1, ALPHA1 + 2, file::ALPHA4, file::ALPHA4 + 1,
                          ALPHA1 + 3, ALPHA1 + 4, ALPHA1 + 5, file::ALPHA4 + 2, file::ALPHA4 + 3},
                         {file::GAMMA1, file::GAMMA1 + 1, file::GAMMA1 + 4, file::GAMMA1 + 5,
                          file::GAMMA1 + 6, file::GAMMA1 + 10, file::GAMMA1 + 11, file::GAMMA1 + 2,
                          file::GAMMA1 + 3, file::GAMMA1 + 7, file::GAMMA1 + 8, file::GAMMA1 + 9,
                          file::GAMMA1 + 12, file::GAMMA1 + 13}};

namespace {

// Where the circuit state lies in the block.
struct StateSlot {
  int32_t x;     // index into the state
  int32_t slot;  // B + slot
};
constexpr StateSlot STATE_SLOTS[NSTATE] = {
    {XI, I1},          {XI + 1, I1 + 1},   {XI + 2, I1 + 2},   {XI + 3, I4},
    {XI + 4, I4 + 1},  {XI + 5, I4 + 2},   {XI + 6, I7},       {XI + 7, I7 + 1},
    {XVC, VC1},        {XVC + 1, VC1 + 1}, {XVC + 2, VC1 + 2}, {XVC + 3, VC4},
    {XVC + 4, VC4 + 1}, {XVC + 5, VC4 + 2}, {XIT, IT1},        {XIT + 1, IT1 + 1},
    {XIT + 2, IT1 + 2}, {XIT + 3, IT4},    {XIT + 4, IT4 + 1}, {XIT + 5, IT4 + 2},
    {XW, W1},          {XW + 1, W1 + 1},   {XW + 2, W3},       {XW + 3, W3 + 1}};

// The capacitor voltage rates of the two banks at state x.
void cap_rates(const SvcWork& w, const double* x, double* dw) {
  const double* iT = x + XIT;
  const double* v = x + XW;
  const double j1 = x[XI + 3] + iT[0], j2 = x[XI + 4] + iT[1], j3 = x[XI + 5] + iT[2];
  const double* a = w.SC1;
  const double* g = w.SC2;
  dw[0] = a[0] * j1 + a[1] * j2 + a[2] * j3 + a[3] * v[0] + a[4] * v[1];
  dw[1] = a[5] * j1 + a[6] * j2 + a[7] * j3 + a[8] * v[0] + a[9] * v[1];
  const double i7 = x[XI + 6], i8 = x[XI + 7];
  dw[2] = g[0] * i7 + g[1] * i8 + g[2] * iT[3] + g[3] * iT[4] + g[4] * iT[5] + g[5] * v[2] +
          g[6] * v[3];
  dw[3] = g[7] * i7 + g[8] * i8 + g[9] * iT[3] + g[10] * iT[4] + g[11] * iT[5] + g[12] * v[2] +
          g[13] * v[3];
}

// The current through each valve pair: the reactor current less the
// snubber's.
void valve_currents(const SvcWork& w, const double* x, double cs, double* iv) {
  for (int32_t k = 0; k < 6; ++k) {
    const double it = x[XIT + k];
    iv[k] = it - cs * (w.KCI[k] * it + w.KCV[k] * x[XVC + k]);
  }
}

// The slots of the four valves of branches k and k + 3 (k = 0..2) and
// their pulses: forward and reverse of k, forward and reverse of k + 3.
struct ValveSlots {
  int32_t r[4];
  int32_t pulse[4];
};
constexpr ValveSlots valve_slots(int32_t k) {
  return {{RFWD1 + k, RREV1 + k, RFWD4 + k, RREV4 + k},
          {PULSE + k, PULSE + 3 + k, PULSE7 + k, PULSE7 + 3 + k}};
}

// The twelve valves on their own resistances with currents iv: true when
// any changed state; rp receives each pair's parallel level (the smaller).
bool switch_valves(Slots<double> b, const double* iv, const Data& d, double* rp) {
  bool any = false;
  for (int32_t k = 0; k < 3; ++k) {
    const ValveSlots v = valve_slots(k);
    const double current[4] = {iv[k], -iv[k], iv[k + 3], -iv[k + 3]};
    for (int32_t m = 0; m < 4; ++m) {
      int32_t flag = 0;
      SVC_VALVE(current[m], b(v.pulse[m]), b(v.r[m]), d.Ron, d.Roff, flag);
      any = any || flag != 0;
    }
    rp[k] = std::min(b(v.r[0]), b(v.r[1]));
    rp[k + 3] = std::min(b(v.r[2]), b(v.r[3]));
  }
  return any;
}

// Whether a valve would turn off with currents iv: the rule applied to
// copies of the resistances.
bool turns_off(Slots<double> b, const double* iv, const Data& d) {
  for (int32_t k = 0; k < 3; ++k) {
    const ValveSlots v = valve_slots(k);
    const double current[4] = {iv[k], -iv[k], iv[k + 3], -iv[k + 3]};
    for (int32_t m = 0; m < 4; ++m) {
      double r = b(v.r[m]);
      int32_t flag = 0;
      SVC_VALVE(current[m], b(v.pulse[m]), r, d.Ron, d.Roff, flag);
      if (flag == -1) return true;
    }
  }
  return false;
}

// A reactor in series with its valve pair rp, the pair shunted by R1 in
// series with Cs.
void reactor_coefficients(SvcWork& w, const Data& d, const double* rp) {
  for (int32_t k = 0; k < 6; ++k) {
    const double z = 1.0 / (1.0 + d.R1 / rp[k]);
    w.KCI[k] = z / d.Cs;
    w.KCV[k] = -z / (d.Cs * rp[k]);
    w.KLI[k] = -d.R1 * z / d.L;
    w.KLV[k] = -z / d.L;
  }
}

// A stage request taken when no switching is under way.
void take_request(const Data& d, Controls& c) {
  if (c.direction != 0) {
    c.request = 0;
  } else if (c.request >= 1) {
    if (c.nstages == d.ncap) {
      c.request = 0;
    } else {
      c.direction = 1;
      c.request = 1;
      c.nstages += 1;
    }
  } else if (c.request <= -1) {
    if (c.nstages == 0) {
      c.request = 0;
    } else {
      c.direction = -1;
      c.request = -1;
      c.nstages -= 1;
    }
  }
}

// The groups' stage switching; true when a group switched.
bool switch_stages(const Data& d, Controls& c) {
  SvcWork& w = SVCWORK;
  int32_t sum = 0;
  for (int32_t k = 1; k <= 6; ++k) {
    int32_t changed = 0;
    SVC_CAPSTAGE(k, c.nstages, d.Cstage, d.Cmin, c.direction, changed);
    sum += changed;
  }
  if (c.request != 0 || c.direction != 0) {
    bool all = true;
    for (int32_t k = 0; k < 6; ++k) all = all && w.NSTG[k] == c.nstages;
    if (all) c.direction = 0;
  }
  return sum > 0;
}

// Stages out of conduction discharge (once a step); stages in conduction
// hold their group's voltage.
void follow_stages(SvcWork& w, bool discharge, double factor) {
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t n = w.NSTG[k];
    if (discharge)
      for (int32_t j = n; j < w.NCAPW; ++j) w.VSTG[k][j] *= factor;
    const double u = GROUP_VOLTAGE(w, k);
    for (int32_t j = 0; j < n; ++j) w.VSTG[k][j] = u;
  }
}

void store(Slots<double> b, const Layout& lay, const Controls& c, const State& x) {
  const SvcWork& w = SVCWORK;
  for (const StateSlot& s : STATE_SLOTS) b(s.slot) = x[s.x];
  b(I7 + 2) = -(x[XI + 6] + x[XI + 7]);
  b(W12) = -(x[XW] + x[XW + 1]);
  for (int32_t k = 0; k < 6; ++k) {
    for (int32_t j = 0; j < 10; ++j) b(lay.vstg + 10 * (k + 1) + j + 1) = w.VSTG[k][j];
    b(lay.vgrp + k) = w.VGRP[k];
    b(lay.vvlv + k) = w.VVLV[k];
    b(lay.icnow + k) = w.ICNOW[k];
    b(lay.cgrp + k) = w.CGRP[k];
    b(lay.nstg + k) = w.NSTG[k];
    b(KCI + k) = w.KCI[k];
    b(KCI + 6 + k) = w.KCV[k];
    b(KLI + k) = w.KLI[k];
    b(KLI + 6 + k) = w.KLV[k];
  }
  for (int32_t k = 0; k < 10; ++k) b(lay.sc1[static_cast<std::size_t>(k)]) = w.SC1[k];
  for (int32_t k = 0; k < 14; ++k) b(lay.sc2[static_cast<std::size_t>(k)]) = w.SC2[k];
  b(lay.nstages) = c.nstages;
  b(lay.direction) = c.direction;
}

enum class Mode { NORMAL, REFINING, FINAL };

}  // namespace

void LOAD(Slots<double> b, const Layout& lay, const Data& d, bool first, Controls& c,
          State& x, std::string_view name) {
  SvcWork& w = SVCWORK;
  for (int32_t k = 0; k < 6; ++k) {
    for (int32_t j = 0; j < 10; ++j) w.VSTG[k][j] = b(lay.vstg + 10 * (k + 1) + j + 1);
    w.VGRP[k] = b(lay.vgrp + k);
    w.VVLV[k] = b(lay.vvlv + k);
    w.ICNOW[k] = w.ICOLD[k] = b(lay.icnow + k);
    w.CGRP[k] = b(lay.cgrp + k);
    w.NSTG[k] = NINT(b(lay.nstg + k));
    w.KCI[k] = b(KCI + k);
    w.KCV[k] = b(KCI + 6 + k);
    w.KLI[k] = b(KLI + k);
    w.KLV[k] = b(KLI + 6 + k);
  }
  for (int32_t k = 0; k < 10; ++k) w.SC1[k] = b(lay.sc1[static_cast<std::size_t>(k)]);
  for (int32_t k = 0; k < 14; ++k) w.SC2[k] = b(lay.sc2[static_cast<std::size_t>(k)]);
  c.direction = NINT(b(lay.direction));
  if (first) {
    for (int32_t k = 0; k < 6; ++k) {
      w.CGRP[k] = d.nc0 == 0 ? d.Cmin : d.nc0 * d.Cstage;
      for (int32_t j = 0; j < d.ncap; ++j) w.VSTG[k][j] = 0.0;
      w.QCAP[k] = 0.0;
      w.NSTG[k] = d.nc0;
    }
    c.nstages = d.nc0;
    for (int32_t k = 0; k < 3; ++k)
      for (const int32_t r : valve_slots(k).r) b(r) = d.Roff;
  } else {
    c.nstages = NINT(b(lay.nstages));
  }
  // The stage counts index the stage voltages: a block that holds others
  // (storage from elsewhere) is refused.
  const int32_t top = w.NCAPW;
  if (top < 0 || top > 10)
    BLOCK_LIMIT_END(name, "The stages per capacitor group in storage must lie from 0 to 10", top);
  auto check = [&](int32_t n) {
    if (n < 0 || n > top)
      BLOCK_LIMIT_END(name,
                      "The stages in conduction in storage must lie from 0 to " +
                          std::to_string(top),
                      n);
  };
  for (int32_t k = 0; k < 6; ++k) check(w.NSTG[k]);
  check(c.nstages);
  for (const StateSlot& s : STATE_SLOTS) x[static_cast<std::size_t>(s.x)] = b(s.slot);
  for (int32_t k = 0; k < 4; ++k) w.WCAP[k] = x[static_cast<std::size_t>(XW + k)];
}

void LOAD_MATRICES(const double* gam, const double* tcrm, const double* gamb, const double* v) {
  SvcWork& w = SVCWORK;
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) w.GAM[r][c] = gam[8 * r + c];
    for (int32_t j = 0; j < 4; ++j) w.GAMB[r][j] = gamb[4 * r + j];
    w.VROW[r] = v[r];
  }
  for (int32_t k = 0; k < 6; ++k) w.TCRM[k / 2][k % 2] = tcrm[k];
}

void DERIV(const double* x, double* dx) {
  const SvcWork& w = SVCWORK;
  const double* v = x + XW;
  const double* r = w.VROT;
  for (int32_t i = 0; i < 8; ++i) {
    const double* g = w.GAM[i];
    const double* gb = w.GAMB[i];
    dx[XI + i] = g[0] * r[0] + g[1] * r[1] + g[2] * r[2] + gb[0] * v[0] + gb[1] * v[1] +
                 gb[2] * v[2] + gb[3] * v[3];
  }
  const double* iT = x + XIT;
  const double* vc = x + XVC;
  for (int32_t k = 0; k < 6; ++k) dx[XVC + k] = w.KCI[k] * iT[k] + w.KCV[k] * vc[k];
  const double (*t)[2] = w.TCRM;
  const double term[6] = {t[0][0] * v[0], t[1][1] * v[1], t[2][0] * v[0] + t[2][1] * v[1],
                          t[0][0] * v[2], t[1][1] * v[3], t[2][0] * v[2] + t[2][1] * v[3]};
  for (int32_t k = 0; k < 6; ++k) dx[XIT + k] = term[k] + w.KLI[k] * iT[k] + w.KLV[k] * vc[k];
  cap_rates(w, x, dx + XW);
}

void ADVANCE(Slots<double> b, const Layout& lay, const Data& d, bool first, Controls& c,
             State& x) {
  SvcWork& w = SVCWORK;
  w.NPASS = 0;
  if (d.nsub >= 1 && d.nrep >= 1) {
    const double factor = 1.0 - DELT / d.decay;
    const double coarse = 1.0 / d.nsub;
    const double fine = 1.0 / (static_cast<double>(d.nsub) * d.nrep);
    double iv[6], rp[6], dw[4];
    State x1, x2, x3, dx;
    for (int32_t m = 1; m <= d.nsub; ++m) {
      Mode mode = Mode::NORMAL;
      double fraction = coarse;
      int32_t j = 0;  // refining passes made
      for (;;) {
        ++w.NPASS;
        const bool opening = m == 1 && mode == Mode::NORMAL;
        const State& x0 = x;
        for (int32_t k = 0; k < 4; ++k) w.WCAP[k] = x0[static_cast<std::size_t>(XW + k)];
        // Group currents at the start of the pass.
        cap_rates(w, x0.data(), dw);
        w.ICNOW[0] = w.CGRP[0] * dw[0];
        w.ICNOW[1] = w.CGRP[1] * dw[1];
        w.ICNOW[2] = -w.CGRP[2] * (dw[0] + dw[1]);
        w.ICNOW[3] = w.CGRP[3] * dw[2];
        w.ICNOW[4] = w.CGRP[4] * dw[3];
        w.ICNOW[5] = -w.CGRP[5] * (dw[2] + dw[3]);
        valve_currents(w, x0.data(), d.Cs, iv);
        // Firing.
        if (c.noPLL == 0) {
          if (opening) PLL(b, c.alpha, d.Kp, d.Ki, c.enable, w.VROT[0], w.VROT[1], w.VROT[2]);
        } else if (c.enable < 1) {
          for (int32_t k = 0; k < 6; ++k) b(PULSE + k) = b(PULSE7 + k) = 0.0;
        }
        // Valves, and the reactor coefficients after a change.
        b(CHANGED) = 0.0;
        if (switch_valves(b, iv, d, rp)) b(CHANGED) = 1.0;
        if (first || b(CHANGED) > 0.5) reactor_coefficients(w, d, rp);
        // Stages, and the bank coefficients after a switching.
        take_request(d, c);
        const bool switched = switch_stages(d, c);
        follow_stages(w, opening, factor);
        if (first || switched) CAP_COEFFICIENTS(w.CGRP, d.Rdis, w.SC1, w.SC2);
        // x(n + 1) = x0 + h F(x(n)), three times, from the capacitor voltages
        // the switching left.
        State s0 = x0;
        for (int32_t k = 0; k < 4; ++k) s0[static_cast<std::size_t>(XW + k)] = w.WCAP[k];
        const double h = fraction * DELT;
        DERIV(s0.data(), dx.data());
        for (int32_t k = 0; k < NSTATE; ++k) x1[k] = s0[k] + h * dx[k];
        DERIV(x1.data(), dx.data());
        for (int32_t k = 0; k < NSTATE; ++k) x2[k] = s0[k] + h * dx[k];
        DERIV(x2.data(), dx.data());
        for (int32_t k = 0; k < NSTATE; ++k) x3[k] = s0[k] + h * dx[k];
        valve_currents(w, x3.data(), d.Cs, iv);
        const bool off = turns_off(b, iv, d);
        // Refinement of a sub-step in which a valve turns off.
        bool stands = true, ends = true;
        if (mode == Mode::FINAL) {
          mode = Mode::NORMAL;
        } else if (mode == Mode::NORMAL) {
          if (off && d.nrep > 1) {
            mode = Mode::REFINING;
            fraction = fine;
            stands = ends = false;
          }
        } else {
          ++j;
          if (off) {
            if (j == d.nrep) {
              mode = Mode::NORMAL;
            } else {
              mode = Mode::FINAL;
              fraction = (d.nrep - j) / (static_cast<double>(d.nsub) * d.nrep);
              ends = false;
            }
          } else if (j < d.nrep) {
            ends = false;
          }
        }
        if (stands) {
          const double* v = x3.data() + XW;
          w.VGRP[0] = v[0];
          w.VGRP[1] = v[1];
          w.VGRP[2] = -(v[0] + v[1]);
          double u = 0.0;
          for (int32_t k = 0; k < 8; ++k) u += w.VROW[k] * dx[XI + k];
          w.VGRP[5] = u;
          w.VGRP[4] = u - v[3];
          w.VGRP[3] = u - v[2] - v[3];
          x = x3;
        } else {
          // The pass is taken again in finer steps; what its switching did
          // to the stages stays, and with it the capacitor voltages.
          for (int32_t k = 0; k < 4; ++k) x[static_cast<std::size_t>(XW + k)] = w.WCAP[k];
        }
        if (ends) break;
      }
    }
  }
  store(b, lay, c, x);
}

}  // namespace kavro::svc
