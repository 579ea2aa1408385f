// ALLOC_BRCH2: the saved matrix diagonal, the short-circuit limit and the
// work lists of the ideal-branch routines.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_BRCH2() {
  AllocSeq a;
  a(RUNRW01, ND1, ND2)(SHORT_CIRCUIT, ND2)(NETIW05, ND15, 2)(NETIW04, ND15, ND2);
  a(NETIW03, ND2)(NETXW03, ND2)(NETXW02, ND15)(NETXW01, ND15)(NETIW02, ND15, 2);
  return a.status();
}

}  // namespace kavro
