// The TRANSFORMERS: section reader: the records and their stamps in the
// stored conductance matrix, against the nodal admittance of the windings
// built a second way, and every way a section can be wrong.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"
#include "support/transformer_fixture.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

class DsmintTest : public EngineTest {
 protected:
  static constexpr double DT = 50.0E-6;
  void SetUp() override {
    EngineTest::SetUp();
    NET_SETUP({.nodes = 6, .delt = DT, .transformers = 4, .windings = 4});
    NBUS(1) = 6;  // as the mapped pages leave it
  }

  // The stored matrix of subsystem 1 as a dense copy, (row - 1) * 6 + col - 1.
  static std::vector<double> Stored() {
    std::vector<double> m;
    const View2<double> gm = GET_GM(1);
    for (int32_t r = 1; r <= 6; ++r)
      for (int32_t c = 1; c <= 6; ++c) m.push_back(gm(r, c));
    return m;
  }

  // The second route: the nodal admittance A^T Y A of every transformer read
  // (Y as stored), summed as dense matrices and put into the stored form
  // (off the diagonal minus the nodal term, on the diagonal the column sum).
  static std::vector<double> ExpectedStored() {
    std::vector<double> nodal(36, 0.0);
    for (int32_t t = 1; t <= NTRF; ++t) {
      const int32_t n = NWIND(t);
      for (int32_t k = 1; k <= n; ++k)
        for (int32_t j = 1; j <= n; ++j) {
          const int32_t ends_k[2] = {WNDNODE1(k, t), WNDNODE2(k, t)};
          const int32_t ends_j[2] = {WNDNODE1(j, t), WNDNODE2(j, t)};
          for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
              if (ends_k[a] == 0 || ends_j[b] == 0) continue;
              const double sign = (a == b) ? 1.0 : -1.0;
              nodal[(ends_k[a] - 1) * 6 + ends_j[b] - 1] += sign * TRFYNEW(k, j, t);
            }
        }
    }
    std::vector<double> stored(36, 0.0);
    for (int32_t c = 0; c < 6; ++c)
      for (int32_t r = 0; r < 6; ++r) {
        if (r != c) stored[r * 6 + c] = -nodal[r * 6 + c];
        stored[c * 6 + c] += nodal[r * 6 + c];
      }
    return stored;
  }

  static double Largest(const std::vector<double>& m) {
    double x = 0.0;
    for (const double e : m) x = std::max(x, std::fabs(e));
    return x;
  }
};

// A dense inverse by Gauss-Jordan elimination with partial pivoting, a route
// of its own to Y = Z^-1.
std::vector<double> Inverse(std::vector<double> a, int n) {
  std::vector<double> inv(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i) inv[i * n + i] = 1.0;
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
    for (int j = 0; j < n; ++j) {
      std::swap(a[k * n + j], a[p * n + j]);
      std::swap(inv[k * n + j], inv[p * n + j]);
    }
    const double d = a[k * n + k];
    for (int j = 0; j < n; ++j) {
      a[k * n + j] /= d;
      inv[k * n + j] /= d;
    }
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      const double f = a[i * n + k];
      for (int j = 0; j < n; ++j) {
        a[i * n + j] -= f * a[k * n + j];
        inv[i * n + j] -= f * inv[k * n + j];
      }
    }
  }
  return inv;
}

std::string Num(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

TEST_F(DsmintTest, ReadsConsecutiveSectionsAndLeavesTheNextKey) {
  DATAFILE = DataPath("sections/transformers.dta");
  OPENFILE();
  RDCMNT();
  ASSERT_EQ(CURLINE, "TRANSFORMERS:");
  ASSERT_EQ(ExitStatus([] { DSMINT(0); }), -1) << Console();
  EXPECT_EQ(CURLINE, "VOLTAGES:");
  std::string r;
  EXPECT_EQ(UNIT_READ(MAPUNIT, r), IO_OK);
  EXPECT_EQ(r, " 1 0.5");
  // One record in each section, the second repeating the first.
  EXPECT_EQ(NTRF, 2);
  EXPECT_EQ(NTRFSS(1), 2);
  EXPECT_EQ(WNDNODE1(2, 2), 4);
  EXPECT_EQ(TRFYNEW(1, 2, 2), TRFYNEW(1, 2, 1));
}

// The two-winding record of the section's description: winding 1 from node
// 1 to node 2 with one (R, L) pair, winding 2 from node 3 to ground with
// two. Y = Z^-1 with Z = R + (2/DELT) L, TRFYOLD = I - 2 Y R, and each
// coupling lands where the stamp rule puts it.
TEST_F(DsmintTest, TwoWindingRecordGivesItsCompanionAndStamp) {
  ASSERT_EQ(TRF_READ(" 2 0 /\n 1 2 0.4 0.2\n 3 0 0.0 0.05 0.9 0.1\n"), -1) << Console();
  EXPECT_TRUE(CURLINE == "ENDPAGE:");
  EXPECT_EQ(NTRF, 1);
  EXPECT_EQ(NWIND(1), 2);
  EXPECT_EQ(TRFSS(1), 1);
  EXPECT_EQ(NTRFSS(1), 1);
  EXPECT_EQ(TRFSAT(1), 0);
  const double z11 = 0.4 + 2.0 * 0.2 / DT, z12 = 2.0 * 0.05 / DT, z22 = 0.9 + 2.0 * 0.1 / DT;
  const double det = z11 * z22 - z12 * z12;
  const double y[2][2] = {{z22 / det, -z12 / det}, {-z12 / det, z11 / det}};
  const double r[2] = {0.4, 0.9};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      EXPECT_NEAR(TRFYNEW(i, j, 1), y[i - 1][j - 1], 1e-14 * y[0][0]) << i << j;
      EXPECT_NEAR(TRFYOLD(i, j, 1), (i == j) - 2.0 * y[i - 1][j - 1] * r[j - 1], 1e-13) << i << j;
      EXPECT_NEAR(TRFRW03(i, j, 1) * DT / 2.0, (i == j ? (i == 1 ? 0.2 : 0.1) : 0.05), 1e-15);
      EXPECT_EQ(TRFRW02(i, j, 1), i == j ? r[i - 1] : 0.0);
    }
  const double y11 = TRFYNEW(1, 1, 1), y22 = TRFYNEW(2, 2, 1), y12 = TRFYNEW(1, 2, 1);
  const View2<double> gm = GET_GM(1);
  const View2<int8_t> mask = GET_SPARS(1);
  EXPECT_EQ(gm(1, 2), y11);
  EXPECT_EQ(gm(2, 1), y11);
  EXPECT_EQ(gm(3, 3), y22);
  EXPECT_EQ(gm(1, 3), -y12);
  EXPECT_EQ(gm(3, 1), -y12);
  EXPECT_EQ(gm(2, 3), y12);
  EXPECT_EQ(gm(3, 2), y12);
  EXPECT_EQ(gm(1, 1), y12);
  EXPECT_EQ(gm(2, 2), -y12);
  for (auto [a, b] : {std::pair{1, 2}, {2, 1}, {1, 3}, {3, 1}, {2, 3}, {3, 2}})
    EXPECT_TRUE(LTEST(mask(a, b))) << a << b;
  EXPECT_FALSE(LTEST(mask(1, 4)));
}

// Records of 2 to 4 windings at random nodes (ground ends, nodes shared by
// windings and by transformers): each Y is the inverse of its Z and the
// stored matrix is the sum of their nodal admittances in the stored form.
TEST_F(DsmintTest, RandomRecordsStampTheirNodalAdmittance) {
  std::mt19937 rng(16);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::string text;
  std::vector<std::vector<double>> zs;
  for (int t = 0; t < 4; ++t) {
    const int n = 2 + t % 3;
    // L = B B^T + 0.05 I (positive definite), R diagonal with small mutuals.
    std::vector<double> b(static_cast<std::size_t>(n * n)), L(static_cast<std::size_t>(n * n));
    for (double& e : b) e = u(rng) - 0.3;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = i == j ? 0.05 : 0.0;
        for (int k = 0; k < n; ++k) s += b[i * n + k] * b[j * n + k];
        L[i * n + j] = s;
      }
    std::vector<double> z(static_cast<std::size_t>(n * n));
    text += " " + std::to_string(n) + " 0 /\n";
    for (int d = 0; d < n; ++d) {
      int p1 = static_cast<int>(u(rng) * 7.0), p2 = static_cast<int>(u(rng) * 7.0);
      if (p1 > 6) p1 = 6;
      if (p2 > 6) p2 = 6;
      if (p1 == p2) p2 = (p1 + 1 + d) % 7;
      if (p1 == p2) p2 = (p2 + 1) % 7;
      text += " " + std::to_string(p1) + " " + std::to_string(p2);
      for (int k = 0; k <= d; ++k) {
        const double R = k == d ? u(rng) : 0.01 * u(rng);
        text += " " + Num(R) + " " + Num(L[d * n + k]);
        z[d * n + k] = z[k * n + d] = R + 2.0 * L[d * n + k] / DT;
      }
      text += "\n";
    }
    zs.push_back(z);
  }
  ASSERT_EQ(TRF_READ(text), -1) << Console();
  ASSERT_EQ(NTRF, 4);
  EXPECT_EQ(NTRFSS(1), 4);
  for (int t = 1; t <= 4; ++t) {
    const int n = NWIND(t);
    const std::vector<double> y = Inverse(zs[static_cast<std::size_t>(t - 1)], n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        EXPECT_NEAR(TRFYNEW(i, j, t), y[(i - 1) * n + j - 1], 1e-10 * Largest(y)) << t << i << j;
  }
  const std::vector<double> want = ExpectedStored(), got = Stored();
  const double scale = Largest(want);
  ASSERT_GT(scale, 0.0);
  for (int k = 0; k < 36; ++k) EXPECT_NEAR(got[k], want[k], 1e-13 * scale) << k;
  // Every pair of nodes that a winding couples is in the mask.
  const View2<int8_t> mask = GET_SPARS(1);
  for (int t = 1; t <= 4; ++t)
    for (int k = 1; k <= NWIND(t); ++k)
      for (int j = 1; j <= NWIND(t); ++j)
        for (int32_t a : {WNDNODE1(k, t), WNDNODE2(k, t)})
          for (int32_t b : {WNDNODE1(j, t), WNDNODE2(j, t)})
            if (a != 0 && b != 0 && a != b) {
              EXPECT_TRUE(LTEST(mask(a, b))) << t << a << b;
            }
}

// The inverse-inductance form without resistance: Y = (DELT/2) Gamma,
// TRFYOLD = I, and the subsystem stored negated. A header ending at its
// "/" reads the type 0 even after a record of another type.
TEST_F(DsmintTest, InverseInductanceForms) {
  ASSERT_EQ(TRF_READ(" -2 -1\n 1 0 0.5 40.0\n 2 0 0.0 -30.0 0.25 50.0\n"
                     " -2 /\n 3 0 40.0\n 4 0 -30.0 50.0\n"),
            -1)
      << Console();
  ASSERT_EQ(NTRF, 2);
  EXPECT_EQ(TRFSAT(1), -1);
  EXPECT_EQ(TRFSAT(2), 0);
  EXPECT_EQ(TRFSS(1), -1);
  EXPECT_EQ(TRFSS(2), -1);
  const double gamma[2][2] = {{40.0, -30.0}, {-30.0, 50.0}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(TRFYNEW(i, j, 2), DT / 2.0 * gamma[i - 1][j - 1]);
      EXPECT_EQ(TRFYOLD(i, j, 2), i == j ? 1.0 : 0.0);
      EXPECT_EQ(TRFRW03(i, j, 2), DT / 2.0 * gamma[i - 1][j - 1]);
      EXPECT_EQ(TRFRW02(i, j, 2), 0.0);
    }
  // With resistance: Y = G (I + R G)^-1, that is (G^-1 + R)^-1.
  const double g[2][2] = {{DT / 2 * 40.0, DT / 2 * -30.0}, {DT / 2 * -30.0, DT / 2 * 50.0}};
  const std::vector<double> gi = Inverse({g[0][0], g[0][1], g[1][0], g[1][1]}, 2);
  const std::vector<double> y = Inverse({gi[0] + 0.5, gi[1], gi[2], gi[3] + 0.25}, 2);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      EXPECT_NEAR(TRFYNEW(i, j, 1), y[(i - 1) * 2 + j - 1], 1e-15) << i << j;
      EXPECT_EQ(TRFRW03(i, j, 1), g[i - 1][j - 1]);
    }
  EXPECT_NEAR(TRFYOLD(1, 1, 1), 1.0 - 2.0 * y[0] * 0.5, 1e-15);
  const std::vector<double> want = ExpectedStored(), got = Stored();
  for (int k = 0; k < 36; ++k) EXPECT_NEAR(got[k], want[k], 1e-15) << k;
}

// A repeat record (888) defines the previous winding set again at its own
// nodes: same matrices, same subsystem, the stamp added; after an
// inverse-form record it stays in that form.
TEST_F(DsmintTest, RepeatRecordCopiesThePreviousWindingSet) {
  for (const bool inverse : {false, true}) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 6, .delt = DT, .transformers = 4, .windings = 4});
    NBUS(1) = 6;
    const std::string first =
        inverse ? " -3 -1\n 1 2 0.1 30.0\n 3 0 0.0 -10.0 0.2 40.0\n 4 5 0.0 -5.0 0.0 -8.0 0.3 60.0\n"
                : " 3 0 /\n 1 2 0.1 0.3\n 3 0 0.0 0.1 0.2 0.4\n 4 5 0.0 0.05 0.0 0.08 0.3 0.6\n";
    ASSERT_EQ(TRF_READ(first + " 888 /\n 2 0\n 5 6\n 1 3\n"), -1) << Console();
    ASSERT_EQ(NTRF, 2) << inverse;
    EXPECT_EQ(NTRFSS(1), 2);
    EXPECT_EQ(NWIND(2), 3);
    EXPECT_EQ(TRFSS(2), TRFSS(1));
    EXPECT_EQ(TRFSS(2), inverse ? -1 : 1);
    EXPECT_EQ(WNDNODE1(2, 2), 5);
    EXPECT_EQ(WNDNODE2(3, 2), 3);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(TRFYNEW(i, j, 2), TRFYNEW(i, j, 1)) << inverse << i << j;
        EXPECT_EQ(TRFYOLD(i, j, 2), TRFYOLD(i, j, 1)) << inverse << i << j;
        EXPECT_EQ(TRFRW02(i, j, 2), TRFRW02(i, j, 1));
        EXPECT_EQ(TRFRW03(i, j, 2), TRFRW03(i, j, 1));
      }
    const std::vector<double> want = ExpectedStored(), got = Stored();
    for (int k = 0; k < 36; ++k) EXPECT_NEAR(got[k], want[k], 1e-13 * Largest(want)) << k;
  }
}

// A key line that repeats the section's own key is passed over, also in the
// middle of a record.
TEST_F(DsmintTest, RepeatedKeyInsideARecordIsPassedOver) {
  ASSERT_EQ(TRF_READ(" 2 0 /\n 1 2 0.1 0.05\nTRANSFORMERS:\nC comment\n 3 0 0.0 0.01 0.2 0.08\n"), -1)
      << Console();
  EXPECT_EQ(NTRF, 1);
  EXPECT_EQ(WNDNODE1(2, 1), 3);
  EXPECT_TRUE(CURLINE == "ENDPAGE:");
}

// Every way a section can be wrong ends the run with its own text.
struct BadSection {
  const char* what;
  const char* records;
  const char* end;       // what follows the records in the file
  const char* line;      // a line the console must show
  const char* routine;   // the routine that ends the run
  bool data_line;        // the last data line and the file name are shown
};

class DsmintFailureTest : public DsmintTest, public ::testing::WithParamInterface<BadSection> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NET_SETUP({.nodes = 4, .delt = DT, .transformers = 2, .windings = 2});
    NBUS(1) = 3;
  }
};

TEST_P(DsmintFailureTest, EndsTheRunWithItsMessage) {
  const BadSection& c = GetParam();
  EXPECT_EQ(TRF_READ(c.records, 0, "trf.dta", c.end), 0) << c.what;
  const std::vector<std::string> lines = ConsoleLines();
  EXPECT_TRUE(HasLine(lines, c.line)) << c.what << "\n" << Console();
  EXPECT_TRUE(HasLine(lines, AbortLine(c.routine))) << c.what << "\n" << Console();
  EXPECT_EQ(HasLine(lines, " Following is the last read data line:"), c.data_line) << c.what;
}

constexpr const char* M24 = "      CHECK MUTUAL DATA IN SS    1 .";
constexpr const char* M24_NONE = "      CHECK MUTUAL DATA IN SS    0 .";

INSTANTIATE_TEST_SUITE_P(
    Sections, DsmintFailureTest,
    ::testing::Values(
        BadSection{"a key inside a record", " 2 0 /\n 1 2 0.1 0.05\nVOLTAGES:\n", "ENDPAGE\n",
                   " Abrupt end of data in trafo section ", "DSMINT", true},
        BadSection{"end of file inside a record", " 2 0 /\n 1 2 0.1", "",
                   " **** END OF FILE REACHED! **** ", "OUTMSG", false},
        BadSection{"a value that is no number", " 2 0 /\n 1 2 0.1 x5\n", "ENDPAGE\n", M24_NONE,
                   "OUTMSG", false},
        BadSection{"a repeat record first", " 888 /\n 1 2\n", "ENDPAGE\n", M24_NONE, "OUTMSG",
                   false},
        BadSection{"a zero pivot", " 1 0 /\n 1 0 0.0 0.0\n", "ENDPAGE\n", M24, "OUTMSG", false},
        BadSection{"an inverse form of type 5", " -1 5\n 1 0 0.0 10.0\n", "ENDPAGE\n", M24_NONE,
                   "OUTMSG", false},
        BadSection{"no windings", " 0 0\n", "ENDPAGE\n",
                   " **** INVALID NUMBER OF TRANSFORMER WINDINGS IN SUBSYSTEM   0! ****", "OUTMSG",
                   false},
        BadSection{"too many transformers",
                   " 1 0 /\n 1 0 0.0 0.1\n 888 /\n 2 0\n 888 /\n 3 0\n", "ENDPAGE\n",
                   " **** YOU HAVE OVER    2 SETS OF MUTUALLY COUPLED BRANCHES! ****", "OUTMSG",
                   false},
        BadSection{"too many windings", " 3 0 /\n 1 0 0.0 0.1\n", "ENDPAGE\n",
                   " **** YOU HAVE OVER    2 PHASES IN A TRANSFORMER IN SUBSYSTEM   1! ****",
                   "OUTMSG", false},
        BadSection{"the most negative winding count", " -2147483648 0\n 1 0 0.1\n", "ENDPAGE\n",
                   " **** YOU HAVE OVER    2 PHASES IN A TRANSFORMER IN SUBSYSTEM   1! ****",
                   "OUTMSG", false},
        BadSection{"a node beyond the subsystem's", " 1 0 /\n 4 0 0.0 0.1\n", "ENDPAGE\n",
                   " **** TRANSFORMER WINDING NODE NUMBERS EXCEED THE NUMBER OF NODES IN "
                   "SUBSYSTEM #   1! ****",
                   "OUTMSG", false},
        BadSection{"both ends at one node", " 1 0 /\n 2 2 0.0 0.1\n", "ENDPAGE\n",
                   " **** WINDING NODE NUMBERS ARE NEGATIVE OR ARE BOTH 0 IN TRANSFORMER IN "
                   "SUBSYSTEM #   1! ****",
                   "OUTMSG", false},
        BadSection{"both ends at ground", " 1 0 /\n 0 0 0.0 0.1\n", "ENDPAGE\n",
                   " SS for the Xfmr Nodes are not defined.", "DSMINT", true},
        BadSection{"a repeat of a magnetic-core record",
                   " 2 1\n 1 0 230.0 1.0E-6\n 2 0 115.0 1.0E-6\n 1 1 1 1 0 0 0\n 0.01 0\n"
                   " 1.0 0.01 /\n 0 5 3\n 888 /\n 3 0\n 1 2\n",
                   "ENDPAGE\n", M24, "OUTMSG", false}),
    [](const ::testing::TestParamInfo<BadSection>& i) {
      std::string n = i.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A node beyond the rows of the subsystem's own matrix (the per-subsystem
// storage) is one beyond its nodes, even when the node map has already
// counted it in.
TEST_F(DsmintTest, NodeBeyondTheMatrixRows) {
  ENGINE_RESET();
  NET_SETUP({.nodes = 6, .per_subsystem = true, .sizes = {3}, .delt = DT});
  NBUS(1) = 5;
  EXPECT_EQ(TRF_READ(" 1 0 /\n 4 0 0.0 0.1\n"), 0);
  EXPECT_TRUE(HasLine(ConsoleLines(),
                      " **** TRANSFORMER WINDING NODE NUMBERS EXCEED THE NUMBER OF NODES IN "
                      "SUBSYSTEM #   1! ****"))
      << Console();
}

// A case of two subsystems: page nodes 1 and 2 are nodes 1 and 2 of
// subsystem 1, page nodes 3 and 4 those of subsystem 2.
class DsmintCaseTest : public EngineTest {
 protected:
  // READDATA on a fresh engine, as the first run of a program.
  int Read(const std::string& records) {
    ENGINE_RESET();
    WriteFile(Dir() / "case.map",
              "DIMENSIONS:\n NODES = 4\n SUBSYS = 2\n NNODES = 20\n BRANCHES = 3\n TRAFOS = 3\n"
              " WINDINGS = 3\n SUBSYSPAGE = 4\nPARAMETERS:\n TIME_STEP = 5.0E-5\n PRINT_STEP = 5.0E-5\n"
              " FINISH_TIME = 1.0\nSUBSYSDIM:\n 2 4 4\nMAP: page.dta\n 0 4 1 2 1 2\n"
              " 0 2 1 1 2 2\nENDCASE:\n");
    WriteFile(Dir() / "page.dta", "TRANSFORMERS:\n" + records + "ENDPAGE\n");
    STARTSRC = "DATA";
    STARTFILE = "case.map";
    NRUN = 1;
    NTRF = 0;
    MAPUNIT = UNIT_STACK_BASE;
    return ExitStatus(READDATA);
  }
};

TEST_F(DsmintCaseTest, WindingsOfOneTransformerLieInOneSubsystem) {
  // The page's nodes as the map gives them, each transformer in its own
  // subsystem.
  ASSERT_EQ(Read(" 1 0 /\n 1 2 0.0 0.1\n 1 0 /\n 3 4 0.0 0.1\n"), -1) << Console();
  EXPECT_EQ(TRFSS(1), 1);
  EXPECT_EQ(TRFSS(2), 2);
  EXPECT_EQ(WNDNODE1(1, 2), 1);
  EXPECT_EQ(WNDNODE2(1, 2), 2);
  EXPECT_EQ(GET_GM(2)(1, 2), TRFYNEW(1, 1, 2));
  EXPECT_EQ(GET_GM(1)(1, 2), TRFYNEW(1, 1, 1));

  struct Case {
    const char* what;
    const char* records;
  } cases[] = {{"one winding across two subsystems", " 1 0 /\n 1 3 0.0 0.1\n"},
               {"two windings in two subsystems", " 2 0 /\n 1 2 0.0 0.1\n 3 4 0.0 0.01 0.0 0.1\n"},
               {"a repeat record in another subsystem", " 1 0 /\n 1 2 0.0 0.1\n 888 /\n 3 4\n"}};
  for (const Case& c : cases) {
    ClearConsole();
    EXPECT_EQ(Read(c.records), 0) << c.what;
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, " Xfmr Nodes are in different SS: 1 : 2")) << c.what << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("DSMINT"))) << c.what;
    EXPECT_TRUE(HasLine(lines, " Following is the last read data line:")) << c.what;
  }
}

}  // namespace
}  // namespace kavro::test
