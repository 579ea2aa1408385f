// The three-phase induction machine: a stator winding and one to four rotor
// circuits in each of the direct and quadrature axes, solved in the rotor
// frame, with saturation of the magnetising and the stator leakage
// reactance; and the numerics that its two forms share.
//
// Per unit of the machine's own bases: rated phase voltage Vph = V/sqrt 3
// (V the rated line-to-line voltage), rated phase current Ib = S/(3 Vph),
// base impedance Zb = 3 Vph^2/S, base angular frequency wb (rad/s); a rated
// sinusoidal voltage or current has the per-unit amplitude sqrt 2. Rotor
// quantities are referred to the stator by the ratio a (voltages times a).
//
// Circuits per axis: n = 2 to 5, circuit 1 the stator, circuit 2 the rotor
// circuit that the rotor terminals feed, 3 to n further cages. The winding
// reactance vector X(1..12): X(1) the magnetising reactance, X(2) to X(6)
// the leakage reactances of circuits 1 to 5, X(7) to X(12) the mutual
// leakage reactances of the rotor pairs (2,3), (2,4), (2,5), (3,4), (3,5),
// (4,5). The resistance vector R(1..5). Both are held 0-based here: X[0] is
// X(1).
#pragma once

#include <array>
#include <cstdint>

namespace kavro {

// A matrix of order 5 at most, column after column: element (i, j), 1-based,
// at [(i - 1) + 5 (j - 1)]; only the leading n x n block is used.
using Mat5 = std::array<double, 25>;
inline double& AT5(Mat5& m, int32_t i, int32_t j) { return m[(i - 1) + 5 * (j - 1)]; }
inline double AT5(const Mat5& m, int32_t i, int32_t j) { return m[(i - 1) + 5 * (j - 1)]; }

// ---- numerics ----
// The winding inductance matrix of n circuits (H in per unit: reactance over
// the base angular frequency `base`).
void INDUCMC_MSET(const double* X, double base, Mat5& M, int32_t n);
// B := the inverse of the n x n block of A by Gauss-Jordan elimination with
// row exchanges; a singular block ends the run under "INDUCMC" with
// "Unable to find the inverse of the matrix".
void INDUCMC_INV(const Mat5& A, Mat5& B, int32_t n);
// direction > 0 writes B, direction <= 0 reads it back: B(i, j) at
// STOR(NEXC + offset + (i - 1) n + j), row after row. NEXC is not changed.
void INDUCMC_STOR(Mat5& B, int32_t offset, int32_t direction, int32_t n);
// One step DELT of the flux linkages psid(1..n), psiq(1..n) and psi0 by
// Heun's method, in place: Fd, Fq, F0 their derivatives at the step start,
// w the rotor speed (p.u.) and vdq0 the stator voltages at the step end, wb
// the base angular frequency, vra and vrb the rotor terminal voltages, Xls
// the stator leakage of the zero-sequence equation, B the inverse
// inductance matrix in use.
void INDUCMC_INTG(const double* R, double Xls, const Mat5& B, double* psid, double* psiq,
                  double& psi0, const double* Fd, const double* Fq, double F0, double w,
                  const std::array<double, 3>& vdq0, double wb, double vra, double vrb, int32_t n);
// The saturation factor at x on a curve of up to ten points (x, y) held as
// x1, y1, x2, y2, ... and ended by a point whose x is below -1e-20: 1 on the
// first segment, else y(x)/(S1 x) with S1 the first segment's slope, the last
// segment extended beyond the last point. On the first step of a run from the
// case files the curve must start at the origin and rise strictly, or the run
// ends under "INDUCMC". INDUCMC_SAT reads curve 1 at STOR(NEXC + 86..105) or
// curve 2 at STOR(NEXC + 110..129) and reports a wrong curve on the console;
// INDUCMC_SAT2 reads RTCF(NRTCF + offset) onward and reports it as a
// component message.
void INDUCMC_SAT(double x, double& factor, int32_t curve);
void INDUCMC_SAT2(double x, double& factor, int32_t offset);

// The subtransient reactance X(2) + 1/(1/X(1) + sum over the rotor circuits
// k of 1/(wb M(k, k) - X(1))), M the unsaturated inductance matrix.
double INDUCMC_XSUB(const double* X, double wb, int32_t n);

// ---- the data-file form ----
// One step of the machine whose data the current data file holds (read on
// the first step of a run from the case files), coupled at its nodes of
// subsystem ss: stator a, b, c (0: the phase not connected), the neutral nN
// (0: ground), the rotor terminals (all 0: a short-circuited rotor). mode 0:
// the speed from the torque balance with the load torque Tin; otherwise the
// speed is win. nextra: additional rotor circuits, 0 to 3. 140 STOR and 11
// STORF on every call; the outputs stay in the block: shaft torque (slot
// 136), speed (137), electrical torque (81), rotor angle (44).
void INDUCMC(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t nN, int32_t nra, int32_t nrb,
             int32_t nrc, double win, int32_t mode, double Tin, int32_t nextra);

// ---- the argument form ----
// Set-up (once, before the first step): checks the data and writes 1 RTCI
// and 67 RTCF. S the rated three-phase power, V the rated line-to-line
// voltage, wb, J (s), D (p.u.), a; Rd (p.u. of Zb) and Td (time steps) of
// the damping branches; R, X; curve 2 (stator current against leakage flux)
// and curve 1 (magnetising current against flux) as x and y values.
void INDUCMC_SET(int32_t nextra, double S, double V, double wb, double J, double D, double a,
                 double Rd, double Td, const std::array<double, 5>& R,
                 const std::array<double, 12>& X, const std::array<double, 10>& x2,
                 const std::array<double, 10>& y2, const std::array<double, 10>& x1,
                 const std::array<double, 10>& y1);
// One step, coupled through branches of subsystem ss: the stator branches
// (terminal to star point) and their damping branches, the rotor branches
// and theirs (0: absent). 77 STOR, 1 RTCI and 67 RTCF on every call; the
// outputs stay in the block: shaft torque (slot 70), speed (71), electrical
// torque (61), rotor angle (24).
void INDUCMC_ARG(int32_t ss, int32_t bsa, int32_t bsb, int32_t bsc, int32_t dsa, int32_t dsb,
                 int32_t dsc, int32_t bra, int32_t brb, int32_t brc, int32_t dra, int32_t drb,
                 int32_t drc, double win, int32_t mode, double Tin);

}  // namespace kavro
