// IDLCUR: the currents of the ideal branches, which the merged matrix does
// not give, from the current balance at their nodes. Branches are taken
// from the free ends of the ideal network inwards: at a node that no other
// remaining ideal branch reaches, the branch carries what the node's other
// branches, injections and already computed ideal branches leave over. A
// loop of two ideal branches (two in parallel, or two from one node to
// ground) carries an undetermined share: the whole current goes to the one
// examined first once no branch end is free.
#include <cstdlib>

#include "network/brrules.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "IDLCUR";

struct Net {
  int32_t s;
  int32_t n;
  int32_t nb;
  View2<double> gm;
  const double* v;  // VSOL
};

double volt(const Net& net, int32_t node) { return netraw::node_value(net.v, node); }

// The remaining entries 1..len of the list other than k that have node x.
int32_t others_at(int32_t len, int32_t k, int32_t x, int32_t s) {
  int32_t count = 0;
  for (int32_t j = 1; j <= len; ++j) {
    if (j == k) continue;
    const int32_t u = NETXW02(j);
    if (IEF(u, s) == x || IET(u, s) == x) ++count;
  }
  return count;
}

// The one other remaining entry at node x runs between the same two nodes
// as branch u.
bool parallel_at(int32_t len, int32_t k, int32_t x, int32_t u, int32_t s) {
  for (int32_t j = 1; j <= len; ++j) {
    if (j == k) continue;
    const int32_t w = NETXW02(j);
    if (IEF(w, s) != x && IET(w, s) != x) continue;
    const int32_t a = IEF(u, s), b = IET(u, s), c = IEF(w, s), d = IET(w, s);
    return (a == c && b == d) || (a == d && b == c);
  }
  return false;
}

// The current that leaves node j through the ideal branches still to be
// computed: the right-hand side less the currents of the stored
// conductances, the Norton conductance, the switches that are not ideal and
// the ideal branches computed so far (their NETRW05; the others are 0).
double leaving(const Net& net, int32_t j) {
  const int32_t s = net.s;
  const double vj = volt(net, j);
  double c = NETRW03(j) - (net.gm(j, j) + CURINJ(j, s)) * vj;
  for (int32_t i = 1; i <= net.n; ++i)
    if (i != j) c += net.gm(j, i) * net.v[i - 1];
  for (int32_t k = 1; k <= NSWBR(s); ++k) {
    const int32_t b = SWBRNO(k, s);
    if (LTEST(IDEALBR(b, s))) continue;
    const int32_t f = IEF(b, s), t = IET(b, s);
    if (f == j)
      c -= GEQ(b, s) * (vj - volt(net, t));
    else if (t == j)
      c -= GEQ(b, s) * (vj - volt(net, f));
  }
  for (int32_t b = 1; b <= net.nb; ++b) {
    if (!LTEST(IDEALBR(b, s))) continue;
    if (IEF(b, s) == j) c -= NETRW05(b);
    if (IET(b, s) == j) c += NETRW05(b);
  }
  return c;
}

[[noreturn]] void too_many_loops() {
  WRITE_LIST(OUTUNIT, {"MORE THAN ", 1, " LOOPS ENTIRELY "});
  WRITE_LIST(OUTUNIT, {"CONSISTING OF IDEAL CLOSED SWITCHES!"});
  ABNORMAL_END(RNAME, 0);
}

[[noreturn]] void incomplete() {
  WRITE_LIST(OUTUNIT, {"IDLCUR: Ideal loop processing incomplete"});
  ABNORMAL_END(RNAME, 0);
}

}  // namespace

void IDLCUR(int32_t s, double f, int32_t b, double& result, bool STEPEND, bool ATINSTANT) {
  (void)STEPEND;
  if (!LTEST(IDEALSS(s))) return;
  const Net net{s, netraw::nodes(s, RNAME), netraw::branches(s, RNAME), GET_GM(s), VSOL.data()};
  int32_t len = 0;
  for (int32_t v = 1; v <= net.nb; ++v) {
    if (!LTEST(IDEALBR(v, s))) continue;
    NETXW02(++len) = v;
    NETRW05(v) = 0.0;
  }
  int32_t allowance = 1;
  int32_t loops = 0;
  int32_t moved = 0;  // moves to the front since the last removal
  while (len > 0) {
    const int32_t u = NETXW02(len);
    const int32_t p = IEF(u, s), q = IET(u, s);
    int32_t j = p != 0 ? p : q;
    bool free = others_at(len, len, j, s) < allowance;
    if (!free && j == p && p != 0 && q != 0) {
      j = q;
      free = others_at(len, len, j, s) < allowance;
    }
    if (free) {
      // Past the allowance of 1 the loop being broken must be a pair of
      // branches between the same nodes; in a longer loop the share of the
      // branch taken here depends on branches still to be computed.
      if (allowance > 1 && others_at(len, len, j, s) > 0 && !parallel_at(len, len, j, u, s))
        incomplete();
      const double c = leaving(net, j);
      NETRW05(u) = j == p ? c : -c;
      --len;
      allowance = 1;
      moved = 0;
      continue;
    }
    // Neither end is free: to the front of the list.
    for (int32_t k = len; k > 1; --k) NETXW02(k) = NETXW02(k - 1);
    NETXW02(1) = u;
    if (++moved >= len) {
      ++allowance;
      ++loops;
      moved = 0;
      if (loops >= 2) too_many_loops();
    }
  }
  if (b > 0) {
    result = NETRW05(b);
    return;
  }
  for (int32_t v = 1; v <= net.nb; ++v) {
    if (!LTEST(IDEALBR(v, s))) continue;
    CBR(v, s) = brrules::blend(CBR(v, s), NETRW05(v), f);
    if (!LTEST(DEFRDBR(v, s)) && !ATINSTANT) CCBR(v, s) = brrules::blend(CCBRD(v, s), CCBR(v, s), f);
  }
}

}  // namespace kavro
