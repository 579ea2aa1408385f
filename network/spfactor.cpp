// The numeric factoring of rows m to n. Each row is gathered from the
// working matrix into a dense work row, reduced by the rows above it in the
// order of its lower list, and scattered back, so that the stored working
// matrix holds the factors (below the diagonal the elimination factors as
// they stood when their column was eliminated, on it the reciprocal pivot,
// above it the upper factors divided by the pivot) and the packed arrays the
// same values in list order. Every element sees the same operations in the
// same order as an elimination over the matrix itself.
#include <cmath>

#include "network/itriang_steps.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/storage.h"

namespace kavro::itriang {

void factor(SOLCTX& ctx, int32_t n, int32_t m, const Mats& a) {
  const int32_t s = ctx.ISUB;
  const netraw::RowLists rl = netraw::row_lists(s);
  double* lval = netraw::col(SPLOWER, s);
  double* uval = netraw::col(SPUPPER, s);
  double* dinv = netraw::col(SPDIAG, s);
  double* w = TRIROW.data();
  const int64_t ld = a.ld;
  for (int32_t r = m; r <= n; ++r) {
    double* trow = a.tri + (r - 1);
    const int32_t l1 = rl.lo1[r - 1], l2 = rl.lo2[r - 1];
    const int32_t u1 = rl.up1[r - 1], u2 = rl.up2[r - 1];
    for (int32_t l = l1; l <= l2; ++l) {
      const int32_t c = rl.lcol[l - 1];
      w[c - 1] = trow[(c - 1) * ld];
    }
    w[r - 1] = trow[(r - 1) * ld];
    for (int32_t j = u1; j <= u2; ++j) {
      const int32_t c = rl.ucol[j - 1];
      w[c - 1] = trow[(c - 1) * ld];
    }
    // Elimination by the rows above, in increasing column order.
    bool collapsed = false;
    for (int32_t l = l1; l <= l2; ++l) {
      const int32_t cc = rl.lcol[l - 1];
      const double mult = w[cc - 1];
      const double before = w[r - 1];
      const int32_t j2 = rl.up2[cc - 1];
      for (int32_t j = rl.up1[cc - 1]; j <= j2; ++j) {
        const int32_t c = rl.ucol[j - 1];
        w[c - 1] = w[c - 1] - mult * uval[j - 1];
      }
      // The diagonal lost more than fourteen decimal orders in this update
      // (a row whose diagonal the update does not touch keeps it).
      if (std::fabs(before) * 1.0E-14 > std::fabs(w[r - 1])) collapsed = true;
    }
    if (collapsed) NETIW06(r, s) = LTRUE;
    for (int32_t l = l1; l <= l2; ++l) {
      const int32_t c = rl.lcol[l - 1];
      trow[(c - 1) * ld] = w[c - 1];
      lval[l - 1] = w[c - 1];
    }
    const double pivot = w[r - 1];
    if (std::fabs(pivot) < 1.0E-20) {
      trow[(r - 1) * ld] = pivot;
      ITRIANG_DIAG(r, ctx);
      ABNORMAL_END("ITRIANG", 0);
    }
    const double inv = 1.0 / pivot;
    trow[(r - 1) * ld] = inv;
    dinv[r - 1] = inv;
    for (int32_t j = u1; j <= u2; ++j) {
      const int32_t c = rl.ucol[j - 1];
      const double v = inv * w[c - 1];
      trow[(c - 1) * ld] = v;
      uval[j - 1] = v;
    }
  }
}

}  // namespace kavro::itriang
