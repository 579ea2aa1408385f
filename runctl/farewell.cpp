// The closing exchange with the host at the end of the program.
#include "runctl/runctl.h"

namespace kavro {

void HOST_FAREWELL() {
  // A dead link has nobody to say goodbye to.
  if (HOST_DEAD(0)) return;
  HOST_PUTINT(0, -999);
  HOST_SEND(0);
  // Everything up to the host's -999 is dropped unread; a link that dies
  // meanwhile ends the wait.
  while (HOST_RECV(0, true)) {
    int32_t code = 0;
    if (HOST_GETINT(0, code) && code == -999) return;
  }
}

}  // namespace kavro
