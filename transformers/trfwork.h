// The winding-matrix work shared by the section reader and the common
// set-up: inversion, the admittance of the inverse-inductance forms, the
// history coefficients and the stamp into the stored conductance matrix.
// Matrices are the leading n x n blocks of the (ND3, ND3) work arrays.
// Internal to transformers/.
#pragma once

#include <cstdint>

#include "storage/ssmat.h"
#include "storage/storage.h"

namespace kavro::trfwork {

using Matrix = FArray<double, 2>;

// Inverts a in place by Gauss-Jordan elimination with the diagonal pivots in
// order, without any search or exchange. Returns 0, or the first pivot whose
// magnitude is not at least `tiny` (a NaN counts as too small), leaving the
// matrix part-way.
int32_t INVERT_IN_ORDER(Matrix& a, int32_t n, double tiny);

// c := a b; c must be neither a nor b.
void MULTIPLY(const Matrix& a, const Matrix& b, Matrix& c, int32_t n);

// The admittance of resistances R (TRFRW07) in series with inverse
// inductances taken as G = (DELT/2) Gamma (TRFRW06): Y = G (I + R G)^-1
// into TRFRW04, through TRFRW05 and TRFXW01. Returns the result of the
// inversion of I + R G (0, or the pivot that failed).
int32_t RG_ADMITTANCE(int32_t n, double tiny);

// History coefficients of transformer tr from Y (TRFRW04) and R (TRFRW07):
// TRFYOLD := I - 2 Y R, TRFYNEW := Y.
void SET_HISTORY(int32_t tr, int32_t n);

// Adds the nodal admittance of transformer tr's windings, the winding matrix
// y(k, j) (k, j = 1 .. n), to the stored matrix gm: with A +1 at a winding's
// first node and -1 at its second (ground left out), A^T y A in the stored
// form, where an off-diagonal element holds the pair conductance (minus the
// nodal term) and the diagonal the conductance to ground (the column sum).
// With `mask`, the mask elements of every pair of nodes that a coupling
// joins are set.
template <class Y>
void STAMP(int32_t tr, int32_t n, const View2<double>& gm, const View2<int8_t>* mask, Y&& y) {
  auto pair = [&](int32_t row, int32_t col, double v) {
    gm(row, col) += v;
    if (mask != nullptr) (*mask)(row, col) = LBYTE(true);
  };
  // What column `a` takes from a coupling v to winding j (nodes c, e); the
  // second node of a winding takes -v.
  auto column = [&](int32_t a, int32_t c, int32_t e, double v) {
    if (c == 0)
      gm(a, a) -= v;
    else if (c != a)
      pair(c, a, -v);
    if (e == 0)
      gm(a, a) += v;
    else if (e != a)
      pair(e, a, v);
  };
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t a = WNDNODE1(k, tr);
    const int32_t b = WNDNODE2(k, tr);
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t c = WNDNODE1(j, tr);
      const int32_t e = WNDNODE2(j, tr);
      const double v = y(k, j);
      if (a != 0) column(a, c, e, v);
      if (b != 0) column(b, c, e, -v);
    }
  }
}

}  // namespace kavro::trfwork
