// Scaled matrix product and the Gauss-Jordan inversion, checked against
// closed-form inverses and determinants and against A * inv(A) = I.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "storage/storage.h"

namespace kavro {
namespace {

using Matrix = std::vector<double>;  // column by column

// Plain product of two n by n matrices, independent of MATPROD.
Matrix Multiply(const Matrix& a, const Matrix& b, int n) {
  Matrix c(static_cast<std::size_t>(n * n), 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      for (int l = 0; l < n; ++l) c[i + j * n] += a[i + l * n] * b[l + j * n];
  return c;
}

void ExpectIdentity(const Matrix& p, int n, double tol) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(p[i + j * n], i == j ? 1.0 : 0.0, tol) << "(" << i + 1 << "," << j + 1 << ")";
}

// Random entries in [-1, 1] with a dominant diagonal: well conditioned.
Matrix WellConditioned(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  Matrix a(static_cast<std::size_t>(n * n));
  for (double& x : a) x = dist(gen);
  for (int i = 0; i < n; ++i) a[i + i * n] += (a[i + i * n] < 0 ? -1.0 : 1.0) * n;
  return a;
}

TEST(GjInvert, SmallClosedForms) {
  struct Case {
    Matrix a, inv;
    double det;
  };
  const Case cases[] = {
      {{2, 1, 1, 3}, {0.6, -0.2, -0.2, 0.4}, 5.0},
      {{1, 3, 2, 4}, {-2.0, 1.5, 1.0, -0.5}, -2.0},  // [[1,2],[3,4]]: not symmetric
      {{4}, {0.25}, 4.0},
      // [[0,0,2],[0,3,0],[1,0,0]]: every step needs an exchange.
      {{0, 0, 1, 0, 3, 0, 2, 0, 0}, {0, 0, 0.5, 0, 1.0 / 3.0, 0, 1, 0, 0}, -6.0},
  };
  for (const Case& c : cases) {
    Matrix a = c.a;
    const int n = static_cast<int>(std::lround(std::sqrt(a.size())));
    std::vector<int32_t> l(n), m(n);
    double det = 0.0;
    GJ_INVERT(a.data(), n * n, n, det, l.data(), m.data());
    EXPECT_NEAR(det, c.det, 1e-14 * std::fabs(c.det));
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], c.inv[i], 1e-15) << i;
  }
}

TEST(GjInvert, AntiDiagonalGivesItselfWithNegativeZeros) {
  Matrix a = {0, 1, 1, 0};
  int32_t l[2], m[2];
  double det = 0.0;
  GJ_INVERT(a.data(), 4, 2, det, l, m);
  EXPECT_EQ(det, -1.0);
  EXPECT_EQ(a[1], 1.0);
  EXPECT_EQ(a[2], 1.0);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_EQ(a[3], 0.0);
  EXPECT_TRUE(std::signbit(a[0]));
  EXPECT_TRUE(std::signbit(a[3]));
  // First pivot: row 2 of column 1.
  EXPECT_EQ(l[0], 2);
  EXPECT_EQ(m[0], 1);
}

TEST(GjInvert, SingularMatrixGivesZeroDeterminant) {
  // Column 2 all zero; and rank 1 with exact multiples.
  const Matrix cases[] = {
      {1, 2, 3, 0, 0, 0, 4, 5, 7},
      {1, 2, 2, 4},
      {0, 0, 0, 0},
  };
  for (const Matrix& c : cases) {
    Matrix a = c;
    const int n = static_cast<int>(std::lround(std::sqrt(a.size())));
    std::vector<int32_t> l(n), m(n);
    double det = 1.0;
    GJ_INVERT(a.data(), n * n, n, det, l.data(), m.data());
    EXPECT_EQ(det, 0.0);
  }
}

TEST(GjInvert, EmptyMatrixHasUnitDeterminant) {
  double det = 0.0;
  double a = 7.0;
  int32_t l = 0, m = 0;
  GJ_INVERT(&a, 0, 0, det, &l, &m);
  EXPECT_EQ(det, 1.0);
  EXPECT_EQ(a, 7.0);
}

TEST(GjInvert, HilbertMatrixAgainstItsIntegerInverse) {
  const int n = 4;
  Matrix a(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a[i + j * n] = 1.0 / (i + j + 1);
  const double inv[4][4] = {{16, -120, 240, -140},
                            {-120, 1200, -2700, 1680},
                            {240, -2700, 6480, -4200},
                            {-140, 1680, -4200, 2800}};
  int32_t l[n], m[n];
  double det = 0.0;
  GJ_INVERT(a.data(), n * n, n, det, l, m);
  EXPECT_NEAR(det * 6048000.0, 1.0, 1e-9);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) EXPECT_NEAR(a[i + j * n], inv[i][j], 1e-8 * 6480.0);
}

TEST(GjInvert, PermutedTriangularDeterminantAndInverse) {
  // A = P * U: U upper triangular with diagonal 1..7, P a permutation of
  // sign -1 (a 2-cycle and a 5-cycle, no row left in place), so det A = -7!.
  const int n = 7;
  const int perm[n] = {1, 0, 3, 4, 5, 6, 2};  // row i of A is row perm[i] of U
  Matrix u(n * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) u[i + j * n] = i == j ? j + 1.0 : 0.25 * (i - j) + 0.5;
  Matrix a(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a[i + j * n] = u[perm[i] + j * n];
  Matrix inv = a;
  int32_t l[n], m[n];
  double det = 0.0;
  GJ_INVERT(inv.data(), n * n, n, det, l, m);
  EXPECT_NEAR(det, -5040.0, 1e-10);
  ExpectIdentity(Multiply(a, inv, n), n, 1e-13);
  ExpectIdentity(Multiply(inv, a, n), n, 1e-13);
}

TEST(MatInv, WellConditionedMatricesInvertInPlaceAndApart) {
  for (int n : {5, 7}) {
    const Matrix a = WellConditioned(n, 2024u + n);
    Matrix inv(n * n, -99.0);
    Matrix w(n * n);
    std::vector<int32_t> l(n), m(n);
    MATINV(a.data(), inv.data(), n, n * n, w.data(), l.data(), m.data());
    ExpectIdentity(Multiply(a, inv, n), n, 1e-13);

    Matrix same = a;
    MATINV(same.data(), same.data(), n, n * n, w.data(), l.data(), m.data());
    EXPECT_EQ(same, inv) << n;
  }
}

TEST(MatInv, PermutationNeedsRowAndColumnExchanges) {
  // A row-shuffled well-conditioned 7 by 7: its largest entries lie off the
  // diagonal, so the pivots come from other rows and columns.
  const int n = 7;
  const Matrix d = WellConditioned(n, 7u);
  const int perm[n] = {3, 6, 0, 5, 1, 4, 2};
  Matrix a(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a[i + j * n] = d[perm[i] + j * n];
  Matrix inv(n * n), w(n * n);
  std::vector<int32_t> l(n), m(n);
  MATINV(a.data(), inv.data(), n, n * n, w.data(), l.data(), m.data());
  ExpectIdentity(Multiply(a, inv, n), n, 1e-13);
  ExpectIdentity(Multiply(inv, a, n), n, 1e-13);
}

TEST(MatProd, ScaledRectangularProduct) {
  // A = [[1,2,3],[4,5,6]], B = [[7,8],[9,10],[11,12]]; A * B =
  // [[58,64],[139,154]].
  const Matrix a = {1, 4, 2, 5, 3, 6};
  const Matrix b = {7, 9, 11, 8, 10, 12};
  Matrix c(4, 99.0);
  MATPROD(a.data(), b.data(), 2, 3, 2, c.data(), 0.5);
  EXPECT_EQ(c, (Matrix{29.0, 69.5, 32.0, 77.0}));

  // B * A is 3 by 3.
  Matrix c3(9, 99.0);
  MATPROD(b.data(), a.data(), 3, 2, 3, c3.data(), -1.0);
  EXPECT_EQ(c3, (Matrix{-39, -49, -59, -54, -68, -82, -69, -87, -105}));
}

TEST(MatProd, ZeroScaleAndEmptyDimensions) {
  const Matrix a = {1.5, -4, 2e10, 5, 3, -6e-7};
  const Matrix b = {7, 9, 11, 8, 10, 12};
  Matrix c(4, 99.0);
  MATPROD(a.data(), b.data(), 2, 3, 2, c.data(), 0.0);
  EXPECT_EQ(c, Matrix(4, 0.0));

  // k = 0: an empty sum.
  c.assign(4, 99.0);
  MATPROD(a.data(), b.data(), 2, 0, 2, c.data(), 1.0);
  EXPECT_EQ(c, Matrix(4, 0.0));

  // n or m below 1: nothing written.
  struct Case {
    int32_t n, k, m;
  };
  for (const Case& d : {Case{0, 3, 2}, Case{2, 3, 0}, Case{-1, 3, -2}}) {
    c.assign(4, 99.0);
    MATPROD(a.data(), b.data(), d.n, d.k, d.m, c.data(), 1.0);
    EXPECT_EQ(c, Matrix(4, 99.0)) << d.n << " " << d.m;
  }
}

}  // namespace
}  // namespace kavro
