// The steps of ITRIANG over one subsystem's matrices. Internal to network/.
//
// The matrices are dense n x n, column-major, with leading dimension ld (the
// views' row count): element (i, j) lies at base[(i - 1) + (j - 1) * ld].
// A row of the working matrix is therefore reached with stride ld; the
// factoring walks only the positions of the row lists and keeps the factors
// that the substitution reads in packed arrays aligned with those lists
// (SPLOWER with SPINFO3, SPUPPER with NETIW11, SPDIAG per row).
#pragma once

#include <cstdint>

#include "network/solctx.h"

namespace kavro::itriang {

struct Mats {
  double* tri;       // TRIMAT
  double* gm;        // GM
  int8_t* spars;     // SPARS
  int8_t* fill;      // FILLMASK
  int64_t ld;        // leading dimension
};

Mats mats_of(int32_t s);

// Symbolic pass over FILLMASK: the row lists of rows `from` to n with their
// fill-in, after the unchanged lists of the rows before it; the run ends
// when the lists do not fit ND19.
void symbolic(int32_t s, int32_t n, int32_t from, const Mats& m);

// Numeric factoring of rows m to n in place, with the packed factors.
void factor(SOLCTX& ctx, int32_t n, int32_t m, const Mats& mats);

}  // namespace kavro::itriang
