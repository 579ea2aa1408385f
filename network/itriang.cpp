// ITRIANG: rebuilds and refactors the rows of a subsystem's working matrix
// from MXINV on.
#include <cmath>

#include "network/itriang_steps.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "ITRIANG";

// The subsystem's nodes must lie within its matrices and the node arrays.
void check_size(int32_t s, int32_t n) {
  const int32_t rows = GET_TRIMAT(s).rows();
  const int32_t limit = rows < ND1 ? rows : ND1;
  if (n < 0 || n > limit) {
    WRITE_LIST(OUTUNIT, {"ERROR: Subsystem ", s, " has ", n, " nodes,"});
    WRITE_LIST(OUTUNIT, {"but its matrices hold ", limit, " (check SUBSYSDIM: and NODES)"});
    ABNORMAL_END(RNAME, 0);
  }
}

// Rows m to n of the working matrix from the stored matrix and the Norton
// conductances, every column, FILLMASK from SPARS (before the row lists are
// known).
void rebuild_dense(int32_t s, int32_t n, int32_t m, const itriang::Mats& a) {
  for (int32_t j = 1; j <= n; ++j) {
    const int64_t c = (j - 1) * a.ld;
    for (int32_t i = m; i <= n; ++i) {
      a.fill[c + i - 1] = a.spars[c + i - 1];
      a.tri[c + i - 1] = -a.gm[c + i - 1];
    }
  }
  const double* curinj = netraw::col(CURINJ, s);
  for (int32_t i = m; i <= n; ++i) {
    const int64_t d = (i - 1) + (i - 1) * a.ld;
    a.tri[d] = a.gm[d] + curinj[i - 1];
  }
}

// The same over the positions of the row lists only: every other element of
// a row is outside the factors' structure and plays no part.
void rebuild_listed(int32_t s, int32_t n, int32_t m, const itriang::Mats& a) {
  const netraw::RowLists rl = netraw::row_lists(s);
  const double* curinj = netraw::col(CURINJ, s);
  for (int32_t i = m; i <= n; ++i) {
    const int64_t r = i - 1;
    for (int32_t l = rl.lo1[i - 1]; l <= rl.lo2[i - 1]; ++l) {
      const int64_t p = r + (rl.lcol[l - 1] - 1) * a.ld;
      a.fill[p] = a.spars[p];
      a.tri[p] = -a.gm[p];
    }
    const int64_t d = r + r * a.ld;
    a.fill[d] = a.spars[d];
    a.tri[d] = a.gm[d] + curinj[i - 1];
    for (int32_t l = rl.up1[i - 1]; l <= rl.up2[i - 1]; ++l) {
      const int64_t p = r + (rl.ucol[l - 1] - 1) * a.ld;
      a.fill[p] = a.spars[p];
      a.tri[p] = -a.gm[p];
    }
  }
}

// Every switch with an end in the rebuilt rows, in nodal form, with its
// present conductance.
void stamp_switches(int32_t s, int32_t m) {
  const View2<double> tri = GET_TRIMAT(s);
  for (int32_t k = 1; k <= NSWBR(s); ++k) {
    const int32_t b = SWBRNO(k, s);
    const int32_t t = IET(b, s);
    const int32_t f = IEF(b, s);
    const double g = GEQ(b, s);
    if (t < m && f < m) continue;
    const int32_t u = t != 0 ? t : f;
    const int32_t v = f != 0 ? f : u;
    if (u == v) {
      tri(u, u) += g;
      continue;
    }
    if (v >= m) {
      tri(v, v) += g;
      tri(v, u) -= g;
    }
    if (u >= m) {
      tri(u, u) += g;
      tri(u, v) -= g;
    }
  }
}

// At time zero of a run from the case files: a working matrix whose elements
// sum to nothing has no path to ground.
void ungrounded_test(int32_t s, int32_t n, const itriang::Mats& a) {
  double sum = 0.0;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) sum += a.tri[(i - 1) + (j - 1) * a.ld];
  if (std::fabs(sum) <= 1.0E-8) {
    WRITE_LIST(OUTUNIT, {"ERROR: Ungrounded subsystem: ", s});
    WRITE_LIST(OUTUNIT, {"Check for open switch in ground path"});
    ABNORMAL_END(RNAME, 0);
  }
}

void refactor(SOLCTX& ctx, int32_t n) {
  const int32_t s = ctx.ISUB;
  if (MXINV(s) < 1) {
    NONSTD_MSG(0, 0, 1, "Possible error in a user model, check Non-std messages");
    WRITE_LIST(OUTUNIT, {"WARNING: Zero or negative MXINV by a user model"});
    WRITE_LIST(OUTUNIT, {"Model is used in subsystem:", s});
    WRITE_LIST(OUTUNIT, {"Correct this problem to increase simulation speed!"});
    MXINV(s) = 1;
  }
  if (LTEST(IDEALSS(s))) {
    IDLMXINV(ctx);
    if (NETXW04(s) == 0 && LTEST(RUN1FLAG))
      WRITE_LIST(OUTUNIT, {"Subsystem", s, " has ideal branches"});
  }
  const int32_t m = MXINV(s);
  // The structure is analysed at the first factoring of a run, and at every
  // factoring of a subsystem with ideal branches (their merging changes it).
  const bool analyse = NETXW04(s) == 0 || LTEST(IDEALSS(s));
  const itriang::Mats a = itriang::mats_of(s);
  if (analyse)
    rebuild_dense(s, n, m, a);
  else
    rebuild_listed(s, n, m, a);
  stamp_switches(s, m);
  if (LTEST(IDEALSS(s))) IDLSRC(ctx);
  if (NSTEP == 0) ungrounded_test(s, n, a);
  // A later pass of a subsystem with ideal branches starts at the first
  // rebuilt row: the rows before it, their fill and their lists stand.
  if (analyse) itriang::symbolic(s, n, NETXW04(s) == 0 ? 1 : m, a);
  itriang::factor(ctx, n, m, a);
  NETIW13(s) = LTRUE;
  NETXW04(s) = NETXW04(s) + 1;
  MXINV(s) = n + 1;
}

}  // namespace

namespace itriang {

Mats mats_of(int32_t s) {
  const View2<double> tri = GET_TRIMAT(s);
  const View2<double> gm = GET_GM(s);
  const View2<int8_t> sp = GET_SPARS(s);
  const View2<int8_t> fm = GET_FILLMASK(s);
  return Mats{tri.data(), gm.data(), sp.data(), fm.data(), tri.rows()};
}

}  // namespace itriang

void ITRIANG(SOLCTX& ctx) {
  const int32_t s = ctx.ISUB;
  const int32_t n = NBUS(s);
  check_size(s, n);
  if (LTEST(RUNSTEP1)) {
    if (LTEST(IDEALSS(s))) MXINV(s) = 1;
    for (int32_t i = 1; i <= n; ++i) NETIW06(i, s) = LFALSE;
  }
  if (MXINV(s) <= n) refactor(ctx, n);
  if (LTEST(ENDSTEPFLAG)) {
    for (int32_t i = 1; i <= n; ++i)
      if (LTEST(NETIW06(i, s))) {
        ITRIANG_DIAG(0, ctx);
        break;
      }
  }
}

}  // namespace kavro
