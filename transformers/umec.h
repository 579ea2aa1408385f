// The magnetic-core (UMEC) transformer: a transformer whose windings are
// described by the magnetic circuit of their core (wound limbs, leakage
// paths, yokes, outer limbs, zero-sequence paths) instead of an inductance
// matrix. The network keeps the winding admittance of the unsaturated core;
// every step the core's fluxes follow the winding voltages on the B-H curve
// and, while a branch is saturated, the change of the winding currents is
// injected as the correction currents WNDICORE.
//
// Turns are counted in kV (a winding's turns are its rated voltage in kV):
// a winding's flux linkage is N x flux / 1000 and its magnetomotive force
// 1000 x N x current.
#pragma once

#include <cstdint>

#include "storage/storage.h"

namespace kavro {

// The leading dimension of the core solver's matrices (stored by columns,
// element (i, j) at (i - 1) + 23 (j - 1)) and the length of its vectors;
// it bounds the windings and branches of a core (the core types use at most
// 19 branches).
constexpr int32_t UMEC_LD = 23;

// The inverse inductance matrix of transformer k's windings (1/H), from the
// unsaturated permeances of its core, into the leading n x n block of GAMMA
// (leading dimension ND3). Core data that the circuit cannot use (core type,
// winding or branch counts, turns, permeances) and a circuit without a
// solution end the run with a component message under "UMEC_INIT".
void UMEC_INIT(int32_t k, FArray<double, 2>& GAMMA);

// The winding admittance of core transformer k as the network carries it,
// (DELT/2) GAMMA with no resistance, into TRFRW04 and the transformer's
// TRFRW03; GAMMA from UMEC_INIT into TRFRW06.
void UMEC_ADMITTANCE(int32_t k);

// The winding companion of a core of type `type` with n windings and nb
// branches of permeances P, turns N, winding voltages U and branch fluxes
// PHI (only the n winding-branch fluxes are read): G (23 x 23) receives
// (DELT/2) GAMMA in its leading n x n block, zeros elsewhere; H (23) the
// history currents GAMMA (N PHI / 1000 + (DELT/2) U), zeros beyond n.
// Returns 0, 1 when the nodal permeance matrix, or 2 when the inductance
// matrix of the windings, had a pivot skipped or a result that is not finite.
int32_t UMEC_SOLVE(const double* P, const double* N, const double* U, const double* PHI,
                   int32_t n, int32_t nb, double* G, double* H, int32_t type);

// Inverts the leading n x n block of M (leading dimension 23) in place by
// Gauss-Jordan elimination with the pivots in order; status is 0, or -1
// when a pivot smaller than 1e-20 in magnitude was skipped.
void GJ_INV23(double* M, int32_t n, int32_t& status);

// C := A B for the leading m x l block of A and l x n block of B, all of
// leading dimension 23.
void MAT_MUL23(int32_t m, int32_t l, int32_t n, const double* A, const double* B, double* C);

// The saturation update of core transformer k of subsystem ss, once per step
// of DELT before its winding histories are formed: the core fluxes from the
// winding voltages, each branch's working point on the B-H curve and, while
// a branch is saturated and the transformer energised, the correction
// currents WNDICORE. A branch that moves between the linear part and a
// saturated segment requests the half step NETIW13(ss).
void UMEC_DYN(int32_t ss, int32_t k);

// The B-H curve of transformer k for a branch of area ratio a and length
// ratio l: the magnetomotive force F of the flux PHI, or the flux PHI of the
// force F, with the saturation flag S (1 from point 1 of the curve on) and
// the permeance P = PHI / F (the segment's slope at zero force).
void UMEC_BHPERM(int32_t k, double PHI, double& F, int32_t& S, double a, double l, double& P);
void UMEC_BHINV(int32_t k, double F, double& PHI, int32_t& S, double a, double l, double& P);

// Copies the branch fluxes of transformer k into STOR from NEXC + 1 and
// advances NEXC by 19, the largest branch count, whatever the core.
void UMEC_STORE(int32_t k);

}  // namespace kavro
