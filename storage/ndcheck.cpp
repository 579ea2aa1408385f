// The check that the dimensions of the run fit the arrays allocated on the
// first run.
#include "storage/runstate.h"
#include "storage/dimkeys.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The checked dimensions, in the order of the report: the run-time constants
// come before the four STXFR dimensions.
constexpr int32_t CHECK_ORDER[] = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 15, 16,
                                   17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                   34, 35, 36, 37, 38, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                                   53, 54, 55, 56, 57, 61, 62, 63, 64, 51, 52, 59, 60};
static_assert(std::size(CHECK_ORDER) == 55, "55 checked dimensions");

}  // namespace

void NDCHECK() {
  const Text12 rname("NDCHECK");
  bool failed = false;
  for (int32_t n : CHECK_ORDER) {
    const int32_t raw = DIMS.RAW[n];
    const int32_t avail = DIMS.ND[n];
    if (raw <= avail) continue;
    const DimKey* k = DIMKEY_BY_NUMBER(n);
    WRITE_LIST(OUTUNIT, {k->check});
    if (!k->check2.empty()) WRITE_LIST(OUTUNIT, {k->check2});
    WRITE_FMT(OUTUNIT, "(' Required:',I5,';   Available:',I5)", {raw, avail});
    failed = true;
  }
  if (!failed) return;
  WRITE_LIST(OUTUNIT, {std::string(33, '^')});
  WRITE_LIST(OUTUNIT, {"NDCHECK: Report this problem. "});
  ABNORMAL_END(rname.view(), 2);
}

}  // namespace kavro
