// The working dimensions from the raw dimension table.
#include "storage/dimkeys.h"
#include "storage/dims.h"

namespace kavro {

void SET_WORKDIMS() {
  for (int32_t n = 1; n <= NDIMS; ++n) {
    // 50 and 65 to 68 are the monitor-table sizes, set by the monitor
    // allocation of the host link.
    if (n == 50 || (n >= 65 && n <= 68)) continue;
    const DimKey* k = DIMKEY_BY_NUMBER(n);
    DIMS.ND[n] = WORKING_VALUE(k ? k->rule : DimRule::AT_LEAST_1, DIMS.RAW[n]);
  }
}

}  // namespace kavro
