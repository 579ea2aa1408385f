// The network solution's state across routines.
#include "network/netstate.h"

#include "storage/state.h"

namespace kavro {

NetSolveState NETSOLVE_STATE;

namespace {
void reset_netstate() { NETSOLVE_STATE = NetSolveState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_netstate);

}  // namespace kavro
