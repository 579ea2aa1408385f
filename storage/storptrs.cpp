#include "storage/storptrs.h"

#include "storage/state.h"

namespace kavro {

StorPtrState STORPTRS;

namespace {
void reset_storptrs() { STORPTRS = StorPtrState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_storptrs);

}  // namespace kavro
