/*
 * Turns winding data in the shared work arrays into a transformer's admittance and history
 * coefficients. RG_ADMITTANCE builds Y in TRFRW04 through MULTIPLY and INVERT_IN_ORDER.
 * SET_HISTORY reads that array with TRFRW07, so it must run once Y is there.
 */
#include "transformers/trfwork.h"

#include <cmath>

namespace kavro::trfwork {

int32_t INVERT_IN_ORDER(Matrix& a, int32_t n, double tiny) {
  for (int32_t k = 1; k <= n; ++k) {
    const double pivot = a(k, k);
    if (!(std::fabs(pivot) >= tiny)) return k;
    // The negated reciprocal lets the updates below add; for n = 1, 4 becomes -0.25 here and the
    // closing sign change gives 0.25.
    const double p = -1.0 / pivot;
    a(k, k) = p;
    for (int32_t i = 1; i <= n; ++i)
      if (i != k) a(i, k) *= p;
    for (int32_t j = 1; j <= n; ++j) {
      if (j == k) continue;
      const double akj = a(k, j);
      for (int32_t i = 1; i <= n; ++i)
        if (i != k) a(i, j) += a(i, k) * akj;
    }
    // Row k is scaled last, since the updates above need its old values.
    for (int32_t j = 1; j <= n; ++j)
      if (j != k) a(k, j) *= p;
  }
  // Each step leaves the negated inverse of what it has eliminated.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) a(i, j) = -a(i, j);
  return 0;
}

void MULTIPLY(const Matrix& a, const Matrix& b, Matrix& c, int32_t n) {
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      double s = 0.0;
      for (int32_t k = 1; k <= n; ++k) s += a(i, k) * b(k, j);
      c(i, j) = s;
    }
}

int32_t RG_ADMITTANCE(int32_t n, double tiny) {
  MULTIPLY(TRFRW07, TRFRW06, TRFRW05, n);  // R G
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) TRFXW01(i, j) = TRFRW05(i, j) + (i == j ? 1.0 : 0.0);
  const int32_t failed = INVERT_IN_ORDER(TRFXW01, n, tiny);
  if (failed != 0) return failed;
  MULTIPLY(TRFXW01, TRFRW05, TRFRW04, n);  // (I + R G)^-1 R G
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) TRFRW05(i, j) = (i == j ? 1.0 : 0.0) - TRFRW04(i, j);
  MULTIPLY(TRFRW06, TRFRW05, TRFRW04, n);  // G (I + R G)^-1
  return 0;
}

void SET_HISTORY(int32_t tr, int32_t n) {
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      double yr = 0.0;
      for (int32_t k = 1; k <= n; ++k) yr += TRFRW04(i, k) * TRFRW07(k, j);
      TRFYOLD(i, j, tr) = (i == j ? 1.0 : 0.0) - 2.0 * yr;
      // TRANSFORMER stamps Y minus TRFYNEW before this; storing Y earlier would make that change
      // zero.
      TRFYNEW(i, j, tr) = TRFRW04(i, j);
    }
}

}  // namespace kavro::trfwork
