// The winding matrix of the induction machine, its inverse, its copy in the
// model storage and one integration step of the flux linkages.
#include <cmath>
#include <utility>

#include "machines/induction.h"
#include "storage/arrays.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// Mutual leakage of the rotor pair (a, b), 2 <= a < b <= 5: its position in
// the reactance vector, 1-based.
int32_t pair_slot(int32_t a, int32_t b) {
  // Row a - 2, column b - 2: the pair (3, 5) reads slot[1][3] = 11, so the caller takes X[10].
  // Entries with a >= b are 0 and would index X[-1], so the caller must keep b above a.
  static constexpr int32_t slot[4][4] = {{0, 7, 8, 9}, {0, 0, 10, 11}, {0, 0, 0, 12}, {}};
  return slot[a - 2][b - 2];
}

}  // namespace

void INDUCMC_MSET(const double* X, double base, Mat5& M, int32_t n) {
  const double g = 1.0 / base;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) AT5(M, i, j) = g * X[0];
  for (int32_t k = 1; k <= n; ++k) AT5(M, k, k) += g * X[k];
  // A pair's leakage flux links both of its windings, so it enters both self terms and both mutual
  // terms, which keeps M symmetric. With n = 2 there is no pair and nothing is added.
  for (int32_t a = 2; a <= n; ++a)
    for (int32_t b = a + 1; b <= n; ++b) {
      const double l = g * X[pair_slot(a, b) - 1];
      AT5(M, a, a) += l;
      AT5(M, b, b) += l;
      AT5(M, a, b) += l;
      AT5(M, b, a) += l;
    }
}

void INDUCMC_INV(const Mat5& A, Mat5& B, int32_t n) {
  constexpr double TINY = 1.0E-20;
  // W = [A | I], n rows of 2n columns.
  double W[5][10] = {};
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) W[i][j] = A[i + 5 * j];
    W[i][n + i] = 1.0;
  }
  const int32_t w = 2 * n;
  for (int32_t k = 0; k < n; ++k) {
    // Rows are exchanged only when the pivot practically vanishes, and the first usable row below
    // is taken, not the largest.
    if (std::fabs(W[k][k]) <= TINY) {
      int32_t r = k + 1;
      while (r < n && std::fabs(W[r][k]) <= TINY) ++r;
      if (r >= n) {
        NONSTD_MSG(CMPID1, CMPID2, 1, "Unable to find the inverse of the matrix");
        ABNORMAL_END("INDUCMC", 0);
      }
      for (int32_t c = k; c < w; ++c) std::swap(W[k][c], W[r][c]);
    }
    const double p = 1.0 / W[k][k];
    // Column k itself is neither scaled nor cleared, because no later step reads it; the inverse
    // comes from the right half alone.
    for (int32_t c = k + 1; c < w; ++c)
      if (std::fabs(W[k][c]) > TINY) W[k][c] *= p;
    for (int32_t r = 0; r < n; ++r) {
      if (r == k) continue;
      const double f = W[r][k];
      for (int32_t c = k + 1; c < w; ++c) W[r][c] -= f * W[k][c];
    }
  }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) B[i + 5 * j] = W[i][n + j];
}

void INDUCMC_STOR(Mat5& B, int32_t offset, int32_t direction, int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      // The rows are packed by n, not by 5: with n = 3, B(2, 1) lies at offset + 4. Writing and
      // reading must therefore use the same n.
      double& slot = STOR(NEXC + offset + (i - 1) * n + j);
      if (direction > 0)
        slot = AT5(B, i, j);
      else
        AT5(B, i, j) = slot;
    }
}

void INDUCMC_INTG(const double* R, double Xls, const Mat5& B, double* psid, double* psiq,
                  double& psi0, const double* Fd, const double* Fq, double F0, double w,
                  const std::array<double, 3>& vdq0, double wb, double vra, double vrb, int32_t n) {
  const double dt = DELT;
  double pd[5], pq[5];
  for (int32_t k = 0; k < n; ++k) {
    // Euler prediction of the linkages at the step end; psid and psiq keep their start values for
    // the correction below.
    pd[k] = psid[k] + dt * Fd[k];
    pq[k] = psiq[k] + dt * Fq[k];
  }
  double gd[5], gq[5];
  for (int32_t i = 0; i < n; ++i) {
    double id = 0.0, iq = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      id += B[i + 5 * j] * pd[j];
      iq += B[i + 5 * j] * pq[j];
    }
    gd[i] = -R[i] * id;
    gq[i] = -R[i] * iq;
  }
  // Only the stator circuit has speed voltages, and they couple the axes through the predicted
  // linkages.
  gd[0] += vdq0[0] - w * wb * pq[0];
  gd[1] += vra;
  gq[0] += vdq0[1] + w * wb * pd[0];
  gq[1] += vrb;
  for (int32_t k = 0; k < n; ++k) {
    psid[k] += 0.5 * dt * (Fd[k] + gd[k]);
    psiq[k] += 0.5 * dt * (Fq[k] + gq[k]);
  }
  psi0 += 0.5 * dt * (F0 + vdq0[2] - wb * R[0] * (psi0 + dt * F0) / Xls);
}

double INDUCMC_XSUB(const double* X, double wb, int32_t n) {
  Mat5 M{};
  INDUCMC_MSET(X, wb, M, n);
  double y = 1.0 / X[0];
  // Taking X[0] off the diagonal leaves the circuit's own leakage plus its pair leakages. With n =
  // 2 and X = 3, 0.1, 0.15: y = 1/3 + 1/0.15 = 7, giving 0.1 + 1/7 = 0.243.
  for (int32_t k = 2; k <= n; ++k) y += 1.0 / (wb * AT5(M, k, k) - X[0]);
  return X[1] + 1.0 / y;
}

}  // namespace kavro
