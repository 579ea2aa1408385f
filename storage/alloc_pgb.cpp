// ALLOC_PGB: a new output-channel array for a snapshot start whose map file
// gives another channel count.
#include <algorithm>
#include <utility>

#include "storage/storage.h"

namespace kavro {

namespace {

// Copies the entries of `from` into the larger `to` (1-based, same order).
template <class T>
void copy_entries(const FArray<T, 1>& from, FArray<T, 1>& to) {
  const int n = std::min(from.extent(1), to.extent(1));
  for (int i = 1; i <= n; ++i) to(i) = from(i);
}

}  // namespace

void ALLOC_PGB(int32_t length) {
  // Never below ND13: the channel names, the multiple-run list, the
  // dimension check of later runs and the snapshot reader all count on that
  // many channels.
  const int32_t n = std::max({length, int32_t{0}, ND13});
  FArray<double, 1> pgb{"PGB"};
  int32_t status = pgb.allocate(n);
  const bool grow = n > MPGBS.extent(1) || n > PGBNAME.extent(1);
  FArray<int32_t, 1> mpgbs{"MPGBS"};
  FArray<Text200, 1> names{"PGBNAME"};
  if (grow && status == 0) status = mpgbs.allocate(n);
  if (grow && status == 0) status = names.allocate(n);
  if (status != 0) ALLOC_ABORT("ALLOC_PGB", "the output channels", status);
  PGB = std::move(pgb);
  if (grow) {
    copy_entries(MPGBS, mpgbs);
    names.fill(Text200("PGB"));
    copy_entries(PGBNAME, names);
    MPGBS = std::move(mpgbs);
    PGBNAME = std::move(names);
    ND13 = n;
  }
}

}  // namespace kavro
