/*
 * Keeps one routine pointer for the whole program and forwards each core transformer's update
 * through it, so registration must precede the first such update.
 */
#include "network/coremodel.h"

#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {
CoreStepFn core_step = nullptr;
}  // namespace

// A later call replaces the earlier routine.
void REGISTER_UMEC_DYN(CoreStepFn step) { core_step = step; }

void UMEC_DYN(SOLCTX& ctx, int32_t e) {
  if (core_step != nullptr) {
    core_step(ctx, e);
    return;
  }
  WRITE_LIST(OUTUNIT, {"ERROR: Transformer # ", e, " of subsystem ", ctx.ISUB,
                       " has a magnetic-core model,"});
  WRITE_LIST(OUTUNIT, {"which this build does not provide."});
  ABNORMAL_END("UMEC_DYN", 0);
}

}  // namespace kavro
