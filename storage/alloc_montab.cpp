// The host's run-time monitor tables.
#include <algorithm>

#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

// Releases the monitor tables, then sizes them from the host's five counts and allocates them as
// one sequence, ending in ALLOC_ABORT if an allocation fails.
void ALLOC_MONTAB(int32_t nbus, int32_t npoint, int32_t nbranch, int32_t nwind,
                  int32_t nline) {
  // A second start-up command 17 replaces the tables of the first.
  FREE_MONTAB();
  AllocSeq a;
  // The count is kept as sent while its extent is at least 1: nbus = 0 leaves RUNIV01 at 0 but
  // gives MONVAL2 one element.
  RUNIV01 = nbus;
  ND50 = std::max(nbus, 1);
  a(MONVAL2, ND50)(MONLIST6, ND50, 2)(MONLIST5, ND50, 3);
  RUNIV02 = npoint;
  RUNIV03 = nbranch;
  RUNIV04 = nwind;
  RUNIV05 = nline;
  ND65 = std::max(npoint, 1);
  ND66 = std::max(nbranch, 1);
  ND67 = std::max(nwind, 1);
  ND68 = std::max(nline, 1);
  a(MONLIST4, ND65)(MONLIST3, ND65, 3, ND66)(MONLIST2, ND65, 3, ND67, 2);
  a(MONLIST1, ND65, 3, ND68, 2)(MONVAL1, ND65, 3);
  if (a.status() != 0) ALLOC_ABORT("ALLOC_MONTAB", "the monitor tables", a.status());
}

void FREE_MONTAB() {
  MONARR.each([](auto& array, AllocGroup, ClearRule) { array.release(); });
}

}  // namespace kavro
