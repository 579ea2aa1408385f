// SETSSFLAGS: two per-subsystem solution options.
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

void SETSSFLAGS(int32_t s, int32_t interp, int32_t chatter) {
  INTERPOLATE(s) = LVAL(interp == 1);
  REMOVE_CHATTER(s) = LVAL(chatter == 1);
}

}  // namespace kavro
