// The magnetic-core transformer's circuit and set-up: the winding matrix of
// every core type against the tests' own nodal analysis of the circuit, the
// companion of the core solution, its inversion, the B-H curve in both
// directions, the curve checks of the section and of the core set-up, and
// the core data the set-up refuses.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"
#include "support/transformer_fixture.h"
#include "transformers/core_circuit.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

constexpr double DT = 50.0E-6;

class UmecCircuitTest : public EngineTest {
 protected:
  // A fresh engine of time step dt with room for a core of six windings.
  static void Net(double dt = DT) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 8, .delt = dt, .transformers = 3, .windings = 6});
    NBUS(1) = 6;
  }
  // Reads a core record as transformer 1; GAMMA (row-major) from the set-up.
  std::vector<double> Gamma(const CoreRecord& r) {
    EXPECT_EQ(TRF_READ(CORE_RECORD(r)), -1) << Console();
    const int n = static_cast<int>(r.turns.size());
    UMEC_INIT(1, TRFRW06);
    std::vector<double> g;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) g.push_back(TRFRW06(i, j));
    return g;
  }
};

double MaxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (const double e : v) m = std::max(m, std::fabs(e));
  return m;
}

// GAMMA is the inverse of the inductance matrix of the circuit, symmetric,
// the admittance of the record is (DELT/2) GAMMA without resistance, and
// the time step plays no part in it.
TEST_F(UmecCircuitTest, WindingMatrixIsTheInverseOfTheCircuitsInductances) {
  for (int32_t type = 0; type <= 5; ++type) {
    Net();
    const CoreRecord r = CoreData(type);
    const std::vector<double> g = Gamma(r);
    const std::size_t n = r.turns.size();
    const std::vector<double> L = Inductances(CircuitOf(r));
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        double p = 0.0;
        for (std::size_t k = 0; k < n; ++k) p += g[i * n + k] * L[k * n + j];
        EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-10) << "type " << type << " (" << i << "," << j << ")";
        // Symmetric to the round-off of the inversions, which the weak
        // zero-sequence paths of the three-limb core magnify.
        EXPECT_NEAR(g[i * n + j], g[j * n + i], 1e-10 * MaxAbs(g)) << "type " << type;
        // The admittance takes the upper triangle.
        const int a = static_cast<int>(i) + 1, b = static_cast<int>(j) + 1;
        const double upper = g[std::min(i, j) * n + std::max(i, j)];
        EXPECT_NEAR(TRFYNEW(a, b, 1), DT / 2.0 * upper, 1e-15 * DT * std::fabs(upper));
        EXPECT_EQ(TRFYOLD(a, b, 1), i == j ? 1.0 : 0.0);
        EXPECT_EQ(TRFRW02(a, b, 1), 0.0);
      }
    EXPECT_EQ(TRFSAT(1), 1);
    EXPECT_EQ(TRFSS(1), -1);
    EXPECT_EQ(NWIND(1), static_cast<int32_t>(n));
    EXPECT_EQ(TRFXW03(1), CORE_BRANCHES(type));
    // Another time step, the same matrix.
    Net(20.0E-6);
    const std::vector<double> g2 = Gamma(r);
    for (std::size_t k = 0; k < g.size(); ++k)
      EXPECT_NEAR(g2[k], g[k], 1e-13 * MaxAbs(g)) << "type " << type << " element " << k;
  }
}

// Three single-phase units of equal data are three type-3 cores and nothing
// couples them.
TEST_F(UmecCircuitTest, ThreeUnitsAreThreeSinglePhaseCores) {
  Net();
  CoreRecord unit = CoreData(3);
  const std::vector<double> g3 = Gamma(unit);
  Net();
  CoreRecord bank = CoreData(0);
  for (int i = 0; i < 6; ++i) {
    bank.turns[static_cast<std::size_t>(i)] = unit.turns[static_cast<std::size_t>(i % 2)];
    bank.leakage[static_cast<std::size_t>(i)] = unit.leakage[static_cast<std::size_t>(i % 2)];
  }
  const std::vector<double> g0 = Gamma(bank);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double e = g0[static_cast<std::size_t>(i * 6 + j)];
      if (i / 2 != j / 2)
        EXPECT_EQ(e, 0.0) << i << "," << j;
      else
        EXPECT_NEAR(e, g3[static_cast<std::size_t>((i % 2) * 2 + j % 2)], 1e-13 * MaxAbs(g3))
            << i << "," << j;
    }
  // In a three-phase core the yokes couple the phases.
  Net();
  const std::vector<double> g1 = Gamma(CoreData(1));
  EXPECT_GT(std::fabs(g1[0 * 6 + 2]), 1e-3 * std::fabs(g1[0]));
}

// The core solution at a flux state: G = (DELT/2) GAMMA, the history
// current of the trapezoidal rule, zeros beyond the windings.
TEST_F(UmecCircuitTest, CoreSolutionGivesTheCompanionOfItsCircuit) {
  Net();
  const CoreRecord r = CoreData(2);
  const std::vector<double> g = Gamma(r);
  const CoreCircuit c = CircuitOf(r);
  const int n = 6, nb = 19;
  double P[UMEC_LD] = {}, N[UMEC_LD] = {}, U[UMEC_LD] = {}, PHI[UMEC_LD] = {};
  for (int j = 0; j < nb; ++j) P[j] = c.P[static_cast<std::size_t>(j)];
  for (int i = 0; i < n; ++i) {
    N[i] = r.turns[static_cast<std::size_t>(i)];
    U[i] = 10.0 * (i + 1) - 25.0;
  }
  // Fluxes beyond the winding branches are not read.
  for (int j = n; j < UMEC_LD; ++j) PHI[j] = 1.0e6;
  double G[UMEC_LD * UMEC_LD], H[UMEC_LD];
  auto fill = [&] {
    for (double& e : G) e = 7.5;
    for (double& e : H) e = 7.5;
  };
  fill();
  EXPECT_EQ(UMEC_SOLVE(P, N, U, PHI, n, nb, G, H, 2), 0);
  const double scale = DT / 2.0 * MaxAbs(g);
  for (int j = 1; j <= UMEC_LD; ++j)
    for (int i = 1; i <= UMEC_LD; ++i) {
      const double e = G[(i - 1) + UMEC_LD * (j - 1)];
      if (i <= n && j <= n)
        EXPECT_NEAR(e, DT / 2.0 * g[static_cast<std::size_t>((i - 1) * n + j - 1)], 1e-13 * scale);
      else
        EXPECT_EQ(e, 0.0) << i << "," << j;
    }
  // Zero flux: H = G U.
  for (int i = 1; i <= UMEC_LD; ++i) {
    double gu = 0.0;
    for (int j = 1; j <= n; ++j) gu += G[(i - 1) + UMEC_LD * (j - 1)] * U[j - 1];
    if (i <= n)
      EXPECT_NEAR(H[i - 1], gu, 1e-12 * std::fabs(gu)) << i;
    else
      EXPECT_EQ(H[i - 1], 0.0) << i;
  }
  // U = 0 and a flux in winding branch 1: the first column of GAMMA times
  // the linkage N(1) PHI(1) / 1000.
  for (int i = 0; i < n; ++i) U[i] = 0.0;
  PHI[0] = 0.37;
  fill();
  EXPECT_EQ(UMEC_SOLVE(P, N, U, PHI, n, nb, G, H, 2), 0);
  const double link = N[0] * PHI[0] / 1000.0;
  for (int i = 0; i < n; ++i) {
    const double want = g[static_cast<std::size_t>(i * n)] * link;
    EXPECT_NEAR(H[i], want, 1e-12 * MaxAbs(g) * link) << i;
  }
}

// The in-order inversion: the 2 x 2 adjugate, a skipped pivot, one element,
// none, and a larger matrix whose product with its inverse is I.
TEST_F(UmecCircuitTest, InversionInPivotOrder) {
  auto m23 = [](std::initializer_list<std::initializer_list<double>> rows) {
    std::vector<double> m(UMEC_LD * UMEC_LD, 0.0);
    int i = 0;
    for (const auto& row : rows) {
      int j = 0;
      for (const double e : row) m[static_cast<std::size_t>(i + UMEC_LD * j++)] = e;
      ++i;
    }
    return m;
  };
  auto el = [](const std::vector<double>& m, int i, int j) {
    return m[static_cast<std::size_t>((i - 1) + UMEC_LD * (j - 1))];
  };
  int32_t status = 7;
  std::vector<double> m = m23({{0.0, 3.0}, {6.0, 3.0}});
  GJ_INV23(m.data(), 2, status);
  EXPECT_EQ(status, -1);
  EXPECT_DOUBLE_EQ(el(m, 1, 1), -6.0);
  EXPECT_DOUBLE_EQ(el(m, 1, 2), 1.0);
  EXPECT_DOUBLE_EQ(el(m, 2, 1), -2.0);
  EXPECT_DOUBLE_EQ(el(m, 2, 2), 1.0 / 3.0);

  const double a = 2.0, b = -1.5, c = 0.5, d = 4.0, det = a * d - b * c;
  m = m23({{a, b}, {c, d}});
  GJ_INV23(m.data(), 2, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(el(m, 1, 1), d / det);
  EXPECT_DOUBLE_EQ(el(m, 1, 2), -b / det);
  EXPECT_DOUBLE_EQ(el(m, 2, 1), -c / det);
  EXPECT_DOUBLE_EQ(el(m, 2, 2), a / det);

  m = m23({{-0.25}});
  GJ_INV23(m.data(), 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(el(m, 1, 1), -4.0);
  m = m23({{5.0}});
  GJ_INV23(m.data(), 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(el(m, 1, 1), 5.0);

  // A symmetric positive definite 7 x 7 block.
  std::vector<double> s(UMEC_LD * UMEC_LD, 0.0);
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 7; ++j)
      s[static_cast<std::size_t>((i - 1) + UMEC_LD * (j - 1))] =
          i == j ? 10.0 + i : 1.0 / (1.0 + i + j);
  m = s;
  GJ_INV23(m.data(), 7, status);
  EXPECT_EQ(status, 0);
  std::vector<double> p(UMEC_LD * UMEC_LD, 9.0);
  MAT_MUL23(7, 7, 7, s.data(), m.data(), p.data());
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 7; ++j) EXPECT_NEAR(el(p, i, j), i == j ? 1.0 : 0.0, 1e-14);
  // The product fills its m x n block only.
  EXPECT_EQ(el(p, 8, 1), 9.0);
  EXPECT_EQ(el(p, 1, 8), 9.0);
}

TEST_F(UmecCircuitTest, ProductOfLeadingBlocks) {
  std::vector<double> A(UMEC_LD * UMEC_LD, 0.0), B(UMEC_LD * UMEC_LD, 0.0),
      C(UMEC_LD * UMEC_LD, 3.0);
  // A 2 x 3, B 3 x 2; the elements beyond are not part of the product.
  const double a[2][3] = {{1, 2, 3}, {4, 5, 6}}, b[3][2] = {{7, 8}, {9, 10}, {11, 12}};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k) A[static_cast<std::size_t>(i + UMEC_LD * k)] = a[i][k];
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 2; ++j) B[static_cast<std::size_t>(k + UMEC_LD * j)] = b[k][j];
  A[static_cast<std::size_t>(0 + UMEC_LD * 3)] = 100.0;
  B[3] = 100.0;
  MAT_MUL23(2, 3, 2, A.data(), B.data(), C.data());
  const double want[2][2] = {{58, 64}, {139, 154}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(C[static_cast<std::size_t>(i + UMEC_LD * j)], want[i][j]);
  EXPECT_EQ(C[2], 3.0);
}

// The B-H curve of a transformer read in both directions, for a branch of
// area ratio a and length ratio l: points (force, flux) (1.0, 0.5),
// (1.5, 1.5), (1.8, 5.0).
TEST_F(UmecCircuitTest, CurveInBothDirections) {
  Net();
  NTRF = 1;
  TRFXW05(1) = 1;
  TRFRW12(1) = 0.5;
  const double h[3] = {1.0, 1.5, 1.8}, b[3] = {0.5, 1.5, 5.0};
  for (int m = 0; m < 3; ++m) {
    TRFRW09(m + 1, 1) = h[m];
    TRFRW08(m + 1, 1) = b[m];
  }
  const double a = 2.0, l = 3.0;
  const double s2 = (1.5 - 0.5) / (1.5 - 1.0), s3 = (5.0 - 1.5) / (1.8 - 1.5);
  struct Case {
    const char* what;
    double phi;
    double F;  // l H(|phi| / a), with the sign of phi
    int32_t S;
    double P;
  } cases[] = {
      {"below point 1", 0.6, l * 0.3 / 0.5, 0, 0.6 / (l * 0.3 / 0.5)},
      {"at point 1", a * 0.5, l * 1.0, 1, a * 0.5 / l},
      {"on segment 2-3", a * 3.0, l * (1.5 + 1.5 / s3), 1, a * 3.0 / (l * (1.5 + 1.5 / s3))},
      {"beyond the last point", a * 6.0, l * (1.5 + 4.5 / s3), 1,
       a * 6.0 / (l * (1.5 + 4.5 / s3))},
      {"negative, on segment 1-2", -a * 1.0, -l * (1.0 + 0.5 / s2), 1,
       a * 1.0 / (l * (1.0 + 0.5 / s2))},
      {"zero", 0.0, 0.0, 0, a * 0.5 / l},
  };
  for (const Case& c : cases) {
    double F = 9.0, P = 9.0, phi = 9.0, P2 = 9.0;
    int32_t S = 9, S2 = 9;
    UMEC_BHPERM(1, c.phi, F, S, a, l, P);
    EXPECT_NEAR(F, c.F, 1e-12 * std::fabs(c.F)) << c.what;
    EXPECT_EQ(S, c.S) << c.what;
    EXPECT_NEAR(P, c.P, 1e-12 * c.P) << c.what;
    UMEC_BHINV(1, F, phi, S2, a, l, P2);
    EXPECT_NEAR(phi, c.phi, 1e-12 * std::fabs(c.phi)) << c.what;
    EXPECT_EQ(S2, c.S) << c.what;
    EXPECT_NEAR(P2, c.P, 1e-12 * c.P) << c.what;
  }
  // A ten-point curve goes on along segment 9-10 beyond point 10.
  for (int m = 1; m <= 10; ++m) {
    TRFRW09(m, 1) = m * m;
    TRFRW08(m, 1) = 10.0 * m;
  }
  double F = 0.0, P = 0.0;
  int32_t S = 0;
  UMEC_BHPERM(1, 120.0, F, S, 1.0, 1.0, P);
  EXPECT_NEAR(F, 100.0 + 20.0 / (10.0 / 19.0), 1e-12 * F);
  EXPECT_EQ(S, 1);
  // Round trips along the whole curve, either sign, other ratios.
  for (double phi = -150.0; phi <= 150.0; phi += 3.7) {
    double f = 0.0, p = 0.0, back = 0.0;
    int32_t s = 0;
    UMEC_BHPERM(1, phi, f, s, 0.7, 1.9, p);
    UMEC_BHINV(1, f, back, s, 0.7, 1.9, p);
    EXPECT_NEAR(back, phi, 1e-12 * 150.0) << phi;
  }
  // Saturation off: the base permeance, never saturated.
  TRFXW05(1) = 0;
  UMEC_BHPERM(1, 120.0, F, S, a, l, P);
  EXPECT_EQ(S, 0);
  EXPECT_DOUBLE_EQ(P, a * 0.5 / l);
  EXPECT_DOUBLE_EQ(F, 120.0 / P);
}

// The curve check, as the section reader runs it on a record and as the
// core set-up runs it on a model's data: the kept points, the slope of
// point 1 and the warnings.
struct CurveCase {
  const char* what;
  std::vector<std::pair<double, double>> given;  // (force, flux), up to ten
  std::vector<std::pair<double, double>> kept;   // all ten positions
  int32_t saturation;                            // the flag afterwards
  int warning;                                   // 0 none, 1 dropped points, 2 no data
};

std::vector<std::pair<double, double>> Ten(std::vector<std::pair<double, double>> v) {
  v.resize(10, {0.0, 0.0});
  return v;
}

const std::vector<CurveCase>& CurveCases() {
  static const std::vector<CurveCase> cases = {
      {"from the first positive force",
       {{0, 0}, {-1, 0.2}, {1, 1}, {2, 1.5}, {4, 1.8}, {8, 2.0}, {0, 0}, {0, 0}, {0, 0}, {9, 2.2}},
       // points 3 .. 10 to 1 .. 8, position 9 cleared, position 10 kept
       {{1, 1}, {2, 1.5}, {4, 1.8}, {8, 2.0}, {0, 0}, {0, 0}, {0, 0}, {9, 2.2}, {0, 0}, {9, 2.2}},
       1, 0},
      {"a slope within one part in a million",
       {{1, 1}, {2, 1.5}, {3, 1.5 + 0.5 * (1 + 5e-7)}, {5, 2.2}},
       Ten({{1, 1}, {2, 1.5}, {5, 2.2}}), 1, 0},
      {"a steeper segment",
       {{1, 1}, {2, 1.5}, {3, 2.2}, {5, 2.0}},
       Ten({{1, 1}, {2, 1.5}, {5, 2.0}}), 1, 1},
      {"a flat segment",
       {{1, 1}, {2, 1.5}, {4, 1.5}, {6, 1.6}},
       Ten({{1, 1}, {2, 1.5}, {6, 1.6}}), 1, 1},
      {"a falling segment",
       {{1, 1}, {2, 1.5}, {4, 1.4}, {6, 1.6}},
       Ten({{1, 1}, {2, 1.5}, {6, 1.6}}), 1, 1},
      {"a point without flux ends the curve",
       {{1, 1}, {2, 1.5}, {6, 0}, {8, 1.7}},
       Ten({{1, 1}, {2, 1.5}, {0, 0}, {8, 1.7}}), 1, 0},
      {"no positive force", {{0, 1}, {-2, 1.5}}, Ten({{0, 1}, {-2, 1.5}}), 0, 2},
  };
  return cases;
}

// A two-winding core with the curve on, read from the section.
CoreRecord CurveRecord(const std::vector<std::pair<double, double>>& bh) {
  CoreRecord r = CoreData(3);
  r.saturation = 1;
  r.p0 = 0.012;
  r.bh = bh;
  return r;
}

void ExpectKept(const CurveCase& c, double p0_if_none) {
  for (int m = 1; m <= 10; ++m) {
    EXPECT_EQ(TRFRW09(m, 1), c.kept[static_cast<std::size_t>(m - 1)].first) << c.what << " " << m;
    EXPECT_EQ(TRFRW08(m, 1), c.kept[static_cast<std::size_t>(m - 1)].second) << c.what << " " << m;
  }
  EXPECT_EQ(TRFXW05(1), c.saturation) << c.what;
  const double p0 = c.saturation == 1 ? c.kept[0].second / c.kept[0].first : p0_if_none;
  EXPECT_EQ(TRFRW12(1), p0) << c.what;
}

TEST_F(UmecCircuitTest, SectionChecksTheCurve) {
  for (const CurveCase& c : CurveCases()) {
    Net();
    ClearConsole();
    ASSERT_EQ(TRF_READ(CORE_RECORD(CurveRecord(c.given))), -1) << c.what << "\n" << Console();
    ExpectKept(c, 0.012);
    const std::vector<std::string> lines = ConsoleLines();
    const std::vector<std::string> dropped = {
        " Some T/F B-H data points ignored due to being unrealistic[ 0 : 0 ]",
        " WARNING:Transformer BH curve has unrealistic", " data points. Trafo# 1",
        " Some points were ignored."};
    const std::vector<std::string> none = {
        " Saturation disabled in one transformer due to lack of data[ 0 : 0 ]",
        " WARNING: Transformer BH curve has no data", " Saturation has been disabled. Trafo# 1"};
    const std::vector<std::string> want =
        c.warning == 1 ? dropped : c.warning == 2 ? none : std::vector<std::string>{};
    EXPECT_EQ(lines, want) << c.what;
  }
}

TEST_F(UmecCircuitTest, CoreSetUpChecksTheCurve) {
  for (const CurveCase& c : CurveCases()) {
    Net();
    // Declared with a curve of its own, which the set-up replaces.
    ASSERT_EQ(TRF_READ(CORE_RECORD(CurveRecord({{1, 1}, {2, 1.2}}))), -1) << Console();
    ClearConsole();
    SETCOMPID(5, 7);
    for (int d = 1; d <= 2; ++d) {
      TRFRW14(d, 1) = d == 1 ? 230.0 : 115.0;
      TRFRW14(d, 2) = 2.0e-6;
    }
    TRFRV01 = TRFRV02 = TRFRV03 = TRFRV04 = 1.0;
    TRFRV05 = TRFRV06 = TRFRV07 = 0.0;
    TRFRV08 = 0.03;
    const std::vector<std::pair<double, double>> given = Ten(c.given);
    for (int m = 1; m <= 10; ++m) {
      TRFRW16(m) = given[static_cast<std::size_t>(m - 1)].first;
      TRFRW17(m) = given[static_cast<std::size_t>(m - 1)].second;
    }
    ASSERT_EQ(ExitStatus([] { TRANSFORMER(1, 3); }), -1) << c.what << "\n" << Console();
    ExpectKept(c, 0.03);
    const std::vector<std::string> want =
        c.warning == 1   ? std::vector<std::string>{" BH curve has unrealistic data points, Some "
                                                     "points were ignored[ 5 : 7 ]"}
        : c.warning == 2 ? std::vector<std::string>{" BH curve has no data, Saturation disabled[ 5 "
                                                     ": 7 ]"}
                         : std::vector<std::string>{};
    EXPECT_EQ(ConsoleLines(), want) << c.what;
    // The core's values are the model's.
    EXPECT_EQ(TRFRW13(2, 1), 115.0);
    EXPECT_EQ(TRFRW11(1, 1), 2.0e-6);
    EXPECT_EQ(TRFXW08(1), 1.0);
  }
}

// Core data that give no circuit end the run at the set-up, whether a
// record or a model brings them.
TEST_F(UmecCircuitTest, SetUpRefusesCoresWithoutACircuit) {
  static const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(CoreRecord&)> change;
    const char* text;
  } cases[] = {
      {"core type 7", [](CoreRecord& r) { r.type = 7; r.branches = 5; },
       "UMEC transformer # 1: core type 7 is not one of 0 to 5."},
      {"three windings on a two-winding core",
       [](CoreRecord& r) {
         r.nodes.emplace_back(3, 0);
         r.turns.push_back(50.0);
         r.leakage.push_back(1e-6);
       },
       "UMEC transformer # 1: core type 3 has 2 windings and 5 magnetic branches, not 3 and 5."},
      {"a branch count not the type's", [](CoreRecord& r) { r.branches = 7; },
       "UMEC transformer # 1: core type 3 has 2 windings and 5 magnetic branches, not 2 and 7."},
      {"no turns", [](CoreRecord& r) { r.turns[1] = 0.0; },
       "UMEC transformer # 1: the turns of winding 2 are 0.0; they must be finite and not 0."},
      {"turns that are no number", [](CoreRecord& r) { r.turns[0] = nan; },
       "UMEC transformer # 1: the turns of winding 1 are NaN; they must be finite and not 0."},
      {"a negative leakage", [](CoreRecord& r) { r.leakage[1] = -1e-6; },
       "UMEC transformer # 1: the permeance of magnetic branch 4 is -0.1E-05; it must be finite "
       "and not negative."},
      {"a yoke of length 0", [](CoreRecord& r) { r.ly = 0.0; },
       "UMEC transformer # 1: the permeance of magnetic branch 5 is Infinity; it must be finite "
       "and not negative."},
      {"no permeances at all",
       [](CoreRecord& r) {
         r.p0 = 0.0;
         r.leakage = {0.0, 0.0};
       },
       "UMEC transformer # 1: the magnetic circuit of its core has no solution."},
      {"no core permeance", [](CoreRecord& r) { r.p0 = 0.0; },
       "UMEC transformer # 1: the inductance matrix of its windings has no inverse."},
  };
  for (const Case& c : cases) {
    Net();
    CoreRecord r = CoreData(3);
    c.change(r);
    ClearConsole();
    EXPECT_EQ(TRF_READ(CORE_RECORD(r)), 0) << c.what;
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, std::string(" ") + c.text + "[ 0 : 0 ]")) << c.what << "\n"
                                                                        << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("UMEC_INIT"))) << c.what;
  }
  // A model's data go through the same checks.
  Net();
  ASSERT_EQ(TRF_READ(CORE_RECORD(CoreData(3))), -1);
  ClearConsole();
  TRFRW14(1, 1) = 0.0;
  TRFRW14(2, 1) = 115.0;
  TRFRV01 = TRFRV02 = TRFRV03 = TRFRV04 = 1.0;
  TRFRV08 = 0.01;
  EXPECT_EQ(ExitStatus([] { TRANSFORMER(1, 3); }), 0);
  EXPECT_TRUE(HasLine(ConsoleLines(), " UMEC transformer # 1: the turns of winding 1 are 0.0; they "
                                      "must be finite and not 0.[ 0 : 0 ]"))
      << Console();
}

}  // namespace
}  // namespace kavro::test
