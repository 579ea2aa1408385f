// STAND-IN until the host's start-up settings and run-time commands land:
// the host's settings are not read, so the settings keep their defaults and
// no run is made, and every command handling answers "stop"; nothing is
// sent. The host-link routines replace
// this file.
#include "runctl/hostcmds.h"
#include "runctl/runstate.h"

namespace kavro {

void HOSTSETUP() {
  RUN_DEFAULTS();
  NRUNS = 0;
}

void HOST_CMDS(int32_t&, int32_t& status) { status = 1; }

void CLEAR_BTNSTACK() {}
void RESTORE_BTNS() {}
void SEND_VALUES() {}
void SENDPROGRESS() {}
void SEND_STATUS() {}
void SEND_MONITOR() {}
void HOSTMONITOR() {}
void HOST_FAREWELL() {}

}  // namespace kavro
