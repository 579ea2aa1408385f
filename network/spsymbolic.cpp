// The symbolic pass of the factoring: the row lists of the lower and upper
// entries of the factors, with the fill-in that elimination in the node
// order creates, entered into FILLMASK. Rows above the first rebuilt row
// are unchanged since the last pass, and so are their lists; a pass over a
// subsystem whose merging of ideal branches changes the structure of the
// rebuilt rows starts at the first of them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "network/itriang_steps.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro::itriang {

void symbolic(int32_t s, int32_t n, int32_t from, const Mats& a) {
  const int32_t cap = ND19;
  const netraw::RowLists rl = netraw::row_lists(s);
  // Upper entries beyond ND19: the lists cannot hold them, but the fill of
  // the later rows comes from them, and the message at the end must give
  // what the whole factors need. Kept here only when the lists overflow,
  // on the way to the end of the run.
  std::vector<int32_t> spill;
  auto upper = [&](int32_t j) { return j <= cap ? rl.ucol[j - 1] : spill[j - cap - 1]; };
  // The row being listed, then the next row while its fill is found; rows of
  // FILLMASK lie at stride ld.
  int32_t* row = FILLROW.data();
  auto load = [&](int32_t r) {
    const int8_t* f = a.fill + (r - 1);
    for (int32_t c = 1; c <= n; ++c) row[c - 1] = LTEST8(f[(c - 1) * a.ld]) ? 1 : 0;
  };
  // The fill of row r + 1 from the upper entries of every row k it
  // reaches, including the positions reached through earlier k of the same
  // scan.
  auto fill_next = [&](int32_t r) {
    load(r + 1);
    int8_t* f = a.fill + r;
    for (int32_t k = 1; k <= r; ++k) {
      if (row[k - 1] == 0) continue;
      for (int32_t j = rl.up1[k - 1]; j <= rl.up2[k - 1]; ++j) {
        const int32_t c = upper(j);
        if (row[c - 1] == 0) {
          row[c - 1] = 1;
          f[(c - 1) * a.ld] = LBYTE(true);
        }
      }
    }
  };
  // The rows before `from` keep their lists (and their place in them) from
  // the last pass; the pass goes on from there.
  if (from < 1 || from > n) from = 1;
  // Entries so far, upper and lower; counted in 64 bits, since what a
  // large subsystem needs may pass the largest SPARSITY that can be given.
  int64_t nu = from > 1 ? rl.up2[from - 2] : 0;
  int64_t nl = from > 1 ? rl.lo2[from - 2] : 0;
  constexpr int64_t most = INT32_MAX - 1;
  if (from > 1)
    fill_next(from - 1);
  else if (n >= 1)
    load(1);
  for (int32_t r = from; r <= n; ++r) {
    rl.up1[r - 1] = static_cast<int32_t>(nu + 1);
    for (int32_t c = r + 1; c <= n; ++c) {
      if (row[c - 1] == 0) continue;
      if (++nu <= cap)
        rl.ucol[nu - 1] = c;
      else
        spill.push_back(c);
    }
    rl.up2[r - 1] = static_cast<int32_t>(nu);
    rl.lo1[r - 1] = static_cast<int32_t>(nl + 1);
    // Lower entries beyond ND19 are only counted.
    for (int32_t c = 1; c < r; ++c)
      if (row[c - 1] != 0 && ++nl <= cap) rl.lcol[nl - 1] = c;
    rl.lo2[r - 1] = static_cast<int32_t>(nl);
    // Beyond the largest SPARSITY there is nothing more to tell.
    if (r == n || nu > most || nl > most) break;
    fill_next(r);
  }
  const int32_t need = static_cast<int32_t>(std::min(std::max(nu, nl), most));
  if (DIMSPARSITY <= need) DIMSPARSITY = need + 1;
  if (DIMSPARSITY > ND19) {
    WRITE_LIST(OUTUNIT, {"Sparsity dimension ND19 =", ND19, " exceeded"});
    WRITE_LIST(OUTUNIT, {"ND19 should be greater than ", DIMSPARSITY});
    ABNORMAL_END("ITRIANG", 0);
  }
}

}  // namespace kavro::itriang
