// SUBSTITUTE: the ideal-branch equations on a copy of the right-hand side,
// then forward and back substitution with the factors into VSOL. The
// substitution reads the factors from the packed arrays that the factoring
// keeps in the order of the row lists (the values of TRIMAT itself).
#include <cstdlib>

#include "network/netraw.h"
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The source voltage of ideal-branch entry b.
double ideal_source(int32_t s, int32_t b, double FSTART, bool INTERP, bool ATINSTANT,
                    bool ATSTEPSTART) {
  LASTTHISBR = THISBR(b, s);
  const bool type101 = netraw::type101(LASTTHISBR);
  return BRSOURCE(b, s, ATINSTANT, type101, INTERP, true, ATSTEPSTART, FSTART);
}

// Merges the nodes of the ideal branches and puts their source voltages into
// the constraint rows of the working copy y of the right-hand side.
void ideal_branches(int32_t s, double FSTART, bool INTERP, bool ATINSTANT, bool ATSTEPSTART) {
  const int32_t entries = NETIW03(s);
  const int32_t merging = NETXW03(s);
  for (int32_t k = 1; k <= entries; ++k) NETRW06(k) = 0.0;
  for (int32_t k = 1; k <= entries; ++k) {
    const int32_t b = std::abs(NETIW04(k, s));
    if (b == 0) continue;
    NETIW05(k, 1) = IEF(b, s);
    NETIW05(k, 2) = IET(b, s);
  }
  for (int32_t k = 1; k <= merging; ++k) {
    const int32_t g = NETIW04(k, s);
    if (g == 0) continue;
    const double e = ideal_source(s, std::abs(g), FSTART, INTERP, ATINSTANT, ATSTEPSTART);
    const int32_t u = g < 0 ? NETIW05(k, 1) : NETIW05(k, 2);
    const int32_t w = g < 0 ? NETIW05(k, 2) : NETIW05(k, 1);
    NETRW07(u) += NETRW07(w);
    NETRW07(w) = (g < 0 ? e : -e) + NETRW06(k);
    for (int32_t j = k + 1; j <= entries; ++j) {
      const int32_t gj = NETIW04(j, s);
      if (gj == 0) continue;
      const int32_t p = gj > 0 ? NETIW05(j, 1) : NETIW05(j, 2);
      const int32_t q = gj > 0 ? NETIW05(j, 2) : NETIW05(j, 1);
      if (w == p)
        NETRW06(j) -= NETRW07(w);
      else if (w == q)
        NETRW06(j) += NETRW07(w);
      if (NETIW05(j, 1) == w) NETIW05(j, 1) = u;
      if (NETIW05(j, 2) == w) NETIW05(j, 2) = u;
    }
  }
  for (int32_t k = merging + 1; k <= entries; ++k) {
    const int32_t g = NETIW04(k, s);
    if (g == 0) continue;
    const double e = ideal_source(s, std::abs(g), FSTART, INTERP, ATINSTANT, ATSTEPSTART);
    if (g < 0)
      NETRW07(NETIW05(k, 2)) = e + NETRW06(k);
    else
      NETRW07(NETIW05(k, 1)) = -e + NETRW06(k);
  }
}

}  // namespace

void SUBSTITUTE(SOLCTX& ctx, double FSTART, bool INTERP, bool ATINSTANT, bool ATSTEPSTART) {
  const int32_t s = ctx.ISUB;
  const int32_t n = netraw::nodes(s, "SUBSTITUTE");
  double* y = NETRW07.data();
  const double* rhs = NETRW03.data();
  for (int32_t j = 0; j < n; ++j) y[j] = rhs[j];
  if (NETIW03(s) > 0) ideal_branches(s, FSTART, INTERP, ATINSTANT, ATSTEPSTART);
  if (n < 1) return;

  const netraw::RowLists rl = netraw::row_lists(s);
  const double* lval = netraw::col(SPLOWER, s);
  const double* uval = netraw::col(SPUPPER, s);
  const double* dinv = netraw::col(SPDIAG, s);
  double* v = VSOL.data();
  // Forward: y(r) scaled by its reciprocal pivot, then the next row reduced
  // by the sum over its lower entries.
  for (int32_t r = 1; r < n; ++r) {
    y[r - 1] = y[r - 1] * dinv[r - 1];
    double sum = 0.0;
    const int32_t l2 = rl.lo2[r];
    for (int32_t l = rl.lo1[r]; l <= l2; ++l) sum += lval[l - 1] * y[rl.lcol[l - 1] - 1];
    y[r] = y[r] - sum;
  }
  y[n - 1] = y[n - 1] * dinv[n - 1];
  // Back: from the last row up, each less the sum over its upper entries.
  v[n - 1] = y[n - 1];
  for (int32_t r = n - 1; r >= 1; --r) {
    double sum = 0.0;
    const int32_t u2 = rl.up2[r - 1];
    for (int32_t j = rl.up1[r - 1]; j <= u2; ++j) sum += uval[j - 1] * v[rl.ucol[j - 1] - 1];
    v[r - 1] = y[r - 1] - sum;
  }
}

}  // namespace kavro
