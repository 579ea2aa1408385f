// ALLOC_RTC: the run-time constants and the work tables of the transformer
// set-up.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_RTC() {
  AllocSeq a;
  a(RTCL, ND61)(RTCI, ND62)(RTCF, ND63)(RTCC, ND64);
  a(TRFRW15, 2LL * ND3, ND3)(TRFRW14, ND3, 2)(TRFRW16, 10)(TRFRW17, 10);
  return a.status();
}

}  // namespace kavro
