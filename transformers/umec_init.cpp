// UMEC_INIT: the inverse inductance matrix of a core transformer's windings
// from the unsaturated permeances of its magnetic circuit.
#include <string>

#include "storage/parameters.h"
#include "storage/storage.h"
#include "transformers/umec.h"
#include "transformers/umec_core.h"

namespace kavro {

namespace {

[[noreturn]] void refuse(const std::string& text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END("UMEC_INIT", 0);
}

// The set-up's working storage, zeroed at every call.
double P[UMEC_LD], N[UMEC_LD], ZERO[UMEC_LD];
double G[UMEC_LD * UMEC_LD], H[UMEC_LD];

}  // namespace

void UMEC_INIT(int32_t k, FArray<double, 2>& GAMMA) {
  const std::string fault = umec::DATA_FAULT(k);
  // This must come before the core type is dereferenced below, since CORE_TYPE gives a null
  // pointer outside 0 to 5, and before UMEC_SOLVE divides by the turns.
  if (!fault.empty()) refuse(fault);
  const int32_t n = NWIND(k), nb = TRFXW03(k), type = TRFXW02(k);
  for (int32_t i = 0; i < UMEC_LD; ++i) N[i] = ZERO[i] = 0.0;
  for (int32_t i = 1; i <= n; ++i) N[i - 1] = TRFRW13(i, k);
  umec::BASE_PERMEANCES(k, *umec::CORE_TYPE(type), P);
  // With zero voltages and fluxes the history H comes out as zero, so only G carries a result
  // here.
  const int32_t status = UMEC_SOLVE(P, N, ZERO, ZERO, n, nb, G, H, type);
  const std::string id = "UMEC transformer # " + std::to_string(k) + ": ";
  if (status == 1) refuse(id + "the magnetic circuit of its core has no solution.");
  if (status == 2) refuse(id + "the inductance matrix of its windings has no inverse.");
  // UMEC_SOLVE returns (DELT/2) GAMMA, so the factor is taken out again: with DELT = 5E-5 an entry
  // of 4 arrives as 1E-4 and 2 x 1E-4 / 5E-5 restores 4.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i)
      GAMMA(i, j) = 2.0 * G[(i - 1) + UMEC_LD * (j - 1)] / DELT;
}

void UMEC_ADMITTANCE(int32_t k) {
  UMEC_INIT(k, TRFRW06);
  const int32_t n = NWIND(k);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= i; ++j) {
      // Only the upper triangle (j <= i) is read and then mirrored, so the admittance is exactly
      // symmetric even if rounding in the elimination left GAMMA slightly uneven.
      const double g = DELT / 2.0 * TRFRW06(j, i);
      TRFRW04(j, i) = TRFRW04(i, j) = g;
      TRFRW03(j, i, k) = TRFRW03(i, j, k) = g;
    }
}

}  // namespace kavro
