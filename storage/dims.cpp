/*
 * Owns the dimension tables; a reset assigns in place, so the header's references stay bound.
 */
#include "storage/dims.h"

#include "storage/state.h"

namespace kavro {

DimState DIMS;

namespace {
void reset_dims() { DIMS = DimState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_dims);

}  // namespace kavro
