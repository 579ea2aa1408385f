// ALLOC_BRCH1: switch-branch state, Norton buses and the per-subsystem
// solution settings.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_BRCH1() {
  AllocSeq a;
  a(IORV, ND15, ND2)(SWBRDAT1, ND15, ND2)(STORW01, ND15, ND2);
  a(NBRANCH, ND2)(NETXW04, ND2)(NNORTON, ND2)(NORTBUS, ND1, ND2)(NETIW06, ND1, ND2);
  a(CHATTER_LEVEL, ND2)(NETXW07, ND1, ND2)(NETXW06, ND1, ND2)(NETXW05, ND1, ND2);
  a(NETIW07, ND1)(SOLUTION, ND2)(INTERPOLATE, ND2)(EXTRAPOLATE, ND2);
  a(REMOVE_CHATTER, ND2)(DETECT_CHATTER, ND2);
  return a.status();
}

}  // namespace kavro
