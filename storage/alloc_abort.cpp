// The end of a run on an allocation that could not be made.
#include <string>

#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void ALLOC_ABORT(std::string_view routine, std::string_view what, int32_t status) {
  if (status == 4)
    WRITE_LIST(OUTUNIT, {"ERROR: Storage too large to address while allocating ", what});
  else if (status == 2)
    WRITE_LIST(OUTUNIT, {"ERROR: Ran out of memory while allocating ", what});
  else
    WRITE_LIST(OUTUNIT, {"ERROR: Allocation failed (status " + std::to_string(status) +
                             ") while allocating ",
                         what});
  ABNORMAL_END(routine, 0);
}

}  // namespace kavro
