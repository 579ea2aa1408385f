// Dense matrix helpers for small real matrices stored column by column:
// element (i, j) of a matrix with r rows lies at a[(i - 1) + (j - 1) * r].
// Work arrays belong to the caller; nothing is kept between calls and nothing
// is reported.
#pragma once

#include <cstdint>

namespace kavro {

// C = s * A * B, A n by k, B k by m, C n by m. Each term is (s * A(i,l)) *
// B(l,j). With n or m below 1 nothing is written.
void MATPROD(const double* a, const double* b, int32_t n, int32_t k, int32_t m, double* c,
             double s);

// Ainv = inverse of A (n by n); A and Ainv may be the same array. w holds
// n * n reals, l and m n integers. nn (= n * n) is passed on unused. A
// singular matrix leaves its partial reduction in Ainv without a sign.
void MATINV(const double* a, double* ainv, int32_t n, int32_t nn, double* w, int32_t* l,
            int32_t* m);

// A (n by n) replaced by its inverse by Gauss-Jordan elimination with full
// pivoting; det receives the determinant, 0.0 when a pivot is exactly zero
// (A then stays as far as the elimination had got). l and m receive each
// step's pivot row and column (1-based). nn is not used.
void GJ_INVERT(double* a, int32_t nn, int32_t n, double& det, int32_t* l, int32_t* m);

}  // namespace kavro
