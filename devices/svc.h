// The static var compensator: a bank of three single-phase three-winding
// transformers whose primaries (grounded star) face the network, with a
// delta secondary (set 1) and an ungrounded star secondary (set 2); on each
// secondary a delta of thyristor-controlled reactors (a reactor in series
// with an antiparallel valve pair shunted by an R-C snubber) and a delta of
// thyristor-switched capacitor groups of up to 10 stages each; twelve firing
// pulses from the compensator's own phase-locked loop, the two sets 150
// degrees apart. The circuit is integrated in sub-steps inside every network
// step; the network sees it through three branches (SVC, SVC_RUN) or through
// injections at three nodes (SVC_FILE).
//
// Numbering: winding currents i1..i3 primary a, b, c; i4..i6 the delta
// windings; i7..i9 the star windings (i9 = -(i7 + i8)). TCR branches and
// capacitor groups k = 1..3 on the delta, 4..6 on the star: side 4 from star
// terminal a to b (w3 = u_b - u_a), side 5 from b to c (w4 = u_c - u_b),
// side 6 from c to a. Capacitor voltages w1, w2 across groups 1 and 2
// (group 3 sees -w1 - w2), w3, w4 across groups 4 and 5. Units kV, kA, H,
// F inside the model, s, rad.
#pragma once

#include <cstdint>
#include <span>

namespace kavro {

// The work record of the compensator routines: one for the program. Each
// call of a per-step routine loads it from the calling compensator's
// storage and constants and writes the state back before it returns, so
// that compensators use it in turn. Indices are 0-based: GAM[r - 1][c - 1]
// is element (r, c).
struct SvcWork {
  double GAM[8][8];     // inverse of the reduced winding inductance matrix
  double GAMB[8][4];    // GAM times the winding incidence of the capacitor voltages
  double TCRM[3][2];    // (1/L) [[1, 0], [0, 1], [-1, -1]]
  double KCI[6], KCV[6];  // snubber voltage equations
  double KLI[6], KLV[6];  // reactor current equations
  double SC1[10];       // alpha1..alpha5, beta1..beta5: the delta bank's voltage equations
  double SC2[14];       // gamma1..gamma7, delta1..delta7: the star side's bank
  double VROT[3];       // primary voltages of the step, advanced by one step angle
  double WCAP[4];       // w1..w4
  double VGRP[6];       // w1, w2, -w1 - w2; the star terminals against the star point
  double VSTG[6][10];   // voltage held by stage j of group k
  double VVLV[6];       // voltage across the valve of the next stage, last call
  double ICNOW[6];      // group capacitor current at the start of the present pass
  double ICOLD[6];      // ... at the last pass of the previous call
  double QCAP[6], QNEW[6];  // group charges before and after a switching
  double CGRP[6];       // capacitance in conduction
  int32_t NSTG[6];      // stages in conduction
  int32_t NCAPW;        // stages of each group
  double VROW[8];       // star winding c voltage per current derivative (row 9 of L9 T)
  int32_t NPASS;        // passes that the last call made
};
extern SvcWork SVCWORK;

// ---- building blocks ----

// A thyristor valve's two resistance levels (within 1e-6): on, it turns off
// when the current goes negative; off, it turns on with gate > 0.5 and a
// positive current. flag: -1 turned off, +1 turned on, 0 unchanged; at
// neither level nothing changes, flag included.
void SVC_VALVE(double current, double gate, double& resistance, double ron, double roff,
               int32_t& flag);

// Switches one stage of group k (1..6) towards `target` stages: in
// (direction +1) at a zero crossing of the next stage's valve voltage, out
// (direction -1) at a zero of the group current, the set's charges then
// moved by one loop charge so that its group voltages add up to zero.
// cstage and cmin in farad. changed: 1 when the group switched.
void SVC_CAPSTAGE(int32_t k, int32_t target, double cstage, double cmin, int32_t direction,
                  int32_t& changed);

// The derivatives of the circuit state from GAM, GAMB, TCRM, the K and SC
// coefficients and VROT of the work record: winding currents (iprim, i1..i3,
// is not used), snubber voltages, reactor currents, capacitor voltages.
void SVC_DERIV(std::span<const double, 3> iprim, std::span<const double, 5> isec,
               std::span<const double, 6> vsnub, std::span<const double, 6> itcr,
               std::span<const double, 4> wcap, std::span<double, 3> diprim,
               std::span<double, 5> disec, std::span<double, 6> dvsnub, std::span<double, 6> ditcr,
               std::span<double, 4> dwcap);

// The compensator's phase-locked loop (centred on 60 Hz, held within 0.8 to
// 1.2 times it) and its twelve pulses: pulse k is 1 while its phase lies
// strictly between alpha and pi and enable >= 1. With B = NEXC, which it
// does not move: pulses 1..6 in STOR B + 1..B + 6, angle and integral in
// B + 29, B + 30, pulses 7..12 in B + 31..B + 36.
void SVC_PLL(double alpha, double kp, double ki, int32_t enable, double va, double vb, double vc);

// A phase-locked loop of centre frequency freq: the sine and cosine of the
// angle it had, the advanced angle in theta. Angle and integral in STOR
// B + 29, B + 30 with B = NEXC, which it does not move.
void SVC_PLLVAR(double va, double vb, double vc, double& sine, double& cosine, double kp,
                double ki, double vbase, double freq, double& theta);

// One transformer phase's flux (per unit, trapezoidal, decaying with
// tdecay) from its voltage v (kV) and the magnetising current beyond the
// knee flux on the slope 1/xair - 1/1000, times scale; 0 within the knee.
// STOR 2 (previous flux derivative and flux).
double SVC_SATUR(double v, double xair, double knee, double vbase, double scale, double freq,
                 double tdecay, double& flux);

// ---- the compensator ----

// Set-up from the ratings, once from the initialisation: ss, the injection
// branches b1..b3 (model-defined, from ground to the phase nodes), the
// damping branches r1..r3 (made series R-C branches of 7 base ohms), S MVA,
// V1 and V2 kV line to line, the magnetising currents Im1 (primary), Im2
// (star), Im3 (delta) in per cent, f Hz, the leakage reactances x12
// (primary-star), x13 (primary-delta), x23 (star-delta, on the star base),
// QL and QC the reactive power of all reactors at full conduction and of
// all capacitor stages, Q0 the reactive power of what is left in a group
// without stages, R1 and Cs (uF) the snubber, Ron and Roff the valve
// levels, Rdis the discharge resistance of each bank, NCAP stages per group
// and NC0 of them in conduction at the start (both limited in place), Kp
// and Ki the loop's gains, NSUB sub-steps a step, NREP refinement steps of a
// sub-step with a turn-off, Xair and knee the saturation characteristic, H
// a shunt conductance, T the flux decay time constant, K the number of
// units in parallel. RTCF 131, RTCI 4, four harmonic-solution entries.
void SVC(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t r1, int32_t r2, int32_t r3,
         double S, double V1, double V2, double Im1, double Im2, double Im3, double f,
         double x12, double x13, double x23, double QL, double QC, double Q0, double R1,
         double Cs, double Ron, double Roff, double Rdis, int32_t& NCAP, int32_t& NC0, double Kp,
         double Ki, int32_t NSUB, int32_t NREP, double Xair, double knee, double H, double T,
         double K);

// One step of a compensator set up by SVC, before the network solution:
// alpha the firing angle (rad); request +1 or more asks for one stage more,
// -1 or less for one less (set to 0, or to +-1 when taken); enable >= 1 in
// service; direction and nstages report the switching under way and the
// stages reached or being reached; noPLL non-zero holds the pulses. STOR
// 241, RTCF 131, RTCI 4 on every path.
void SVC_RUN(int32_t ss, int32_t b1, int32_t b2, int32_t b3, double alpha, int32_t& request,
             int32_t enable, int32_t& direction, int32_t& nstages, int32_t noPLL);

// The compensator at nodes na, nb, nc of ss with its winding inductances
// and element values in eleven records of the module's data file, read on
// the first step of a run from the case files; the controls as for
// SVC_RUN; Kp, Ki, NSUB, NREP, S, V1, f, Xair, knee, H, T and K as for SVC.
// STOR 389 on every path.
void SVC_FILE(int32_t ss, int32_t na, int32_t nb, int32_t nc, double alpha, int32_t& request,
              int32_t enable, int32_t& direction, int32_t& nstages, int32_t noPLL, double Kp,
              double Ki, int32_t NSUB, int32_t NREP, double S, double V1, double f, double Xair,
              double knee, double H, double T, double K);

// Run-time constants of SVC, offsets from its first RTCF slot.
namespace svcrtc {
constexpr int32_t COUNT = 131;
constexpr int32_t COUNT_I = 4;
constexpr int32_t L = 0;       // one reactor, H
constexpr int32_t R1 = 1;
constexpr int32_t CS = 2;      // F
constexpr int32_t RON = 3;
constexpr int32_t ROFF = 4;
constexpr int32_t CSTAGE = 5;  // F
constexpr int32_t CMIN = 6;    // F
constexpr int32_t RDIS = 7;
constexpr int32_t GAM = 8;     // (r, c) at GAM + 8 (r - 1) + c - 1
constexpr int32_t TCRM = 72;   // row by row
constexpr int32_t GAMB = 78;   // (r, j) at GAMB + 4 (r - 1) + j - 1
constexpr int32_t VROW = 112;  // v(1..8)
constexpr int32_t ISCALE = 120;
constexpr int32_t K = 121;
constexpr int32_t H = 122;
constexpr int32_t G = 123;
constexpr int32_t KP = 124;
constexpr int32_t KI = 125;
constexpr int32_t KNEE = 126;
constexpr int32_t T = 127;
constexpr int32_t XAIR = 128;
constexpr int32_t V1 = 129;
constexpr int32_t F = 130;
// RTCI
constexpr int32_t NCAP = 0;
constexpr int32_t NC0 = 1;
constexpr int32_t NSUB = 2;
constexpr int32_t NREP = 3;
}  // namespace svcrtc

// STOR slots of both forms, B + n with B = NEXC after the rotation's two
// slots.
namespace svcslot {
constexpr int32_t ROTATION = 2;   // slots before the block
constexpr int32_t RUN_COUNT = 241;   // SVC_RUN, the rotation's included
constexpr int32_t FILE_COUNT = 389;  // SVC_FILE
constexpr int32_t PULSE = 1;      // 1..6: pulses 1..6
constexpr int32_t CHANGED = 7;    // 1.0 when a valve changed in the present pass
constexpr int32_t RFWD1 = 8;      // 8..10 forward valves of branches 1..3
constexpr int32_t RREV1 = 11;     // 11..13 reverse valves
constexpr int32_t I1 = 14;        // i1..i3
constexpr int32_t I4 = 17;        // i4..i6
constexpr int32_t VC1 = 20;       // vc(1..3)
constexpr int32_t IT1 = 23;       // iT(1..3)
constexpr int32_t W1 = 26;        // w1, w2
constexpr int32_t W12 = 28;       // -(w1 + w2)
constexpr int32_t THETA = 29;     // loop angle, then its integral
constexpr int32_t PULSE7 = 31;    // 31..36: pulses 7..12
constexpr int32_t RFWD4 = 38;     // 38..40 forward valves of branches 4..6
constexpr int32_t RREV4 = 41;
constexpr int32_t I7 = 44;        // i7, i8, i9
constexpr int32_t VC4 = 47;
constexpr int32_t IT4 = 50;
constexpr int32_t W3 = 53;        // w3, w4
constexpr int32_t KCI = 198;      // 198..203, then KCV 204..209
constexpr int32_t KLI = 216;      // 216..221, then KLV 222..227
constexpr int32_t ALPHA1 = 228;   // alpha1..3, beta1..3
// SVC_RUN's own
namespace run {
constexpr int32_t BLOCK = 239;
constexpr int32_t VSTG = 45;      // VSTG(k, j) at VSTG + 10 k + j
constexpr int32_t VGRP = 116;
constexpr int32_t VVLV = 122;
constexpr int32_t ICNOW = 128;
constexpr int32_t CGRP = 134;
constexpr int32_t NSTG = 140;
constexpr int32_t NSTAGES = 146;
constexpr int32_t DIRECTION = 147;
constexpr int32_t GAMMA6 = 148;   // gamma6, gamma7, delta6, delta7, gamma3..5, delta3..5, gamma1, gamma2, delta1, delta2
constexpr int32_t ALPHA4 = 162;   // alpha4, alpha5, beta4, beta5
constexpr int32_t SATUR = 234;    // phases a, b, c, two slots each
}  // namespace run
// SVC_FILE's own
namespace file {
constexpr int32_t BLOCK = 387;
constexpr int32_t ELEMENTS = 56;  // L, R1, Cs, Ron, Roff, Cstage, Cmin, Rdis (farad)
constexpr int32_t GAM = 64;       // row by row
constexpr int32_t TCRM = 128;
constexpr int32_t GAMB = 134;
constexpr int32_t ALPHA4 = 234;   // alpha4, alpha5, beta4, beta5
constexpr int32_t GAMMA1 = 238;   // gamma1, gamma2, delta1, delta2, gamma3..5, delta3..5, gamma6, gamma7, delta6, delta7
constexpr int32_t DECAY = 252;    // Cstage Rdis
constexpr int32_t DIRECTION = 253;
constexpr int32_t NSTAGES = 254;
constexpr int32_t NSTG = 255;
constexpr int32_t CGRP = 261;
constexpr int32_t ICNOW = 267;
constexpr int32_t VVLV = 273;
constexpr int32_t VSTG = 268;     // VSTG(k, j) at VSTG + 10 k + j
constexpr int32_t VGRP = 359;
constexpr int32_t VROW = 365;
constexpr int32_t G = 373;
constexpr int32_t NCAP = 374;
constexpr int32_t ISCALE = 375;
constexpr int32_t SATUR = 376;
constexpr int32_t DAMPING = 382;  // G, 2G/21, 19/21
constexpr int32_t HISTORY = 385;  // phases a, b, c
}  // namespace file
}  // namespace svcslot

}  // namespace kavro
