// State of the storage pointers, and the two routines that walk a device's
// storage block.
#include "storage/storptrs.h"

#include "storage/arrays.h"
#include "storage/state.h"

namespace kavro {

StorPtrState STORPTRS;

namespace {
void reset_storptrs() { STORPTRS = StorPtrState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_storptrs);

void GET_STORBLK(int32_t& a, int32_t& b, int32_t& c, int32_t& d) {
  const int32_t h = LASTTHISBR;
  NSTORI = h + 4;
  c = h + 4;
  b = STORI(h + 1);
  d = STORI(h + 2);
  a = STORI(h + 3);
}

int32_t ADV_STORPTRS(int32_t nc, int32_t nf, int32_t ni, int32_t nl) {
  NSTORC += nc;
  NSTORF += nf;
  NSTORI += ni;
  NSTORL += nl;
  LASTTHISBR = NSTORI;
  return NSTORI;
}

}  // namespace kavro
