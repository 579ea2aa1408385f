// VOLTAGES: the initial voltages of a page's nodes.
#include <string_view>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void RDVOLTS(int32_t base) {
  while (NEXT_RECORD("VOLTAGES:")) {
    int32_t k = 0;
    double v = 0.0;
    CHECK_READ(READ_LIST(MAPUNIT, {k, v}), "RDVOLTS");
    if (k < 1) {
      NONSTD_MSG(0, 0, 1, "RDVOLTS: Invalid node #");
      WRITE_LIST(OUTUNIT, {"WARNING: RDVOLTS: Invalid node # on data line:"});
      WRITE_LIST(OUTUNIT, {RUNSV03.sub(1, 50)});
      WRITE_LIST(OUTUNIT, {"in data file ", DATAFILE.sub(1, 12), "...Data ignored"});
    } else {
      int32_t g = 0;
      KAVRO_NODE(base, k, g);
      const int32_t e = SSNUM(base, k);
      // A page node that the map sends to ground has no voltage of its own.
      if (g > 0) VNODE(g, e) = v;
    }
  }
}

}  // namespace kavro
