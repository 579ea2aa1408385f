// DSMDYN: the nodal history vector of a new step of DELT. It saves and
// clears NODECUR; the transformer winding histories are not injected by this
// build, so a subsystem with transformers ends the run.
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void DSMDYN(SOLCTX& ctx) {
  const int32_t s = ctx.ISUB;
  const int32_t n = netraw::nodes(s, "DSMDYN");
  double* nodecur = netraw::col(NODECUR, s);
  double* saved = netraw::col(NETRW04, s);
  for (int32_t j = 0; j < n; ++j) {
    saved[j] = nodecur[j];
    nodecur[j] = 0.0;
  }
  if (NTRFSS(s) == 0 || NTRF <= 0) return;
  WRITE_LIST(OUTUNIT, {"ERROR: Subsystem ", s, " holds transformers,"});
  WRITE_LIST(OUTUNIT, {"whose winding update is not available in this build"});
  ABNORMAL_END("DSMDYN", 0);
}

}  // namespace kavro
