// The engine arrays' state objects. A reset replaces each by a fresh one,
// which releases every array it held.
#include "storage/arrays.h"

#include "storage/state.h"

namespace kavro {

NetArrays NETARR;
TrfArrays TRFARR;
TlArrays TLARR;
StoArrays STOARR;
MonArrays MONARR;

namespace {
void reset_engine_arrays() {
  NETARR = NetArrays{};
  TRFARR = TrfArrays{};
  TLARR = TlArrays{};
  STOARR = StoArrays{};
  MONARR = MonArrays{};
}
}  // namespace

KAVRO_RESET_HOOK(reset_engine_arrays);

}  // namespace kavro
