// UMEC_DYN: the saturation of a magnetic core, once per step of DELT. The
// network carries the core with the admittance of its unsaturated circuit;
// here the branch fluxes follow the winding voltages on the B-H curve and,
// while a branch is saturated, the circuit is solved with the present
// permeances and the difference of the winding currents is injected.
#include <cmath>
#include <cstdlib>

#include "storage/argchecks.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "transformers/umec.h"
#include "transformers/umec_core.h"

namespace kavro {

namespace {

// The branch and winding vectors of one update.
double PHI[UMEC_LD], F[UMEC_LD], P[UMEC_LD];
int32_t S[UMEC_LD];
double V[UMEC_LD], C[UMEC_LD], N[UMEC_LD];
// The companion of the saturated circuit.
double G1[UMEC_LD * UMEC_LD], H1[UMEC_LD];

[[noreturn, gnu::cold]] void bad_core(int32_t ss, int32_t k) {
  WRITE_LIST(OUTUNIT, {"ERROR: Transformer # ", k, " of subsystem ", ss, " has core type ",
                       TRFXW02(k), " with ", NWIND(k), " windings and ", TRFXW03(k),
                       " magnetic branches,"});
  WRITE_LIST(OUTUNIT, {"which no magnetic core has."});
  ABNORMAL_END("UMEC_DYN", 0);
}

[[noreturn, gnu::cold]] void no_solution(int32_t ss, int32_t k) {
  WRITE_LIST(OUTUNIT, {"ERROR: The saturated core of transformer # ", k, " of subsystem ", ss,
                       " has no solution"});
  WRITE_LIST(OUTUNIT, {"at time ", TIME, " s."});
  ABNORMAL_END("UMEC_DYN", 0);
}

// The magnetomotive force across limb u of a three-phase core: the forces
// of its two windings less the drops in their branches.
inline double limb_force(int32_t u) {
  const int32_t a = 2 * u - 1, b = 2 * u;
  return 1000.0 * (N[a - 1] * C[a - 1] + N[b - 1] * C[b - 1]) - F[a - 1] - F[b - 1];
}

// The closing branches of core type t from the winding and leakage
// branches; j is 1-based.
void closing_branches(int32_t k, int32_t t, int32_t n) {
  const double ay = TRFXW09(k), ly = TRFXW08(k);
  auto perm = [&](int32_t j, double a, double l) {
    UMEC_BHPERM(k, PHI[j - 1], F[j - 1], S[j - 1], a, l, P[j - 1]);
  };
  auto inv = [&](int32_t j, double force, double a, double l) {
    F[j - 1] = force;
    UMEC_BHINV(k, force, PHI[j - 1], S[j - 1], a, l, P[j - 1]);
  };
  auto linear = [&](int32_t j, double flux) {
    PHI[j - 1] = flux;
    P[j - 1] = TRFRW10(k);
    S[j - 1] = 0;
  };
  auto phi = [&](int32_t j) { return PHI[j - 1]; };
  switch (t) {
    case 0:
      // Each unit's return path takes its winding-1 flux less its leakage.
      for (int32_t u = 1; u <= 3; ++u) {
        PHI[12 + u - 1] = phi(2 * u - 1) - phi(2 * u + 5);
        perm(12 + u, ay, ly);
      }
      break;
    case 1:
      for (int32_t u = 1; u <= 3; ++u) linear(14 + u, limb_force(u) * TRFRW10(k));
      PHI[12] = phi(1) - phi(7) - phi(15);
      PHI[13] = phi(5) - phi(11) - phi(17);
      perm(13, ay, ly);
      perm(14, ay, ly);
      break;
    case 2: {
      // The forces of the limbs drive the outer limbs and the yokes; the
      // zero-sequence paths close the flux balance of the limb tops.
      const double m1 = limb_force(1), m2 = limb_force(2), m3 = limb_force(3);
      inv(15, m1, TRFXW07(k), TRFXW06(k));
      inv(17, m3, TRFXW07(k), TRFXW06(k));
      inv(13, m1 - m2, ay, ly);
      inv(14, m3 - m2, ay, ly);
      linear(16, phi(3) - phi(9) + phi(13) + phi(14));
      linear(18, phi(1) - phi(7) - phi(13) - phi(15));
      linear(19, phi(5) - phi(11) - phi(14) - phi(17));
      break;
    }
    default:
      // The single-phase cores: the return path after winding 1's leakage.
      PHI[2 * n] = phi(1) - phi(n + 1);
      perm(2 * n + 1, ay, ly);
      break;
  }
}

}  // namespace

void UMEC_DYN(int32_t ss, int32_t k) {
  if (TRFSAT(k) != 1) return;
  const int32_t n = NWIND(k), nb = TRFXW03(k), t = TRFXW02(k);
  const umec::CoreType* core = umec::CORE_TYPE(t);
  if (core == nullptr || core->n != n || core->nb != nb) bad_core(ss, k);
  for (int32_t j = 0; j < UMEC_LD; ++j) {
    PHI[j] = F[j] = P[j] = 0.0;
    S[j] = 0;
  }

  // The state of the update before: fluxes, correction currents and, for
  // the interpolation inside a step, the winding voltages.
  for (int32_t j = 1; j <= UMEC_LD; ++j) NETRW09(j, k) = NETRW10(j, k);
  for (int32_t i = 1; i <= n; ++i) {
    NETRW08(i, k) = WNDICORE(i, k);
    NETRW11(i, k) = NETRW12(i, k);
  }

  const double dt = DELT;
  const double aw = TRFXW11(k), lw = TRFXW10(k);
  for (int32_t i = 1; i <= n; ++i) {
    V[i - 1] = SSNODEVDIFF(ss, WNDNODE1(i, k), WNDNODE2(i, k));
    C[i - 1] = WNDVOLT(i, k) + WNDICORE(i, k);
    N[i - 1] = TRFRW13(i, k);
    P[n + i - 1] = TRFRW11(i, k);
  }
  // The winding branches integrate their voltages (trapezoidal rule; the
  // linkage is N PHI / 1000); a leakage path carries the difference of its
  // winding's force and the drop in the winding branch.
  for (int32_t i = 1; i <= n; ++i) {
    PHI[i - 1] = NETRW10(i, k) + 1000.0 * dt * (V[i - 1] + NETRW12(i, k)) / (2.0 * N[i - 1]);
    UMEC_BHPERM(k, PHI[i - 1], F[i - 1], S[i - 1], aw, lw, P[i - 1]);
    PHI[n + i - 1] = (1000.0 * N[i - 1] * C[i - 1] - F[i - 1]) * P[n + i - 1];
  }
  closing_branches(k, t, n);

  // A branch that moved between the linear part and a saturated segment
  // asks for a half step.
  bool saturated = false;
  for (int32_t j = 1; j <= nb; ++j) {
    if (std::abs(TRFIW01(j, k) - S[j - 1]) == 1) NETIW13(ss) = LTRUE;
    if (S[j - 1] == 1) saturated = true;
  }

  if (saturated && TRFON(k) == 1) {
    if (UMEC_SOLVE(P, N, V, PHI, n, nb, G1, H1, t) != 0) no_solution(ss, k);
    // The unsaturated companion's current and history for the same state.
    for (int32_t i = 1; i <= n; ++i) {
      double i0 = 0.0, h0 = 0.0, i1 = 0.0;
      for (int32_t j = 1; j <= n; ++j) {
        const double g0 = TRFYNEW(i, j, k);
        const double x = 2.0 * N[j - 1] * PHI[j - 1] / (1000.0 * dt) + V[j - 1];
        i0 += g0 * V[j - 1];
        h0 += g0 * x;
        i1 += G1[(i - 1) + UMEC_LD * (j - 1)] * V[j - 1];
      }
      WNDICORE(i, k) = TRFENERG(k) * (i1 + H1[i - 1] - i0 - h0);
    }
  } else {
    for (int32_t i = 1; i <= n; ++i) WNDICORE(i, k) = 0.0;
  }

  for (int32_t i = 1; i <= n; ++i) NETRW12(i, k) = V[i - 1];
  for (int32_t j = 1; j <= nb; ++j) {
    NETRW10(j, k) = PHI[j - 1];
    TRFIW01(j, k) = S[j - 1];
  }
}

}  // namespace kavro
