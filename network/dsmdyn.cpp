// DSMDYN: the nodal history vector of a new step of DELT. It saves and
// clears NODECUR, then enters the transformer windings: each winding's
// history current from its voltage and current of the last solution,
// injected (with a core model's correction current) at its two nodes.
#include "network/modelcalls.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

const Text34 RNAME34("DSMDYN");

[[noreturn, gnu::cold]] void bad_winding(int32_t s, int32_t e, int32_t j, int32_t node,
                                         int32_t n) {
  WRITE_LIST(OUTUNIT, {"ERROR: Winding ", j, " of transformer ", e, " ends at node ", node, ","});
  WRITE_LIST(OUTUNIT, {"outside the ", n, " nodes of subsystem ", s});
  ABNORMAL_END(RNAME34.sub(1, 12), 0);
}

// The core model of transformer e, which the build may lack.
void core_update(SOLCTX& ctx, int32_t e) {
  if (NET_MODELS().UMEC_DYN != nullptr) {
    NET_MODELS().UMEC_DYN(ctx, e);
    return;
  }
  WRITE_LIST(OUTUNIT, {"ERROR: Transformer # ", e, " of subsystem ", ctx.ISUB,
                       " has a magnetic-core model,"});
  WRITE_LIST(OUTUNIT, {"which this build does not provide."});
  ABNORMAL_END("UMEC_DYN", 0);
}

}  // namespace

void DSMDYN(SOLCTX& ctx) {
  const int32_t s = ctx.ISUB;
  const std::string_view rname = RNAME34.sub(1, 12);
  const int32_t n = netraw::nodes(s, rname);
  double* nodecur = netraw::col(NODECUR, s);
  double* saved = netraw::col(NETRW04, s);
  for (int32_t j = 0; j < n; ++j) {
    saved[j] = nodecur[j];
    nodecur[j] = 0.0;
  }
  if (NTRFSS(s) == 0 || NTRF <= 0) return;
  const double* vnode = netraw::col(VNODE, s);
  netraw::transformers(s, rname, [&](int32_t e) {
    const int32_t nw = NWIND(e);
    for (int32_t j = 1; j <= nw; ++j) {
      for (const int32_t node : {WNDNODE1(j, e), WNDNODE2(j, e)})
        if (static_cast<uint32_t>(node) > static_cast<uint32_t>(n)) bad_winding(s, e, j, node, n);
      WNDVNEW(j) = netraw::node_value(vnode, WNDNODE1(j, e)) -
                   netraw::node_value(vnode, WNDNODE2(j, e));
      WNDVOLD(j) = WNDVOLT(j, e);
    }
    if (TRFSAT(e) == 1) core_update(ctx, e);
    for (int32_t j = 1; j <= nw; ++j) {
      double h = 0.0;
      for (int32_t k = 1; k <= nw; ++k)
        h += TRFYOLD(j, k, e) * WNDVOLD(k) + TRFYNEW(j, k, e) * WNDVNEW(k);
      WNDHISTOLD(j, e) = WNDHIST(j, e);
      WNDHIST(j, e) = h;
      const double x = h + WNDICORE(j, e);
      const int32_t u = WNDNODE1(j, e);
      const int32_t w = WNDNODE2(j, e);
      if (u != 0) nodecur[u - 1] += x;
      if (w != 0) nodecur[w - 1] -= x;
    }
  });
}

}  // namespace kavro
