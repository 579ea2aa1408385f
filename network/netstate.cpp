// The network solution's state across routines.
#include "network/netstate.h"

#include "storage/state.h"

namespace kavro {

NetSolveState NETSTATE;

namespace {
void reset_netstate() { NETSTATE = NetSolveState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_netstate);

}  // namespace kavro
