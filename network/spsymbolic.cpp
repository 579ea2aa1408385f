// The symbolic pass of the factoring: the row lists of the lower and upper
// entries of the factors, with the fill-in that elimination in the node
// order creates, entered into FILLMASK. Rows above the first rebuilt row
// are unchanged since the last pass, and so are their lists; a pass over a
// subsystem whose merging of ideal branches changes the structure of the
// rebuilt rows starts at the first of them.
#include "network/itriang_steps.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro::itriang {

void symbolic(int32_t s, int32_t n, int32_t from, const Mats& a) {
  const int32_t cap = ND19;
  const netraw::RowLists rl = netraw::row_lists(s);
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
        const int32_t c = rl.ucol[j - 1];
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
  int32_t nu = from > 1 ? rl.up2[from - 2] : 0;  // upper entries so far
  int32_t nl = from > 1 ? rl.lo2[from - 2] : 0;  // lower entries so far
  if (from > 1)
    fill_next(from - 1);
  else if (n >= 1)
    load(1);
  for (int32_t r = from; r <= n; ++r) {
    rl.up1[r - 1] = nu + 1;
    for (int32_t c = r + 1; c <= n; ++c)
      if (row[c - 1] != 0 && ++nu <= cap) rl.ucol[nu - 1] = c;
    rl.up2[r - 1] = nu;
    rl.lo1[r - 1] = nl + 1;
    for (int32_t c = 1; c < r; ++c)
      if (row[c - 1] != 0 && ++nl <= cap) rl.lcol[nl - 1] = c;
    rl.lo2[r - 1] = nl;
    // Lists beyond ND19 are not kept, so the fill of later rows cannot be
    // found: the pass stops and the run ends below.
    if (nu > cap || nl > cap) break;
    if (r == n) break;
    fill_next(r);
  }
  const int32_t need = nu > nl ? nu : nl;
  if (DIMSPARSITY <= need) DIMSPARSITY = need + 1;
  if (DIMSPARSITY > ND19) {
    WRITE_LIST(OUTUNIT, {"Sparsity dimension ND19 =", ND19, " exceeded"});
    WRITE_LIST(OUTUNIT, {"ND19 should be greater than ", DIMSPARSITY});
    ABNORMAL_END("ITRIANG", 0);
  }
}

}  // namespace kavro::itriang
