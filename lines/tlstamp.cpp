// The constant part of a line's model in the network: its terminal
// conductance matrix, stamped into the stored conductance matrix and the
// sparsity mask of the subsystem at each end, and kept per line.
#include "lines/tlline.h"
#include "storage/arrays_tl.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"

namespace kavro::tlline {

namespace {

// The node tables of the line's family: sending end, receiving end.
struct EndNodes {
  const FArray<int32_t, 1>* sending;
  const FArray<int32_t, 1>* receiving;
  int32_t base;
};

EndNodes end_nodes(const Line& c) {
  switch (c.type) {
    case tlread::FREPHASE: return {&RUNIW02, &RUNIW03, c.p0};
    case tlread::MFDTD: return {&MFNODE2, &MFNODE1, c.m0};
    default: return {&TLMODE05, &TLMODE04, c.q0};
  }
}

// Adds G at the end whose nodes are N(1..n) in subsystem e: the pair
// conductances off the diagonal, the column sums on it.
void stamp_end(const Line& c, int32_t e, const FArray<int32_t, 1>& nodes, int32_t base) {
  const View2<double> gm = GET_GM(e);
  const View2<int8_t> spars = GET_SPARS(e);
  auto N = [&](int32_t k) { return nodes(base + k); };
  for (int32_t k = 1; k <= c.n; ++k) {
    if (N(k) <= gm.rows()) continue;
    CABLE_NAME(c);
    WRITE_LIST(OUTUNIT, {"ERROR: DSLINT: Line end node ", N(k), " is beyond the ", gm.rows(),
                         " nodes of the matrix of subsystem ", e});
    ABNORMAL_END("DSLINT", 0);
  }
  for (int32_t i = 1; i <= c.n; ++i) {
    double sum = 0.0;
    for (int32_t j = 1; j <= c.n; ++j) sum += TLRW05(j, i);
    for (int32_t j = 1; j <= c.n; ++j) {
      if (N(j) == N(i)) continue;
      gm(N(j), N(i)) -= TLRW05(j, i);
      spars(N(j), N(i)) = LBYTE(true);
      spars(N(i), N(j)) = LBYTE(true);
    }
    gm(N(i), N(i)) += sum;
  }
}

}  // namespace

void STAMP(const Line& c) {
  if (c.n < 1) return;
  const EndNodes ends = end_nodes(c);
  stamp_end(c, c.ss1, *ends.sending, ends.base);
  if (c.type == tlread::FREPHASE) TLIV01 += c.n;
  if (c.type == tlread::MFDTD) TLIV02 += c.n;
  stamp_end(c, c.ss2, *ends.receiving, ends.base);
  for (int32_t j = 1; j <= c.n; ++j)
    for (int32_t i = 1; i <= c.n; ++i) TLRW01(i, j, c.row) = TLRW05(i, j);
}

}  // namespace kavro::tlline
