// The induction machine's numerics: the winding matrix and the rotor pairs
// it takes, its inverse, its copy in the storage, the integration step
// against the exact solution of a winding at standstill, and the saturation
// factor with the test of its curve.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "machines/induction.h"
#include "storage/runstate.h"
#include "storage/parameters.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"

namespace kavro::test {
namespace {

constexpr double WB = 376.99111843077515;

class InductionNumericsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NET_SETUP({.nodes = 2, .branches = 2, .storage = 300});
  }
  bool Ended(const std::string& name) const {
    return Console().find("ERROR: Abnormal termination of KAVRO by " + name) != std::string::npos;
  }
};

// A winding vector whose entries tell apart where they went: every mutual
// leakage a different power of two.
std::array<double, 12> Marked() {
  return {3.0, 0.1, 0.2, 0.3, 0.4, 0.5, 1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2};
}

TEST_F(InductionNumericsTest, TheWindingMatrixTakesTheRotorPairsOfItsCircuits) {
  const std::array<double, 12> X = Marked();
  // The mutual leakages that each count of circuits takes, by pair.
  struct Pair {
    int32_t a, b, slot;
  };
  const Pair all[] = {{2, 3, 7}, {2, 4, 8}, {2, 5, 9}, {3, 4, 10}, {3, 5, 11}, {4, 5, 12}};
  const std::vector<int32_t> used[] = {{}, {7}, {7, 8, 10}, {7, 8, 9, 10, 11, 12}};
  for (int32_t n = 2; n <= 5; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Mat5 M;
    M.fill(-99.0);
    INDUCMC_MSET(X.data(), WB, M, n);
    // Expected reactances: X(1) everywhere, the circuit's leakage on the
    // diagonal, each pair's mutual leakage on its two selfs and its two
    // mutuals.
    double want[5][5];
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) want[i][j] = X[0] + (i == j ? X[1 + i] : 0.0);
    int32_t taken = 0;
    for (const Pair& p : all) {
      if (p.b > n) continue;
      const double l = X[p.slot - 1];
      want[p.a - 1][p.a - 1] += l;
      want[p.b - 1][p.b - 1] += l;
      want[p.a - 1][p.b - 1] += l;
      want[p.b - 1][p.a - 1] += l;
      EXPECT_EQ(p.slot, used[n - 2][taken++]);
    }
    EXPECT_EQ(taken, static_cast<int32_t>(used[n - 2].size()));
    for (int32_t i = 1; i <= 5; ++i)
      for (int32_t j = 1; j <= 5; ++j) {
        if (i > n || j > n) {
          EXPECT_EQ(AT5(M, i, j), -99.0) << "outside the block at " << i << ", " << j;
          continue;
        }
        EXPECT_NEAR(AT5(M, i, j) * WB, want[i - 1][j - 1], 1.0E-14) << i << ", " << j;
        EXPECT_EQ(AT5(M, i, j), AT5(M, j, i));
      }
  }
}

// A times B is the unit matrix of order n.
void ExpectInverse(const Mat5& A, const Mat5& B, int32_t n, double tol) {
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      double s = 0.0;
      for (int32_t k = 1; k <= n; ++k) s += AT5(A, i, k) * AT5(B, k, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tol) << i << ", " << j;
    }
}

TEST_F(InductionNumericsTest, TheInverseOfTheWindingMatrixAndOfAZeroFirstPivot) {
  for (int32_t n = 2; n <= 5; ++n) {
    SCOPED_TRACE("winding matrix, n = " + std::to_string(n));
    Mat5 M{}, B{};
    INDUCMC_MSET(Marked().data(), WB, M, n);
    const Mat5 kept = M;
    INDUCMC_INV(M, B, n);
    EXPECT_EQ(M, kept);
    // The matrix holds inductances of order 1e-2: its inverse of order 1e2.
    ExpectInverse(M, B, n, 1.0E-12);
  }
  // A zero first pivot takes the first row below with a first element.
  Mat5 A{}, B{};
  const double rows[3][3] = {{0.0, 2.0, 1.0}, {0.0, 3.0, -1.0}, {4.0, 1.0, 5.0}};
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) AT5(A, i + 1, j + 1) = rows[i][j];
  ASSERT_EQ(ExitStatus([&] { INDUCMC_INV(A, B, 3); }), -1) << Console();
  ExpectInverse(A, B, 3, 1.0E-12);
}

TEST_F(InductionNumericsTest, ASingularMatrixEndsTheRun) {
  Mat5 A{}, B{};
  const double rows[3][3] = {{1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, {0.0, 1.0, 1.0}};
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) AT5(A, i + 1, j + 1) = rows[i][j];
  CMPID1 = 4;
  CMPID2 = 7;
  EXPECT_EQ(ExitStatus([&] { INDUCMC_INV(A, B, 3); }), 0);
  EXPECT_NE(Console().find(" Unable to find the inverse of the matrix[ 4 : 7 ]\n"), std::string::npos)
      << Console();
  EXPECT_TRUE(Ended("INDUCMC")) << Console();
}

TEST_F(InductionNumericsTest, TheInverseGoesIntoTheStorageRowAfterRow) {
  Mat5 B{};
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) AT5(B, i, j) = 10 * i + j;
  NEXC = 20;
  for (int32_t k = 1; k <= 100; ++k) STOR(k) = -1.0;
  INDUCMC_STOR(B, 55, 1, 3);
  EXPECT_EQ(NEXC, 20);
  for (int32_t k = 1; k <= 100; ++k) {
    const int32_t p = k - 20 - 56;  // position in the rows
    const double want = p >= 0 && p < 9 ? 10 * (p / 3 + 1) + (p % 3 + 1) : -1.0;
    EXPECT_EQ(STOR(k), want) << "slot " << k;
  }
  Mat5 back{};
  INDUCMC_STOR(back, 55, 0, 3);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(AT5(back, i, j), AT5(B, i, j));
}

// Stator and rotor at standstill, a d.c. voltage on the stator's direct axis
// and on the zero sequence: the direct axis is psi' = A psi + u with A = -R
// L^-1, the zero sequence psi0' = vz - wb R1 psi0/Xls. Heun's method is of
// the second order: the error against the exact solution falls fourfold as
// the step halves.
TEST_F(InductionNumericsTest, TheIntegrationStepIsOfTheSecondOrder) {
  const std::array<double, 12> X = {3.0, 0.1, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const double R[5] = {0.01, 0.02, 0, 0, 0};
  Mat5 M{}, B{};
  INDUCMC_MSET(X.data(), WB, M, 2);
  INDUCMC_INV(M, B, 2);
  const double vd = 0.7, vz = 0.05, T = 0.2;
  // Exact: psi(t) = A^-1 (e^{At} - I) u with the 2 x 2 exponential from the
  // eigenvalues of A.
  const double a11 = -R[0] * AT5(B, 1, 1), a12 = -R[0] * AT5(B, 1, 2);
  const double a21 = -R[1] * AT5(B, 2, 1), a22 = -R[1] * AT5(B, 2, 2);
  const double tr = a11 + a22, det = a11 * a22 - a12 * a21;
  const double l1 = 0.5 * (tr + std::sqrt(tr * tr - 4 * det));
  const double l2 = 0.5 * (tr - std::sqrt(tr * tr - 4 * det));
  auto expm = [&](double t, double m[2][2]) {
    // e^{At} = (e1 (A - l2 I) - e2 (A - l1 I))/(l1 - l2).
    const double e1 = std::exp(l1 * t), e2 = std::exp(l2 * t);
    m[0][0] = (e1 * (a11 - l2) - e2 * (a11 - l1)) / (l1 - l2);
    m[0][1] = (e1 - e2) * a12 / (l1 - l2);
    m[1][0] = (e1 - e2) * a21 / (l1 - l2);
    m[1][1] = (e1 * (a22 - l2) - e2 * (a22 - l1)) / (l1 - l2);
  };
  double E[2][2];
  expm(T, E);
  const double w0 = E[0][0] - 1.0, w1 = E[1][0];  // (e^{AT} - I) u / vd
  const double exact[2] = {(a22 * w0 - a12 * w1) / det * vd, (-a21 * w0 + a11 * w1) / det * vd};
  const double tau = X[1] / (WB * R[0]);
  const double exact0 = vz * tau * (1.0 - std::exp(-T / tau));

  double err[2], err0[2];
  for (int32_t pass = 0; pass < 2; ++pass) {
    DELT = pass == 0 ? 100.0E-6 : 50.0E-6;
    double psid[5] = {}, psiq[5] = {}, psi0 = 0.0;
    const int32_t steps = static_cast<int32_t>(std::lround(T / DELT));
    for (int32_t s = 0; s < steps; ++s) {
      double Fd[5] = {}, Fq[5] = {};
      for (int32_t i = 0; i < 2; ++i) {
        const double id = AT5(B, i + 1, 1) * psid[0] + AT5(B, i + 1, 2) * psid[1];
        Fd[i] = -R[i] * id;
      }
      Fd[0] += vd;
      const double F0 = vz - R[0] * psi0 * WB / X[1];
      INDUCMC_INTG(R, X[1], B, psid, psiq, psi0, Fd, Fq, F0, 0.0, {vd, 0.0, vz}, WB, 0.0, 0.0, 2);
    }
    err[pass] = std::hypot(psid[0] - exact[0], psid[1] - exact[1]);
    err0[pass] = std::fabs(psi0 - exact0);
    EXPECT_EQ(psiq[0], 0.0);
    EXPECT_EQ(psiq[1], 0.0);
    EXPECT_LT(err[pass], 1.0E-4 * std::hypot(exact[0], exact[1]));
    EXPECT_LT(err0[pass], 1.0E-4 * exact0);
  }
  EXPECT_NEAR(err[0] / err[1], 4.0, 0.2);
  EXPECT_NEAR(err0[0] / err0[1], 4.0, 0.2);
}

// A curve of x, y pairs with the end mark after the points given.
std::array<double, 20> Curve(std::vector<std::pair<double, double>> points) {
  std::array<double, 20> c{};
  c.fill(0.0);
  std::size_t k = 0;
  for (const auto& [x, y] : points) {
    c[k++] = x;
    c[k++] = y;
  }
  if (k < 20) {
    c[k] = -1.0;
    c[k + 1] = -1.0;
  }
  return c;
}

// The factor on a curve in STOR (curve 1 or 2 of the data-file form) or in
// RTCF, as the two routines find it.
struct Place {
  const char* name;
  double (*factor)(const std::array<double, 20>& c, double x);
};
double InStor(const std::array<double, 20>& c, double x, int32_t curve) {
  const int32_t first = NEXC + (curve == 1 ? 86 : 110);
  for (int32_t k = 0; k < 20; ++k) STOR(first + k) = c[k];
  double f = 0.0;
  INDUCMC_SAT(x, f, curve);
  return f;
}
const Place PLACES[] = {
    {"curve 1 in STOR", [](const std::array<double, 20>& c, double x) { return InStor(c, x, 1); }},
    {"curve 2 in STOR", [](const std::array<double, 20>& c, double x) { return InStor(c, x, 2); }},
    {"curve in RTCF",
     [](const std::array<double, 20>& c, double x) {
       for (int32_t k = 0; k < 20; ++k) RTCF(NRTCF + 23 + k) = c[k];
       double f = 0.0;
       INDUCMC_SAT2(x, f, 23);
       return f;
     }},
};

TEST_F(InductionNumericsTest, SaturationFactorsOfABendingCurve) {
  const auto bend = Curve({{0, 0}, {1, 1}, {2, 1.5}});
  const auto two = Curve({{0, 0}, {1, 3}});
  const auto full = Curve({{0, 0}, {1, 1}, {2, 1.5}, {3, 1.75}, {4, 1.875}, {5, 1.9375},
                           {6, 2.0}, {7, 2.05}, {8, 2.1}, {9, 2.15}});
  const struct {
    const char* what;
    std::array<double, 20> curve;
    double x, factor;
  } cases[] = {
      {"below the knee", bend, 0.5, 1.0},
      {"at the knee", bend, 1.0, 1.0},
      {"negative", bend, -3.0, 1.0},
      {"on the second segment", bend, 1.5, 1.25 / 1.5},
      {"at the last point", bend, 2.0, 0.75},
      {"beyond the last point", bend, 3.0, 2.0 / 3.0},
      {"two points", two, 5.0, 1.0},
      {"ten points, the fifth segment", full, 4.5, (1.875 + 0.0625 * 0.5) / 4.5},
      {"ten points, beyond", full, 11.0, (2.15 + 0.05 * 2) / 11.0},
  };
  for (const Place& p : PLACES)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ", " + c.what);
      NEXC = 7;
      NRTCF = 5;
      EXPECT_NEAR(p.factor(c.curve, c.x), c.factor, 1.0E-15);
    }
}

TEST_F(InductionNumericsTest, AWrongCurveEndsTheRunOnTheFirstStepOnly) {
  const struct {
    const char* what;
    std::array<double, 20> curve;
  } wrong[] = {
      {"first point off the origin", Curve({{0, 0.1}, {1, 1}, {2, 1.5}})},
      {"x repeated", Curve({{0, 0}, {1, 1}, {1, 1.5}})},
      {"y falling", Curve({{0, 0}, {1, 1}, {2, 0.9}})},
      {"no point", Curve({})},
  };
  const std::string lines =
      " ERROR in saturation data\n First point need to be 0,0 and Second point\n"
      " should be in the unsaturated region\n Points should be entered in ascending order.\n";
  for (const Place& p : PLACES)
    for (const auto& c : wrong) {
      SCOPED_TRACE(std::string(p.name) + ", " + c.what);
      ENGINE_RESET();
      ClearConsole();
      NET_SETUP({.nodes = 2, .branches = 2, .storage = 300});
      // After the first step the curve is used as it stands.
      FIRSTSTEP = LFALSE;
      EXPECT_EQ(ExitStatus([&] { p.factor(c.curve, 0.5); }), -1) << Console();
      FIRSTSTEP = LTRUE;
      EXPECT_EQ(ExitStatus([&] { p.factor(c.curve, 0.5); }), 0);
      if (std::string(p.name) == "curve in RTCF") {
        EXPECT_NE(Console().find(" ERROR in saturation data[ 0 : 0 ]\n"), std::string::npos)
            << Console();
        EXPECT_EQ(Console().find("First point"), std::string::npos);
      } else {
        EXPECT_NE(Console().find(lines), std::string::npos) << Console();
      }
      EXPECT_TRUE(Ended("INDUCMC")) << Console();
    }
}

}  // namespace
}  // namespace kavro::test
