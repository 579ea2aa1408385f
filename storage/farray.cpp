// Faults of the engine arrays.
#include <string>

#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

int FARRAY_FAIL_COUNTDOWN = 0;

namespace {
void reset_farray() { FARRAY_FAIL_COUNTDOWN = 0; }
}  // namespace

KAVRO_RESET_HOOK(reset_farray);

namespace detail {
bool farray_should_fail() {
  if (FARRAY_FAIL_COUNTDOWN <= 0) return false;
  // A countdown of 3 lets two allocations pass and fails the third, then stays at 0 and fails no
  // more.
  return --FARRAY_FAIL_COUNTDOWN == 0;
}
}  // namespace detail

void FARRAY_FAULT(const char* name, int rank, const long long* index, const int* extent,
                  bool allocated) {
  std::string where = std::string(name) + "(";
  std::string ext = "(";
  for (int k = 0; k < rank; ++k) {
    if (k) {
      where += ",";
      ext += ",";
    }
    where += std::to_string(index[k]);
    ext += std::to_string(extent[k]);
  }
  where += ")";
  ext += ")";
  // An unallocated FArray has only zero extents, so just the index is reported.
  if (allocated)
    WRITE_LIST(OUTUNIT, {"ERROR: Index out of range: ", where, " in an array of extents ", ext});
  else
    WRITE_LIST(OUTUNIT, {"ERROR: Array used before allocation: ", where});
  // Must not return: the function is declared noreturn, and its callers would go on to index the
  // storage.
  ABNORMAL_END("FARRAY      ", 0);
}

}  // namespace kavro
