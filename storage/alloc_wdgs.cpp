// ALLOC_WDGS: per-transformer and per-winding values of the transformer
// models and the magnetic core.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_WDGS() {
  AllocSeq a;
  a(TRFXW11, ND4)(TRFXW10, ND4)(TRFXW09, ND4)(TRFXW08, ND4)(TRFXW07, ND4)(TRFXW06, ND4);
  a(TRFRW13, ND3, ND4)(TRFRW12, ND4)(TRFRW11, ND3, ND4)(TRFRW10, ND4);
  a(NETRW12, ND3, ND4)(NETRW11, ND3, ND4)(NETRW10, 23, ND4)(NETRW09, 23, ND4);
  a(TRFRW09, 10, ND4)(TRFRW08, 10, ND4)(WNDICORE, ND3, ND4)(NETRW08, ND3, ND4);
  a(TRFXW05, ND4)(TRFXW04, ND4)(TRFXW03, ND4)(TRFXW02, ND4)(TRFIW01, 23, ND4);
  a(TRFON, ND4)(TRFENERG, ND4);
  return a.status();
}

}  // namespace kavro
