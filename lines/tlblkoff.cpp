// TLINE_BLKOFF: the start of one element's block in a table packed element
// by element, with the lengths of the blocks in TLMODE03.
#include "lines/lines.h"
#include "storage/arrays_tl.h"

namespace kavro {

int32_t TLINE_BLKOFF(int32_t n, int32_t start, int32_t r, int32_t s) {
  if (n <= 0) return start;
  int32_t before = 0;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      if (i == s && j == r) return start + before;
      before += TLMODE03(start + (i - 1) * n + j);
    }
  return start + before;
}

}  // namespace kavro
