// SWINT5: an interface that is no longer supported.
#include "devices/faults.h"
#include "storage/messages.h"

namespace kavro {

void SWINT5(int32_t, int32_t, int32_t, double, double, int32_t, double) {
  DISCONTINUED("SWINT5");
}

}  // namespace kavro
