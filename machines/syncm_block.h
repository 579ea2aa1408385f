// The synchronous machine's storage block and the routines that work on it:
// its first-step filling, the time-step coefficients and the electrical
// equations in the rotor frame. Internal to machines/.
#pragma once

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

}  // namespace kavro
