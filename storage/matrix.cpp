// Scaled matrix product and Gauss-Jordan inversion with full pivoting.
#include "storage/matrix.h"

#include <cmath>

namespace kavro {

namespace {
// Exchanges n elements of two rows (stride = the order) or two columns
// (stride 1) that start at p and q. The element that moves into q is negated,
// or with negate_into_p the one that moves into p.
void exchange(double* p, double* q, int32_t n, int32_t stride, bool negate_into_p) {
  for (int32_t i = 0; i < n; ++i) {
    const double x = p[i * stride];
    const double y = q[i * stride];
    p[i * stride] = negate_into_p ? -y : y;
    q[i * stride] = negate_into_p ? x : -x;
  }
}
}  // namespace

void MATPROD(const double* a, const double* b, int32_t n, int32_t k, int32_t m, double* c,
             double s) {
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < n; ++i) c[i + j * n] = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < m; ++j) {
      double sum = c[i + j * n];
      for (int32_t l = 0; l < k; ++l) sum += (s * a[i + l * n]) * b[l + j * k];
      c[i + j * n] = sum;
    }
  }
}

void GJ_INVERT(double* a, int32_t /*nn*/, int32_t n, double& det, int32_t* l, int32_t* m) {
  // 1-based element (i, j).
  auto at = [a, n](int32_t i, int32_t j) -> double& { return a[(i - 1) + (j - 1) * n]; };
  det = 1.0;
  if (n < 1) return;
  for (int32_t kk = 1; kk <= n; ++kk) {
    // Largest remaining element, searched column by column; of equal
    // magnitudes the first stays.
    l[kk - 1] = kk;
    m[kk - 1] = kk;
    double pivot = at(kk, kk);
    for (int32_t j = kk; j <= n; ++j)
      for (int32_t i = kk; i <= n; ++i)
        if (std::fabs(pivot) < std::fabs(at(i, j))) {
          pivot = at(i, j);
          l[kk - 1] = i;
          m[kk - 1] = j;
        }
    // Bring the pivot to (kk, kk); the negated old row and column keep the
    // determinant's sign.
    const int32_t pr = l[kk - 1];
    if (pr > kk) exchange(&at(kk, 1), &at(pr, 1), n, n, false);
    const int32_t pc = m[kk - 1];
    if (pc > kk) exchange(&at(1, kk), &at(1, pc), n, 1, false);
    if (pivot == 0.0) {
      det = 0.0;
      return;
    }
    for (int32_t i = 1; i <= n; ++i)
      if (i != kk) at(i, kk) = at(i, kk) / (-pivot);
    for (int32_t i = 1; i <= n; ++i) {
      if (i == kk) continue;
      const double h = at(i, kk);
      for (int32_t j = 1; j <= n; ++j)
        if (j != kk) at(i, j) = h * at(kk, j) + at(i, j);
    }
    for (int32_t j = 1; j <= n; ++j)
      if (j != kk) at(kk, j) = at(kk, j) / pivot;
    det = det * pivot;
    at(kk, kk) = 1.0 / pivot;
  }
  // Undo the exchanges in reverse order: a row exchange of the matrix is a
  // column exchange of its inverse, and the reverse.
  for (int32_t kk = n - 1; kk >= 1; --kk) {
    const int32_t pr = l[kk - 1];
    if (pr > kk) exchange(&at(1, kk), &at(1, pr), n, 1, true);
    const int32_t pc = m[kk - 1];
    if (pc > kk) exchange(&at(kk, 1), &at(pc, 1), n, n, true);
  }
}

void MATINV(const double* a, double* ainv, int32_t n, int32_t nn, double* w, int32_t* l,
            int32_t* m) {
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) w[i + j * n] = a[j + i * n];
  double det = 0.0;
  GJ_INVERT(w, nn, n, det, l, m);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) ainv[i + j * n] = w[j + i * n];
}

}  // namespace kavro
