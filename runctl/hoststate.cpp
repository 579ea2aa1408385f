/*
 * Holds the one HOSTCMD object and registers the hook that puts it back to its defaults.
 */
#include "runctl/hoststate.h"

#include "storage/state.h"

namespace kavro {

HostCmdState HOSTCMD;

namespace {
void reset_hostcmd() { HOSTCMD = HostCmdState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_hostcmd);

}  // namespace kavro
