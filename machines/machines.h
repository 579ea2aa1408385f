// Rotating machines: the three-phase synchronous machine, coupled to the
// network through three branches of one subsystem (terminal to ground, one
// per phase), with its parameter conversion and its set-up from a load flow,
// declared here; its node-coupled form, the five-state d/q machine, the
// induction machine, the phase-to-frame transforms, the saturation curves and
// the per-axis routines in the headers included here.
//
// Per-unit system: base voltage Vb the rated phase-to-neutral RMS voltage
// (kV), base current Ib the rated RMS phase current (kA), base impedance
// Vb/Ib, base power 3 Vb Ib; reactances and resistances in per unit, times in
// seconds, angles in radians; instantaneous d/q currents and fluxes in per
// unit of the RMS bases (a balanced rated quantity has amplitude sqrt 2).
#pragma once

#include <array>
#include <cstdint>

#include "machines/induction.h"
#include "machines/axis.h"
#include "machines/park.h"
#include "machines/pm_machine.h"
#include "machines/satcurves.h"
#include "machines/syncm_slots.h"

namespace kavro {

// ---- parameter conversion ----
// One axis with two rotor circuits: the first (field on the d axis, first
// damper on the q axis) and the second, with the short-circuit time
// constants of the axis.
struct AxisCircuit {
  double R1 = 0.0, X1l = 0.0, R2 = 0.0, X2l = 0.0, T1s = 0.0, T2s = 0.0;
};
// Exact conversion of synchronous, transient and subtransient reactances X,
// X1, X2 and the open-circuit time constants T1o, T2o, with the leakage Xl
// taken off first. Returns 0, or the step (1 to 7) that failed, in which
// case every output is 0.
int32_t SYNCM_PARQUA(double Xl, double w, double X, double X1, double X2, double T1o, double T2o,
                     AxisCircuit& out);
// The classical approximate conversion of the same data.
void SYNCM_PARAPX(double Xl, double w, double X, double X1, double X2, double T1o, double T2o,
                  AxisCircuit& out);

struct DAxisCircuit {
  double Xmd = 0.0, Rf = 0.0, Xf = 0.0, Rkd = 0.0, Xkd = 0.0, Xfkd = 0.0;
  double Td1s = 0.0, Td2s = 0.0;
  int32_t status = 0;   // of the exact conversion
  int32_t refined = 0;  // 1 when a mutual rotor leakage was fitted
};
// The direct axis; note the order: subtransient reactance and time
// constant, then the transient ones. Targets of magnitude below 99 ask for
// the mutual rotor leakage that fits them (SYNCM_PARREF). A failed exact
// conversion falls back to the approximate one.
void SYNCM_PARCNV(double Xl, double w, double Xd, double Xd2, double Td2o, double Xd1, double Td1o,
                  double target1, double target2, DAxisCircuit& out);

struct RotorRefinement {
  double Rf = 0.0, Xf = 0.0, Rkd = 0.0, Xkd = 0.0, Xfkd = 0.0;
  int32_t found = 0;
};
// Scans the mutual leakage Xfkd between field and damper, keeping the
// operational reactance of the axis, for the circuit whose field current per
// unit armature voltage at standstill (field shorted, at the base frequency)
// comes closest to target1 + j target2.
void SYNCM_PARREF(double target1, double target2, double Xl, double Xd, double Rf, double Xf,
                  double Rkd, double Xkd, RotorRefinement& out);

struct QAxisCircuit {
  double Xmq = 0.0, Rkq1 = 0.0, Xkq1 = 0.0, Rkq2 = 0.0, Xkq2 = 0.0, Tq1s = 0.0, Tq2s = 0.0;
  int32_t status = 0;  // 8 with one circuit
};
// The quadrature axis with two damper circuits when `two` > 0.5, else one
// (defined by the subtransient data; the second gets 1e6).
void SYNCM_PARCN2(double Xl, double w, double two, double Xq, double Xq2, double Tq2o, double Xq1,
                  double Tq1o, QAxisCircuit& out);

// ---- set-up ----
// Armature resistance (from Ta when RaIsGiven is 0), leakage reactance
// Xp AGFC and 1/V11 (RecipFlag 1) or 1e6; then the reactance order, ending
// the run under "SYNC_MACHINE" when it is broken.
void SYNCM_CHECK(int32_t RaIsGiven, int32_t RecipFlag, int32_t NQ, double w, double TaOrRa,
                 double Xp, double AGFC, double Xd, double Xd11, double Xd1, double V11, double Xq,
                 double Xq11, double Xq1, double& Ra, double& Xl, double& R17);

// The data of SYNCM_INIT, in the order of its argument list.
struct SyncmInitArgs {
  int32_t Format = 1;    // 1: axis data are reactances and time constants
  int32_t NQ = 1;        // 2: two q-axis rotor circuits
  int32_t InitMode = 0;  // 0: from the load flow; 1: the same, source compensated; 2: given
  std::array<int32_t, 6> Monitor = {1, 1, 1, 1, 1, 1};  // block slots returned by the step
  double Ib = 0.0, Vb = 0.0, w = 0.0;
  double Rn = 0.0, Xn = 0.0;
  double H = 0.0, D = 0.0;
  double Rsh = 0.0;
  double Ra = 0.0, Xl = 0.0;
  // Format 1: Xd, Xd11, Td11o, Xd1, Td1o, target1, target2, Xq, Xq11, Tq11o,
  // Xq1, Tq1o. Otherwise: Xmd, Rf, Xf, Rkd, Xkd, Xfkd, Xmq, Rkq1, Xkq1, Rkq2,
  // Xkq2, Xkq12.
  std::array<double, 12> Axis = {};
  std::array<double, 10> SatI = {};
  std::array<double, 10> SatV = {};
  // InitMode 0 or 1: V, angle, P, Q (generated, p.u.), unused. InitMode 2:
  // rotor angle, id, iq, ifd, speed (p.u. of w).
  std::array<double, 5> Init = {};
  double Tramp = 0.0, Kpc = 0.0, Tpc = 0.0;
  double V2 = 0.0, theta2 = 0.0;  // InitMode 2: terminal voltage and angle
};
// Converts the axis data, prepares the saturation curve, finds the initial
// state and writes 10 RTCI and 98 RTCF for SYNC_MACHINE.
void SYNCM_INIT(const SyncmInitArgs& a);

// Rotor angle and d/q currents of a machine in steady state at V /_ angle
// delivering P + jQ.
struct SyncmSteady {
  double theta = 0.0, id = 0.0, iq = 0.0, ifd = 0.0;
};
SyncmSteady SYNCM_INITT2(int32_t k, double Ra, double Xl, double Xmq, const double* curI,
                         const double* curV, const double* slope, double V, double thv, double P,
                         double Q);

// The EMF E /_ delta behind R + jX that delivers P + jQ at V /_ thv.
void EMF_ANGLE(double P, double Q, double V, double thv, double R, double X, double& E,
               double& delta);
// The same behind the time-step compensation of the start-up source,
// computed on the first step and kept in two STORF slots; E times scale.
void EMF_ANGLE_DT(double P, double Q, double V, double thv, double scale, double& E,
                  double& delta);

// ---- time step ----
// The step's controls, common to the branch- and the node-coupled machine.
struct SyncmControls {
  double Pref = 0.0;       // power reference of the start-up controls, MW
  int32_t AngCtl = 0;      // 1: the start-up source angle follows Pref
  int32_t Release = 0;     // 1: hand over from the start-up source to the machine
  double Units = 1.0;      // equal units in parallel
  int32_t ZeroInit = 0;    // release on the first step with zero currents
  int32_t FreeRotor = 0;   // 1: the speed follows the mechanical equation
  double SpeedIn = 0.0;    // imposed speed, rad/s
  double Tm = 0.0;         // mechanical torque, p.u.
  int32_t SpeedCorr = 0;   // imposed speed corrected towards Pref
  int32_t AuxCtl = 0;      // free rotor: scaled acceleration and speed feedback
  double AccScale = 1.0;
  double FbGain = 0.0;
  double SpeedRef = 0.0;   // rad/s
  double Ef = 1.0;         // field voltage, p.u.
  int32_t MultOn = 0;      // 1: the rotor equations are multiplied by Mult
  double Mult = 1.0;
};
struct SyncMachineArgs : SyncmControls {
  int32_t SS = 1;
  int32_t BrA = 0, BrB = 0, BrC = 0;
};
struct SyncMachineResults {
  double Ef0 = 0.0;        // field voltage that sustains the field current
  double Vn = 0.0;         // neutral voltage, kV
  double In = 0.0;         // neutral current, kA
  double LoadAngle = 0.0;  // rad
  double Theta = 0.0;      // rotor angle, rad
  double Speed = 0.0;      // rad/s
  double Te = 0.0;         // electrical torque, p.u.
  double P = 0.0;          // MW delivered
  double Q = 0.0;          // Mvar delivered
  double Tm0 = 0.0;        // torque that balances the filtered torque, p.u.
  double TeF = 0.0;        // electrical torque after a 0.04 s filter
  int32_t MachineOn = 0;
  int32_t RotorFree = 0;
  std::array<double, 6> Mon = {};  // the monitored block slots
};
// One step: 375 STOR, 98 RTCF and 10 RTCI on every path; writes GEQ, CCBR and
// CCBRD of the three branches (and on the first step DEFRDBR and the
// harmonic-solution entries).
void SYNC_MACHINE(const SyncMachineArgs& a, SyncMachineResults& r);

}  // namespace kavro

// The node-coupled form, on the controls above.
#include "machines/syncm_nodal.h"
