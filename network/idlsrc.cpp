// Ideal branches in the working matrix. An ideal branch has no impedance,
// so it is not stamped: between two nodes, the current equation of one node
// is added to that of the other and its row becomes the constraint that the
// two voltages differ by the branch's source voltage; to ground, the node's
// row becomes the constraint that fixes its voltage. SUBSTITUTE puts the
// source voltages into these rows.
//
// IDLMXINV widens the rows to rebuild so that no ideal branch straddles
// them; IDLSRC then merges the rebuilt rows and lists the ideal branches for
// SUBSTITUTE. Both run inside ITRIANG, before the structure is analysed and
// the rows are factored, so the factoring takes the merged rows into its
// packed factors.
#include <cstdlib>

#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "IDLSRC";

// The next node below m reached by an ideal branch from the rows at or above
// m, or 0.
int32_t straddling(int32_t s, int32_t nb, int32_t m) {
  for (int32_t b = 1; b <= nb; ++b) {
    if (!LTEST(IDEALBR(b, s))) continue;
    const int32_t p = IEF(b, s), q = IET(b, s);
    if (p == 0 || q == 0) continue;
    const int32_t lo = p < q ? p : q;
    const int32_t hi = p < q ? q : p;
    if (hi >= m && lo < m) return lo;
  }
  return 0;
}

[[noreturn]] void internal_problem(int32_t b, int32_t p, int32_t q) {
  WRITE_LIST(OUTUNIT, {"ERROR! Internal Problem in IDLSRC!"});
  WRITE_LIST(OUTUNIT, {"BRANCH", b, " AT NODES ", p, " AND", q});
  ABNORMAL_END(RNAME, 0);
}

// The ideal-branch list of the subsystem: the branches between two nodes
// first (the first node the one to merge, the second the one to keep), then
// those to ground, each in branch order.
void list_entries(int32_t s, int32_t n, int32_t nb, int32_t m, const View2<double>& w) {
  const int32_t* ief = netraw::col(IEF, s);
  const int32_t* iet = netraw::col(IET, s);
  int32_t k = 0;
  for (int32_t b = 1; b <= nb; ++b) {
    if (!LTEST(IDEALBR(b, s))) continue;
    const netraw::Ends e = netraw::ends(s, b, ief, iet, n, RNAME);
    const int32_t p = e.f, q = e.t;
    if (p == 0 || q == 0) continue;
    ++k;
    if (p >= m || q >= m) {
      if (p < m || q < m) internal_problem(b, p, q);
      // The to-node is merged when it has no conductance but the one to
      // the from-node, or when it is the lower of the two.
      FLIPIDLBR(b, s) = LVAL(w(q, q) + w(p, q) == 0.0 || p > q);
    }
    const bool flipped = LTEST(FLIPIDLBR(b, s));
    NETIW05(k, 1) = flipped ? q : p;
    NETIW05(k, 2) = flipped ? p : q;
    NETIW04(k, s) = flipped ? -b : b;
  }
  NETXW03(s) = k;
  for (int32_t b = 1; b <= nb; ++b) {
    if (!LTEST(IDEALBR(b, s))) continue;
    const int32_t p = ief[b - 1], q = iet[b - 1];
    // A branch with both ends at ground carries nothing and constrains
    // nothing.
    if ((p != 0 && q != 0) || p + q == 0) continue;
    ++k;
    NETIW05(k, 1) = p;
    NETIW05(k, 2) = q;
    NETIW04(k, s) = p != 0 ? b : -b;
    FLIPIDLBR(b, s) = LVAL(p == 0);
  }
  NETIW03(s) = k;
}

// Node a replaced by c in the entries after k.
void replace_later(int32_t s, int32_t k, int32_t a, int32_t c) {
  for (int32_t j = k + 1; j <= NETIW03(s); ++j) {
    if (NETIW05(j, 1) == a) NETIW05(j, 1) = c;
    if (NETIW05(j, 2) == a) NETIW05(j, 2) = c;
  }
}

// Row a's current equation added to row c's; row a becomes the constraint
// V(a) - V(c) = its source voltage.
void merge_rows(int32_t n, int32_t a, int32_t c, const View2<double>& w, const View2<int8_t>& f) {
  for (int32_t j = 1; j <= n; ++j) {
    if (LTEST8(f(a, j))) f(c, j) = LBYTE(true);
    w(c, j) += w(a, j);
    w(a, j) = 0.0;
    f(a, j) = LBYTE(false);
  }
  w(a, c) = -1.0;
  w(a, a) = 1.0;
  f(a, c) = f(a, a) = LBYTE(true);
}

// Row e becomes the constraint V(e) = its source voltage.
void ground_row(int32_t n, int32_t e, const View2<double>& w, const View2<int8_t>& f) {
  for (int32_t j = 1; j <= n; ++j) {
    w(e, j) = 0.0;
    f(e, j) = LBYTE(false);
  }
  w(e, e) = 1.0;
  f(e, e) = LBYTE(true);
}

}  // namespace

void IDLMXINV(SOLCTX& ctx) {
  const int32_t s = ctx.ISUB;
  if (MXINV(s) < 2 || !LTEST(IDEALSS(s))) return;
  const int32_t nb = netraw::branches(s, RNAME);
  int32_t m = MXINV(s);
  // Each lowering may bring another ideal branch across the new limit: the
  // scan starts again until none straddles it.
  for (int32_t lo = straddling(s, nb, m); lo != 0; lo = straddling(s, nb, m)) m = lo;
  MXINV(s) = m;
}

void IDLSRC(SOLCTX& ctx) {
  const int32_t s = ctx.ISUB;
  const int32_t n = netraw::nodes(s, RNAME);
  const int32_t nb = netraw::branches(s, RNAME);
  const int32_t m = MXINV(s);
  const View2<double> w = GET_TRIMAT(s);
  const View2<int8_t> f = GET_FILLMASK(s);
  // The constraint rows of the subsystem, found again for all rows: the rows
  // below m keep the merging of the earlier factoring, whose entries are
  // walked again (without touching those rows) so that the loops dropped
  // then stay dropped.
  for (int32_t j = 1; j <= n; ++j) NETIW15(j) = LFALSE;
  list_entries(s, n, nb, m, w);

  const int32_t merging = NETXW03(s);
  for (int32_t k = 1; k <= merging; ++k) {
    const int32_t a = NETIW05(k, 1);
    const int32_t c = NETIW05(k, 2);
    if (a == c) {
      // The branch closes a loop of ideal branches.
      NETIW04(k, s) = 0;
      if (c >= m) SCTEST(s);
      continue;
    }
    if (a >= m && c >= m) merge_rows(n, a, c, w, f);
    NETIW15(a) = LTRUE;
    replace_later(s, k, a, c);
  }
  for (int32_t k = merging + 1; k <= NETIW03(s); ++k) {
    const int32_t e = NETIW05(k, 1) != 0 ? NETIW05(k, 1) : NETIW05(k, 2);
    if (LTEST(NETIW15(e))) {
      // A second ideal path to ground.
      NETIW04(k, s) = 0;
      if (e >= m) SCTEST(s);
      continue;
    }
    if (e >= m) ground_row(n, e, w, f);
    NETIW15(e) = LTRUE;
  }
}

}  // namespace kavro
