/*
 * Keeps a single program-wide table of model routines, which each registration replaces whole and
 * the reset hook returns to null entries.
 */
#include "network/modelcalls.h"

#include "storage/state.h"

namespace kavro {

namespace {

NetModelCalls& registered() {
  static NetModelCalls calls;
  return calls;
}

void reset_net_models() { registered() = NetModelCalls{}; }

}  // namespace

KAVRO_RESET_HOOK(reset_net_models);

void REGISTER_NET_MODELS(const NetModelCalls& calls) { registered() = calls; }

const NetModelCalls& NET_MODELS() { return registered(); }

}  // namespace kavro
