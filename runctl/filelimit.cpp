// The limit of open files of the process, raised for the output files.
#include <sys/resource.h>

#include "runctl/outfiles.h"

namespace kavro {

namespace {
// 999 output files, the input-unit stack, the case code's data files, the
// host link and the standard streams, with room to spare.
constexpr rlim_t FILES_WANTED = 4096;
}  // namespace

int64_t RAISE_FILE_LIMIT() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return -1;
  if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < FILES_WANTED) {
    rlim_t target = FILES_WANTED;
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < target) target = lim.rlim_max;
    if (target > lim.rlim_cur) {
      lim.rlim_cur = target;
      setrlimit(RLIMIT_NOFILE, &lim);  // a refusal leaves the limit as it was
    }
  }
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return -1;
  if (lim.rlim_cur == RLIM_INFINITY) return INT64_MAX;
  return static_cast<int64_t>(lim.rlim_cur);
}

}  // namespace kavro
