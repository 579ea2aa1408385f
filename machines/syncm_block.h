// The synchronous machine's storage block and the routines that work on it:
// its first-step filling, the time-step coefficients and the electrical
// equations in the rotor frame. Internal to machines/.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machines/machines.h"
#include "machines/syncm_slots.h"

namespace kavro {

// The 375 slots of one machine, 1-based: b[k] is slot k. The span comes from
// the checked accessor, so every slot number below 376 is in range.
struct SyncmBlock {
  double* p;
  double& operator[](int32_t slot) const { return p[slot - 1]; }
};

// Copies the run-time constants into the block (first step).
void SYNCM_RTCDAT(SyncmBlock b, std::span<const int32_t> rtci, std::span<const double> rtcf);
// The inverse reactance matrices: one of the d axis per curve segment, one of
// the q axis.
void SYNCM_DINV(SyncmBlock b);
void SYNCM_QINV(SyncmBlock b);
// Bases, constant coefficients and start values (first step).
void SYNCM_BASES(SyncmBlock b, int32_t release);
// Coefficients that depend on the time step.
void SYNCM_TANCF(SyncmBlock b, double delt);
void SYNCM_DAMPCF(SyncmBlock b, double delt);

// The six currents of the two axes in the order id, ifd, ikd, iq, ikq1, ikq2.
struct SyncmCurrents {
  double x[6];
};
// One step of the electrical equations (Heun's method) from the present
// terminal voltages; returns the new currents, vd' and vq' at the step end.
void SYNCM_ABC2DQ(SyncmBlock b, double va, double vb, double vc, double Ef, double mult,
                  double delt, double speed, double thold, double thnew, const SyncmCurrents& x,
                  SyncmCurrents& xn, double& vdn, double& vqn);
// One evaluation of the equations: increments over delt, vd and vq.
void SYNCM_DQEQN(SyncmBlock b, const SyncmCurrents& x, double alpha, double beta, double vf,
                 double mult, double theta, double speed, double delt, SyncmCurrents& dx,
                 double& vd, double& vq);
// The curve segment of magnetizing current x, and the d-axis flux.
int32_t SYNCM_SATSEG(SyncmBlock b, double x);
double SYNCM_SATEV(SyncmBlock b, double id, double imd, int32_t seg);
// alpha and beta of three phase values, with the plain and the turned rows.
void SYNCM_ROWABC(SyncmBlock b, double va, double vb, double vc, double& alpha, double& beta);
void SYNCM_ROWTAN(SyncmBlock b, double va, double vb, double vc, double& alpha, double& beta);

// The steady state at the terminal conditions from the curve in the block.
SyncmSteady SYNCM_INITTM(SyncmBlock b, double V, double thv, double P, double Q);

// The saturation curve as the step uses it: k points of magnetizing current
// and flux scaled to the circuit of magnetizing reactance Xmd, and the slope
// of each segment. A curve of fewer than two points, or whose currents do not
// rise, ends the run under "SYNC_MACHINE".
struct SyncmCurve {
  int32_t k = 0;
  double cur[syncm::MAXSAT] = {}, psi[syncm::MAXSAT] = {}, slope[syncm::MAXSAT] = {};
};
SyncmCurve SYNCM_CURVE(const std::array<double, syncm::MAXSAT>& I,
                       const std::array<double, syncm::MAXSAT>& V, double Xmd);

// ---- the step of both forms ----
// The first-step constants that follow the bases.
void SYNCM_FIRST_CONSTANTS(SyncmBlock b);
// What the coupling gives the step: the start-up source's magnitude (kV) and
// angle at time zero, the terminal voltages (kV) and the field voltage the
// rotor equations take after the release step.
struct SyncmCoupling {
  double E0, th0;
  double v[3];
  double Ef;
};
// What the step gives the coupling: the conductance of each phase (S), its
// history current into the terminal (kA), the previous source voltage times
// the change of the source conductance, and whether the conductance changed.
struct SyncmInjection {
  double G = 0.0;
  double H[3] = {0.0, 0.0, 0.0};
  double dsrc[3] = {0.0, 0.0, 0.0};
  bool changed = false;
};
// Steps 3 to 16 of the machine; `changed` when the conductances were built
// anew before it (the first step).
void SYNCM_STEP(SyncmBlock b, const SyncmControls& a, const SyncmCoupling& in, bool first,
                bool changed, SyncMachineResults& r, SyncmInjection& out);
// The block slots `slots` (six) as the monitored results; a slot outside the
// block ends the run.
void SYNCM_MONITORS(SyncmBlock b, const int32_t* slots, SyncMachineResults& r);

}  // namespace kavro
