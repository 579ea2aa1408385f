/*
 * Builds once, on the first call, the table that leads to UMEC_DYN; umec_dyn passes on the
 * context's ISUB.
 */
#include "runctl/netmodels.h"

#include "transformers/umec.h"

namespace kavro {

namespace {

void umec_dyn(SOLCTX& ctx, int32_t e) { UMEC_DYN(ctx.ISUB, e); }

}  // namespace

const NetModelCalls& ENGINE_NET_MODELS() {
  static const NetModelCalls calls = [] {
    NetModelCalls c;
    c.UMEC_DYN = umec_dyn;
    return c;
  }();
  return calls;
}

}  // namespace kavro
