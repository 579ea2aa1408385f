// A dense linear solve for the tests' own second routes through a network
// or a circuit. Free of the test framework.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace kavro::test {

// x := A^-1 b by Gaussian elimination with partial pivoting; A is n x n,
// row-major.
inline std::vector<double> DenseSolve(std::vector<double> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
    for (std::size_t j = 0; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
    std::swap(b[k], b[p]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const double m = a[i * n + k] / a[k * n + k];
      for (std::size_t j = k; j < n; ++j) a[i * n + j] -= m * a[k * n + j];
      b[i] -= m * b[k];
    }
  }
  std::vector<double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    double s = b[i];
    for (std::size_t j = i + 1; j < n; ++j) s -= a[i * n + j] * x[j];
    x[i] = s / a[i * n + i];
  }
  return x;
}

// The normal equations A[i][0..n-1] x = A[i][n] of a least-squares fit,
// reduced in place by Gauss-Jordan elimination with partial pivoting: the
// solution is then x[i] = A[i][n] / A[i][i].
template <std::size_t M>
inline void NormalReduce(double (&A)[M][M + 1], int n) {
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
    for (int j = 0; j <= n; ++j) std::swap(A[c][j], A[p][j]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double m = A[r][c] / A[c][c];
      for (int j = c; j <= n; ++j) A[r][j] -= m * A[c][j];
    }
  }
}

}  // namespace kavro::test
