// SYNCM_STEP: the step of the synchronous machine that its branch- and its
// node-coupled form share: the start-up source with its measurements and
// controls, the release, the machine's electrical equations and mechanics,
// the powers and torques and the filters; the conductance and the history
// currents for the network, which each form writes where it couples.
#include <algorithm>
#include <cmath>

#include "machines/machines.h"
#include "machines/syncm_block.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"

namespace kavro {

using namespace syncm;

namespace {

constexpr std::string_view RNAME = "SYNC_MACHINE";
constexpr double TWOPI = 6.283185307179586;
constexpr double SQRT2 = 1.414213562373095;

// Flags live in the block as doubles, so they are rounded first. Only a value that rounds to 1
// counts as set; a marker such as 1.0E6 does not.
bool on(double flag) { return NINT(flag) == 1; }

// The first-order filter coefficients x/(1 + x) and (1 - x)/(1 + x) for the
// time constant t/2, x = DELT/t.
void lag(SyncmBlock b, int32_t slot, double delt, double t) {
  // These are the trapezoidal-rule coefficients, used as y = B * yprev + A * (uprev + u), with B
  // in the slot after A. Since 2A + B = 1, a constant input passes unchanged. For DELT = 50 us and
  // t = 0.04, x = 0.00125, A = 0.001248 and B = 0.997503.
  const double x = delt / t;
  b[slot] = x / (1.0 + x);
  b[slot + 1] = (1.0 - x) / (1.0 + x);
}

// The coefficients that follow the time step.
void step_coefficients(SyncmBlock b) {
  SYNCM_TANCF(b, DELT);
  b[GL_UNIT] = DELT * b[G_SUB];
  SYNCM_DAMPCF(b, DELT);
  lag(b, F02_A, DELT, 0.04);
  lag(b, F04_A, DELT, 0.08);
  lag(b, F06_A, DELT, 0.12);
  // Recording the step here stops SYNCM_STEP from rebuilding the coefficients until DELT moves by
  // more than 0.001 %.
  b[DT_MADE] = DELT;
}

// The machine's own powers scaled to one unit, in per unit.
struct UnitPower {
  double P = 0.0, Q = 0.0;
};
// Divides the totals among the units and adds the shunt loss, which Psh already holds for one
// unit. With practically no units it returns zeros rather than dividing by almost nothing.
UnitPower unit_power(SyncmBlock b, double units, double Pf, double Qf, double Psh) {
  if (units < 1.0E-4) return {};
  return {(Pf / units + Psh) * b[INV_SBASE], (Qf / units) * b[INV_SBASE]};
}

}  // namespace

// Must run before the first SYNCM_STEP, with INV_ZB, OMEGA and SRC_PHASE already set. The huge
// DT_MADE makes that step build its coefficients, and the phase is set back by one step because
// SYNCM_STEP advances it before use.
void SYNCM_FIRST_CONSTANTS(SyncmBlock b) {
  b[DT_MADE] = 1.0E6;
  b[G_DAMP] = b[INV_ZB] / 21.0;
  b[SRC_PHASE] -= DELT * b[OMEGA];
  b[G_DAMP_H] = 2.0 * b[G_DAMP] / 21.0;
  b[DAMP_DECAY] = 19.0 / 21.0;
}

void SYNCM_STEP(SyncmBlock b, const SyncmControls& a, const SyncmCoupling& in, bool first,
                bool changed, SyncMachineResults& r, SyncmInjection& out) {
  const double units = std::max(0.0, a.Units);
  const double E0 = in.E0;
  const double th0 = in.th0;
  const double* v = in.v;

  // 3: the coefficients of a new time step.
  if (DELT > 1.00001 * b[DT_MADE] || DELT < 0.99999 * b[DT_MADE]) {
    step_coefficients(b);
    changed = true;
  }
  const double w = b[OMEGA];

  // 4-5: source and release.
  const bool src = !(on(b[RELEASED_AT_START]) || TIME > b[T_RELEASE] + 0.04);
  b[SRC_ON] = src ? 1.0 : 0.0;
  const double Tr = std::max(0.0, b[TRAMP]);
  // A release request is ignored during the voltage ramp and for 0.04 s after it, except on the
  // very first step.
  const int32_t counted = (first || TIME > Tr + 0.04) ? a.Release : 0;
  // The release latches: once stored, withdrawing a.Release has no effect. Keeping the old flag in
  // `was` singles out the one step in which the initial state must be loaded.
  const bool was = on(b[RELEASED]);
  const bool released = counted == 1 || was;
  if (released) b[RELEASED] = 1.0;

  const double vs = v[0] + v[1] + v[2];
  // Taking out the mean leaves the zero-sequence voltage out of the shunt loss.
  const double vm = vs / 3.0;
  const double Psh =
      b[G_SH] * ((v[0] - vm) * (v[0] - vm) + (v[1] - vm) * (v[1] - vm) + (v[2] - vm) * (v[2] - vm));

  // 7: the power that the source delivers, and its 0.02 s filter.
  double is[3] = {0.0, 0.0, 0.0};
  double P = 0.0, Q = 0.0, Pf = 0.0, Qf = 0.0;
  if (src) {
    // The currents come from the history and conductance that the last step handed to the network,
    // so this must run before SRC_HIST and GS_BUILT are overwritten below. The first step has no
    // such values and keeps zeros.
    if (!first)
      for (int32_t k = 0; k < 3; ++k) is[k] = b[SRC_HIST + k] - v[k] * b[GS_BUILT];
    P = v[0] * is[0] + v[1] * is[1] + v[2] * is[2];
    // Reactive power from line-to-line voltages; the factor is 1/sqrt(3).
    Q = ((v[1] - v[2]) * is[0] + (v[2] - v[0]) * is[1] + (v[0] - v[1]) * is[2]) *
        0.577350269189626;
    if (TIME > Tr + 0.025) {
      // Seeding both the output and the previous input with the present power starts the filter in
      // steady state, without a transient from zero.
      if (!on(b[PF_ON])) {
        b[PF_ON] = 1.0;
        b[PF] = b[P_PREV] = P;
        b[QF] = b[Q_PREV] = Q;
      }
      Pf = b[PF] * b[F02_B] + (b[P_PREV] + P) * b[F02_A];
      Qf = b[QF] * b[F02_B] + (b[Q_PREV] + Q) * b[F02_A];
      b[PF] = Pf;
      b[QF] = Qf;
    } else {
      Pf = P;
      Qf = Q;
    }
  }
  b[P_PREV] = P;
  b[Q_PREV] = Q;

  // 8: the start-up source.
  double E = 0.0, Gs = 0.0;
  double e[3] = {0.0, 0.0, 0.0}, h[3] = {0.0, 0.0, 0.0};
  if (src) {
    E = std::max(0.0, E0);
    if (Tr > 1.0E-4) E = std::min(E, TIME * b[RAMP]);
    double phi = b[SRC_PHASE] + w * DELT;
    if (phi > TWOPI) phi -= TWOPI;
    b[SRC_PHASE] = phi;
    // The angle control turns the power error, limited to 0.8 of the base, into a frequency offset
    // and integrates it into the source angle. The angle th0 is frozen when control starts, so
    // later changes of th0 no longer move the source. The release ends the integration but keeps
    // the angle reached.
    if (on(b[PF_ON]) && a.AngCtl == 1 && !released) {
      const double base = b[SBASE] * std::max(1.0E-4, b[KPC]);
      b[SRC_DW] = b[INV_TPC] * std::clamp(a.Pref - P, -0.8 * base, 0.8 * base) / base;
      b[SRC_DTHETA] += b[SRC_DW] * DELT;
      if (!on(b[ANGCTL_ON])) {
        b[ANGCTL_ON] = 1.0;
        b[ANGCTL_THETA] = th0;
      }
    }
    const double ths = on(b[ANGCTL_ON]) ? b[SRC_DTHETA] + phi + b[ANGCTL_THETA] : th0 + phi;
    b[SRC_THETA] = ths;
    b[SRC_MAG] = E * b[INV_VB];
    b[SRC_THETA0] = ths - w * DELT;
    if (released) {
      if (!was) b[T_RELEASE] = TIME;
      // After the release the source fades out in whole steps, so the network matrix changes only
      // when n does. n is 20 at the release, 10 after 0.02 s and 1 from 0.038 s on, which takes Gs
      // from 1/Zb down to 0.05/Zb. T_RELEASE has to be set first.
      const double n = NINT(std::max(1.0, 20.0 - 500.0 * (TIME - b[T_RELEASE])));
      Gs = 0.05 * b[INV_ZB] * n;
    } else {
      Gs = units * b[G_SRC];
    }
    // The damping currents: the source currents less their 0.06 s lag.
    double d[3] = {0.0, 0.0, 0.0};
    for (int32_t k = 0; k < 3; ++k) {
      double prev = 0.0;
      if (first) {
        b[SRC_IPREV + k] = 0.0;
      } else {
        prev = b[SRC_IPREV + k];
        b[SRC_IPREV + k] = is[k];
      }
      // The input is 0.9 times the mean of two successive currents. A steady current gives yk = m
      // and so no damping current; only changes get through.
      const double m = 0.45 * (is[k] + prev);
      const int32_t u = DAMP_STATE + 2 * k, y = u + 1;
      if (first) b[u] = b[y] = 0.0;
      const double yk = (b[u] + m) * b[F06_A] + b[y] * b[F06_B];
      b[u] = m;
      b[y] = yk;
      d[k] = released ? 0.0 : m - yk;
    }
    e[0] = SQRT2 * E * std::sin(ths);
    e[1] = SQRT2 * E * std::sin(ths - 2.094395102393195);
    // Forming phase c from the other two keeps the source free of zero sequence.
    e[2] = -(e[0] + e[1]);
    for (int32_t k = 0; k < 3; ++k) h[k] = Gs * e[k] + d[k];
  }
  // Stored even when the source is off, so that the history is then zero.
  for (int32_t k = 0; k < 3; ++k) b[SRC_HIST + k] = h[k];

  // 9: a changed source conductance, and the previous source.
  if (Gs > 1.0001 * b[GS_BUILT] || Gs < 0.9999 * b[GS_BUILT]) {
    b[GS_BUILT] = Gs;
    changed = true;
  }
  double eprev[3] = {0.0, 0.0, 0.0};
  // On the first step the previous conductance equals the present one, which makes the dsrc
  // correction zero.
  double gprev = Gs;
  if (!first) {
    for (int32_t k = 0; k < 3; ++k) eprev[k] = b[SRC_EPREV + k];
    gprev = b[GS_PREV];
  }
  for (int32_t k = 0; k < 3; ++k) b[SRC_EPREV + k] = e[k];
  b[GS_PREV] = Gs;

  // 10: before the release the machine's steady state follows the source.
  if (!released && !on(b[RELEASED_AT_START])) {
    // Only the field current is kept here; it supplies the Ef0 result until the release.
    const UnitPower p = unit_power(b, units, Pf, Qf, Psh);
    b[IFD] = SYNCM_INITTM(b, b[SRC_MAG], b[SRC_THETA0], p.P, p.Q).ifd;
  }

  // 11: the release step.
  if (released && !was) {
    // The starting state is either the one given in the INIT slots or the steady state that
    // matches the source's last magnitude, angle and power per unit. The source path needs Pf and
    // Qf from above, so the source must still be running in this step.
    SyncmSteady s;
    double speed;
    if (on(b[RELEASED_AT_START])) {
      s = {b[INIT_THETA], b[INIT_ID], b[INIT_IQ], b[INIT_IFD]};
      if (a.ZeroInit >= 1) s.id = s.iq = s.ifd = 0.0;
      speed = b[INIT_SPEED];
    } else {
      const UnitPower p = unit_power(b, units, Pf, Qf, Psh);
      b[P_RELEASE] = p.P;
      b[Q_RELEASE] = p.Q;
      s = SYNCM_INITTM(b, b[SRC_MAG], b[SRC_THETA0], p.P, p.Q);
      speed = w;
    }
    b[ID] = s.id;
    b[IFD] = s.ifd;
    // Damper circuits carry no current in a balanced steady state.
    b[IKD] = 0.0;
    b[IQ] = s.iq;
    b[IKQ1] = b[IKQ2] = 0.0;
    b[THETA] = s.theta;
    b[SPEED] = speed;
    b[SPEED10] = NINT(10.0 * speed);
    b[SPEED10_REM] = 10.0 * speed - b[SPEED10];
    b[I0_OLD] = b[I0] = b[VN] = b[IN] = 0.0;
    // An impossible unit factor forces the units test further down to build the machine's
    // conductances in this same step.
    b[UNITS_BUILT] = 1.0E7;
  }

  // 12: the machine.
  double Gm = 0.0;
  double Hm[3] = {0.0, 0.0, 0.0};
  double speed_new = 0.0, thnew = 0.0, Pm = 0.0, P0 = 0.0;
  if (released) {
    double wr;
    if (a.FreeRotor == 1) {
      wr = b[SPEED];
      // The acceleration factor is w/(2H), so a free rotor needs a positive inertia. With an
      // imposed speed H is not used and not checked.
      if (b[H] < 1.0E-38) {
        WRITE_LIST(OUTUNIT, {"ERROR: Unrealistic inertia in Sync. Machine"});
        ABNORMAL_END(RNAME, 0);
      }
    } else {
      wr = a.SpeedCorr == 1 ? a.SpeedIn + b[SPEED_CORR] : a.SpeedIn;
    }
    // The angle advances with the speed from the start of the step, then is wrapped into 0 to 2
    // pi.
    thnew = b[THETA] + DELT * wr;
    if (thnew >= TWOPI)
      thnew -= TWOPI;
    else if (thnew < 0.0)
      thnew += TWOPI;

    SyncmCurrents x, xn;
    for (int32_t j = 0; j < 6; ++j) x.x[j] = b[ID + j];
    if (b[QFLAG] < 0.5) x.x[5] = 0.0;
    const double mult = a.MultOn == 1 ? a.Mult : 1.0;
    // In the release step the field voltage is the one that sustains the initial field current, so
    // the machine starts without a jump; in.Ef takes over from the next step.
    const double vfield = was ? in.Ef : b[IFD] * b[EF_SCALE];
    double vd, vq;
    SYNCM_ABC2DQ(b, v[0], v[1], v[2], vfield, mult, DELT, wr, b[THETA], thnew, x, xn, vd, vq);
    for (int32_t j = 0; j < 6; ++j) b[ID + j] = xn.x[j];
    const double id = xn.x[0], ifd = xn.x[1], ikd = xn.x[2];
    const double iq = xn.x[3], ikq1 = xn.x[4], ikq2 = xn.x[5];
    // The small substitute for vq keeps the angle at 0 instead of undefined when both voltages
    // vanish.
    r.LoadAngle = std::atan2(vd, -(std::fabs(vq) < 1.0E-6 ? -1.0E-6 : vq));

    // Zero sequence.
    const double i0old = b[I0];
    const double i0 = b[Z0_G] * vs + b[Z0_H] * i0old;
    r.Ef0 = ifd * b[EF_SCALE];
    b[I0_OLD] = i0old;
    b[I0] = i0;
    r.Vn = b[VN] = b[VN_V] * vs + b[VN_I] * i0;
    r.In = b[IN] = 3.0 * units * i0;
    P0 = -vs * units * i0old;

    // Fluxes and torque.
    const double imd = id + ifd + ikd, imq = iq + ikq1 + ikq2;
    // Only the d axis saturates: the segment is picked by the total magnetizing current, while the
    // q-axis flux is linear.
    const double psid = SYNCM_SATEV(b, id, imd, SYNCM_SATSEG(b, imd));
    const double psiq = b[XL] * iq + b[XMQ] * imq;
    b[IMD] = imd;
    b[IMQ] = imq;
    b[PSID] = psid;
    b[PSIQ] = psiq;
    // Currents and fluxes are scaled to peak values, sqrt(2) at rated, so the product is halved to
    // give 1 p.u.
    r.Te = (psid * iq - id * psiq) / 2.0;

    // Mechanics, with ten times the speed kept as an integer and a remainder.
    double xs;
    if (a.FreeRotor == 1) {
      const double wpu = wr * b[INV_W];
      double k = 1.0, Tfb = 0.0;
      if (a.AuxCtl == 1) {
        // The acceleration gain is the inverse of AccScale, capped at 50.
        k = a.AccScale <= 0.02 ? 50.0 : 1.0 / a.AccScale;
        if (a.FbGain > 0.0) Tfb = (a.SpeedRef - wr) * a.FbGain * b[INV_W];
      }
      const double Dm = b[D];
      // SPEED10 + SPEED10_REM always equals ten times the speed. A speed of 376.99 is kept as 3770
      // and -0.1. The damping torque is D at rated speed.
      xs = b[SPEED10] + b[SPEED10_REM] +
           10.0 * DELT * b[ACCEL] * k *
               ((-0.2 * Dm - 0.8 * Dm * std::fabs(wpu)) * wpu + a.Tm - r.Te + Tfb);
      speed_new = 0.1 * xs;
    } else {
      // The state follows the imposed speed too, so a rotor that is freed later carries on from
      // it.
      speed_new = wr;
      xs = 10.0 * wr;
    }
    b[SPEED] = speed_new;
    b[THETA] = thnew;
    b[SPEED10] = NINT(xs);
    b[SPEED10_REM] = xs - b[SPEED10];

    // Powers.
    const double scale = 0.5 * b[SBASE] * b[INV_W];
    r.Q = -(vd * iq - vq * id) * scale * units;
    Pm = -units * ((vd * id + vq * iq) * scale + Psh);

    // The speed correction for the next step.
    double corr = 0.0;
    if (a.FreeRotor != 1 && a.SpeedCorr == 1) {
      double K = 10.0;
      // K is units/KPC held between 0.01 and 10, without a jump at either limit. With units = 2
      // and KPC = 0.5 it is 4.
      if (b[KPC] >= 0.1 * units) K = b[KPC] < 100.0 * units ? units * b[INV_KPC] : 0.01;
      double err = (a.Pref - Pm) * b[INV_SBASE];
      err = units >= 1.0E-4 ? err / units : err * 1.0E4;
      err = std::clamp(err, -0.8, 0.8);
      corr = (0.25 * b[XD_SUM] + K) * b[INV_TPC] * err;
    }
    // Written in every released step, so a correction left from speed control is cleared when that
    // mode ends.
    b[SPEED_CORR] = corr;

    // Phase currents delivered, kA.
    const double ct = std::cos(thnew), st = std::sin(thnew);
    const double ib = b[IB] * units;
    const double ial = -(id * ct + iq * st) * ib;
    const double ibe = -(id * st - iq * ct) * ib;
    const double i0n = -units * i0;
    const double ip[3] = {ial + i0n, -0.5 * ial + 0.866025 * ibe + i0n,
                          -0.5 * ial - 0.866025 * ibe + i0n};

    // The conductances of the units, and the histories.
    if (units > 1.05 * b[UNITS_BUILT] || units < 0.95 * b[UNITS_BUILT]) {
      b[UNITS_BUILT] = units;
      changed = true;
    }
    const double u = b[UNITS_BUILT];
    const double GL = b[GL_UNIT] * u, Gsh = b[G_SH] * u, Gd = b[G_DAMP_H] * u;
    Gm = GL + Gsh;
    for (int32_t k = 0; k < 3; ++k) {
      // At constant voltage hd settles at -v times the damping conductance, since Gd/(1 - 19/21)
      // gives back G_DAMP. Subtracting it in Hm then cancels the damping current, and v * GL does
      // the same for GL. Gsh is not offset because it is a real load.
      const double hd = b[DAMP_DECAY] * b[DAMP_HIST + k] - v[k] * Gd;
      b[DAMP_HIST + k] = hd;
      Hm[k] = v[k] * GL - hd + ip[k];
      b[ITERM + k] = ip[k] - v[k] * Gsh;
    }
  }

  // 13: the network's conductance and history currents.
  out.G = Gm + Gs + b[UNITS_BUILT] * b[G_DAMP];
  for (int32_t k = 0; k < 3; ++k) {
    double Hk = h[k] + Hm[k];
    // Keeps the first injection from being exactly zero.
    if (first && std::fabs(Hk) < 1.0E-9) Hk = 1.0E-9;
    out.H[k] = Hk;
    // Nonzero only in a step where the source conductance changed: the previous source voltage
    // times that change.
    out.dsrc[k] = eprev[k] * (Gs - gprev);
  }
  out.changed = changed;

  // 14: results.
  if (released) {
    r.Speed = speed_new;
    r.Theta = thnew;
    r.MachineOn = 1;
    r.P = P0 + Pm;
    r.RotorFree = a.FreeRotor >= 1 ? 1 : 0;
  } else {
    r.Ef0 = b[IFD] * b[EF_SCALE];
    r.Speed = w;
    const bool raw = TIME <= Tr + 0.025;
    r.P = raw ? P : Pf;
    r.Q = raw ? Q : Qf;
    r.Te = 0.0;
    // Before the release the torque is estimated as the power plus the armature loss. With p =
    // 0.8, q = 0.6 and E = 1 p.u., i is 1 and Te is 0.8 + Ra. The floor of 0.5 on the voltage
    // bounds the current during the ramp.
    if (units >= 1.0E-4) {
      const double p = (Psh + r.P / units) * b[INV_SBASE];
      const double q = -b[INV_SBASE] * r.Q / units;
      const double i = std::sqrt(p * p + q * q) / std::max(0.5, E * b[INV_VB]);
      r.Te = p + b[RA] * i * i;
    }
    r.Vn = r.In = r.LoadAngle = r.Theta = 0.0;
    r.MachineOn = r.RotorFree = 0;
  }

  // 15-16: the filtered torque, and the torque that balances it.
  if (TIME <= Tr + 0.025) {
    // Until the ramp has settled the filter just tracks its input, so it starts without a
    // transient.
    b[TE_PREV] = b[TEF] = r.TeF = r.Te;
  } else {
    r.TeF = b[F04_B] * b[TEF] + (b[TE_PREV] + r.Te) * b[F04_A];
    b[TE_PREV] = r.Te;
    b[TEF] = r.TeF;
  }
  if (released) {
    const double wpu = r.Speed * b[INV_W];
    // The same damping law as in the mechanics, so a turbine torque of Tm0 leaves only the
    // difference between filtered and actual torque to accelerate the rotor.
    r.Tm0 = (0.8 * std::fabs(wpu) + 0.2) * b[D] * wpu + r.TeF;
  } else {
    r.Tm0 = b[D] + r.TeF;
  }

}

// Copies six chosen slots into the results; call it after SYNCM_STEP to get this step's values.
// Slots count from 1, and a number outside the block ends the run before it is used as an index.
void SYNCM_MONITORS(SyncmBlock b, const int32_t* slots, SyncMachineResults& r) {
  for (int32_t j = 0; j < 6; ++j) {
    const int32_t m = slots[j];
    if (m < 1 || m > BLOCK) {
      NONSTD_MSG(CMPID1, CMPID2, 1, "Monitored slot must be 1 to 375");
      ABNORMAL_END(RNAME, 0);
    }
    r.Mon[static_cast<size_t>(j)] = b[m];
  }
}

}  // namespace kavro
