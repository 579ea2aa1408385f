// ALLOC_NETMAT: the factorisation structure of every subsystem and its
// factors in the order of the row lists.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_NETMAT() {
  AllocSeq a;
  a(SPINFO3, ND19, ND2)(SPINFO1, ND1, ND2)(SPINFO2, ND1, ND2);
  a(NETIW11, ND19, ND2)(NETIW10, ND1, ND2)(NETIW09, ND1, ND2);
  a(SPLOWER, ND19, ND2)(SPUPPER, ND19, ND2)(SPDIAG, ND1, ND2);
  return a.status();
}

}  // namespace kavro
