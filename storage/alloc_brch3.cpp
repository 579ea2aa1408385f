// ALLOC_BRCH3: work vectors and matrices of the solver and of the
// transformer set-up.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_BRCH3() {
  AllocSeq a;
  a(TRFRW04, ND3, ND3)(NETRW07, ND1)(NETRW06, ND15)(NETIW14, ND15)(NETIW13, ND2);
  a(NETIW12, ND15)(WNDVNEW, ND3)(WNDVOLD, ND3);
  a(TRFRW07, ND3, ND3)(TRFRW06, ND3, ND3)(TRFRW05, ND3, ND3)(TRFXW01, ND3, ND3);
  a(SPROW, ND1)(NETIW15, ND1)(TRIROW, ND1)(FILLROW, ND1);
  return a.status();
}

}  // namespace kavro
