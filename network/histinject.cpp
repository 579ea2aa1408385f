// HISTINJECT: the trapezoidal history currents of the inductive and
// capacitive branches for a new step of DELT, from the last solution point,
// added into the nodal history vector after the transformer windings.
#include "network/netraw.h"
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

void HISTINJECT(SOLCTX& ctx) {
  DSMDYN(ctx);
  const int32_t s = ctx.ISUB;
  constexpr std::string_view RNAME = "HISTINJECT";
  const int32_t n = netraw::nodes(s, RNAME);
  const int32_t nb = netraw::branches(s, RNAME);
  const int32_t* defrd = netraw::col(DEFRDBR, s);
  const int32_t* ind = netraw::col(INDUCTOR, s);
  const int32_t* cap = netraw::col(CAPACITR, s);
  const int32_t* ief = netraw::col(IEF, s);
  const int32_t* iet = netraw::col(IET, s);
  const double* g2l = netraw::col(G2L, s);
  const double* g2c = netraw::col(G2C, s);
  const double* v12l = netraw::col(V12L, s);
  const double* v20l = netraw::col(V20L, s);
  const double* cbr = netraw::col(CBR, s);
  const double* rlg = netraw::col(RLG, s);
  const double* rcg = netraw::col(RCG, s);
  double* ccl = netraw::col(CCL, s);
  double* ccld = netraw::col(CCLD, s);
  double* ccc = netraw::col(CCC, s);
  double* cccd = netraw::col(CCCD, s);
  double* ccbr = netraw::col(CCBR, s);
  double* ccbrd = netraw::col(CCBRD, s);
  double* nodecur = netraw::col(NODECUR, s);
  // Each node takes its additions one by one in branch order.
  for (int32_t i = 0; i < nb; ++i) {
    if (LTEST(defrd[i])) continue;
    const bool l = LTEST(ind[i]);
    const bool c = LTEST(cap[i]);
    if (!l && !c) continue;
    double h = 0.0;
    if (l) {
      ccld[i] = ccl[i];
      ccl[i] = g2l[i] * v12l[i] + cbr[i];
      h = ccl[i] * rlg[i];
    }
    if (c) {
      cccd[i] = ccc[i];
      ccc[i] = -g2c[i] * v20l[i] - cbr[i];
      h = h + ccc[i] * rcg[i];
    }
    ccbrd[i] = ccbr[i];
    ccbr[i] = h;
    const netraw::Ends e = netraw::ends(s, i + 1, ief, iet, n, RNAME);
    if (e.f != 0) nodecur[e.f - 1] += h;
    if (e.t != 0) nodecur[e.t - 1] -= h;
  }
}

}  // namespace kavro
