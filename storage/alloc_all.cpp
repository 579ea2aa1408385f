// ALLOC_ALL: the working dimensions, then every engine array, group by group
// with a few arrays of its own in between.
#include "storage/alloc_seq.h"
#include "storage/storage.h"

namespace kavro {

namespace {

int32_t alloc_chatter() {
  AllocSeq a;
  a(CHATND2, ND1, ND2)(CHATBR2, ND15, ND2)(CHATND1, ND1, ND2)(CHATBR1, ND15, ND2);
  return a.status();
}

int32_t alloc_vsol() {
  AllocSeq a;
  a(VSOL, ND1)(NETRW05, ND15);
  return a.status();
}

int32_t alloc_tx() {
  AllocSeq a;
  a(TX, ND37)(TXRX, ND38);
  return a.status();
}

using Step = int32_t (*)();
constexpr Step STEPS[] = {ALLOC_COMPS, ALLOC_NETMAT, ALLOC_BRCH1,  alloc_chatter, ALLOC_BRCH2,
                          alloc_vsol,  ALLOC_WDGS,   ALLOC_PERSS,  ALLOC_MAPSTO,  ALLOC_STORX,
                          ALLOC_BRCH3, alloc_tx,     ALLOC_RTC};

}  // namespace

double* ALLOC_TALLY = nullptr;

double ENGINE_BYTES() {
  double bytes = 0.0;
  ALLOC_TALLY = &bytes;
  for (Step step : STEPS) step();
  ALLOC_TALLY = nullptr;
  return bytes;
}

void ALLOC_ALL(int32_t& fail) {
  fail = 0;
  // The arrays live from the first run to the end of the program; a later
  // call finds them and changes nothing, the working dimensions included.
  if (LTEST(STOARR.ALLOCATED)) return;
  SET_WORKDIMS();
  // The first failure ends the allocation: the run ends on it (RDDIM), and
  // what exists by then is released by the abnormal end.
  for (Step step : STEPS) {
    fail = step();
    if (fail != 0) return;
  }
  STOARR.ALLOCATED = LTRUE;
}

}  // namespace kavro
