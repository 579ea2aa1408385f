// UMEC_SOLVE: the winding companion of a magnetic core from its circuit;
// GJ_INV23 and MAT_MUL23, its inversion and a product in the same storage.
#include <cmath>
#include <cstddef>

#include "storage/parameters.h"
#include "storage/storage.h"
#include "transformers/umec.h"
#include "transformers/umec_core.h"

namespace kavro {

namespace {

constexpr double TINY = 1.0E-20;

inline double& at(double* m, int32_t i, int32_t j) {
  return m[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(UMEC_LD) * (j - 1)];
}

bool finite_block(const double* m, int32_t n) {
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      if (!std::isfinite(m[i + UMEC_LD * j])) return false;
  return true;
}

// The working storage of the solution: the nodal permeance matrix (then its
// inverse) and the inductance matrix of the windings (then GAMMA).
double Y[UMEC_LD * UMEC_LD];
double L[UMEC_LD * UMEC_LD];

}  // namespace

void GJ_INV23(double* M, int32_t n, int32_t& status) {
  status = 0;
  if (n <= 0) return;
  if (n == 1) {
    M[0] = 1.0 / M[0];
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    double p = at(M, i, i);
    if (std::fabs(p) < TINY) {
      // Skipped: row and column i stay as they are.
      status = -1;
      continue;
    }
    p = 1.0 / p;
    at(M, i, i) = p;
    for (int32_t j = 1; j <= n; ++j) {
      if (j == i) continue;
      const double c = at(M, j, i) * p;
      at(M, j, i) = c;
      if (std::fabs(c) < TINY) continue;
      for (int32_t m = 1; m <= n; ++m)
        if (m != i) at(M, j, m) -= at(M, i, m) * c;
    }
    // The pivot row, once every other row has used it; the last pivot's row
    // is done below.
    if (i < n)
      for (int32_t m = 1; m <= n; ++m)
        if (m != i) at(M, i, m) *= -p;
  }
  for (int32_t m = 1; m < n; ++m) at(M, n, m) = -at(M, n, n) * at(M, n, m);
}

void MAT_MUL23(int32_t m, int32_t l, int32_t n, const double* A, const double* B, double* C) {
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < m; ++i) {
      double s = 0.0;
      for (int32_t k = 0; k < l; ++k) s += A[i + UMEC_LD * k] * B[k + UMEC_LD * j];
      C[i + UMEC_LD * j] = s;
    }
}

int32_t UMEC_SOLVE(const double* P, const double* N, const double* U, const double* PHI,
                   int32_t n, int32_t nb, double* G, double* H, int32_t type) {
  for (int32_t e = 0; e < UMEC_LD * UMEC_LD; ++e) G[e] = 0.0;
  for (int32_t e = 0; e < UMEC_LD; ++e) H[e] = 0.0;
  if (n < 1 || n > UMEC_LD) return 1;
  if (nb > UMEC_LD) nb = UMEC_LD;
  // A core type outside the six has no branches.
  const umec::CoreType* core = umec::CORE_TYPE(type);
  const int32_t branches = core == nullptr ? 0 : nb;
  auto first = [&](int32_t j) { return static_cast<int32_t>(core->ends[j - 1][0]); };
  auto second = [&](int32_t j) { return static_cast<int32_t>(core->ends[j - 1][1]); };

  // The nodal permeance matrix A D_P A', A the node-branch incidence (+1 at
  // a branch's first node, -1 at its second, none for the reference node).
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) at(Y, i, j) = 0.0;
  for (int32_t j = 1; j <= branches; ++j) {
    const int32_t a = first(j), b = second(j);
    const double p = P[j - 1];
    if (a != 0) at(Y, a, a) += p;
    if (b != 0) at(Y, b, b) += p;
    if (a != 0 && b != 0) {
      at(Y, a, b) -= p;
      at(Y, b, a) -= p;
    }
  }
  int32_t result = 0, status = 0;
  GJ_INV23(Y, n, status);
  if (status != 0 || !finite_block(Y, n)) result = 1;

  // The flux of winding branch i per unit force in winding branch j is
  // (D_P - D_P A' Y^-1 A D_P)(i, j); with the forces 1000 N i and the
  // linkages N PHI / 1000 this gives the inductance matrix
  // L = D_N (D_P - K)w D_N of the windings.
  auto yinv = [&](int32_t a, int32_t b) { return a == 0 || b == 0 ? 0.0 : at(Y, a, b); };
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t aj = core == nullptr ? 0 : first(j), bj = core == nullptr ? 0 : second(j);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t ai = core == nullptr ? 0 : first(i), bi = core == nullptr ? 0 : second(i);
      const double w = yinv(ai, aj) - yinv(ai, bj) - yinv(bi, aj) + yinv(bi, bj);
      const double k = P[i - 1] * w * P[j - 1];
      at(L, i, j) = N[i - 1] * ((i == j ? P[i - 1] : 0.0) - k) * N[j - 1];
    }
  }
  GJ_INV23(L, n, status);
  if (result == 0 && (status != 0 || !finite_block(L, n))) result = 2;

  const double half = 0.5 * DELT;
  double x[UMEC_LD];
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = 1; i <= n; ++i) at(G, i, j) = half * at(L, i, j);
    x[j - 1] = N[j - 1] * (PHI[j - 1] + 500.0 * DELT * U[j - 1] / N[j - 1]);
  }
  for (int32_t i = 1; i <= n; ++i) {
    double h = 0.0;
    for (int32_t j = 1; j <= n; ++j) h += at(L, i, j) * x[j - 1];
    H[i - 1] = 0.001 * h;
  }
  return result;
}

}  // namespace kavro
