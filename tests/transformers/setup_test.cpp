// The common set-up: four routes to one winding set give one companion and
// one stamp, a repeated set-up changes nothing, and a set-up replaces the
// stamp of the declaring record.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"
#include "support/transformer_fixture.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

constexpr double DT = 50.0E-6;

// Two windings from node 1 to node 2 and from node 3 to ground: R diagonal,
// L positive definite, Gamma = L^-1.
constexpr double R1 = 0.3, R2 = 0.7;
constexpr double L11 = 0.2, L12 = 0.15, L22 = 0.18;
constexpr double DET = L11 * L22 - L12 * L12;
constexpr double G11 = L22 / DET, G12 = -L12 / DET, G22 = L11 / DET;

std::string Num(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

struct Result {
  std::vector<double> ynew, yold, stored;
};

class SetupTest : public EngineTest {
 protected:
  static void Fresh() {
    ENGINE_RESET();
    NET_SETUP({.nodes = 4, .delt = DT, .transformers = 2, .windings = 3});
    // A branch in the subsystem, which every route must leave in place.
    NET_BRANCH(1, {.from = 1, .to = 4, .R = 2.0});
    NBUS(1) = 4;
  }
  static Result Take(int32_t tr) {
    Result r;
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) {
        r.ynew.push_back(TRFYNEW(i, j, tr));
        r.yold.push_back(TRFYOLD(i, j, tr));
      }
    const View2<double> gm = GET_GM(1);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) r.stored.push_back(gm(i, j));
    return r;
  }
  // A record that declares the windings with other data, to be replaced.
  static void Declare() {
    ASSERT_EQ(TRF_READ(" 2 0 /\n 1 2 1.0 0.5\n 3 0 0.0 0.1 2.0 0.4\n"), -1);
  }
  static void Fill(double b11, double b12, double b22) {
    TRFRW15(1, 1) = R1;
    TRFRW15(2, 1) = b11;
    TRFRW15(1, 2) = 0.0;
    TRFRW15(2, 2) = b12;
    TRFRW15(3, 2) = R2;
    TRFRW15(4, 2) = b22;
  }
};

TEST_F(SetupTest, FourRoutesToOneWindingSet) {
  const std::function<void()> routes[] = {
      [] {  // an R-L record
        ASSERT_EQ(TRF_READ(" 2 0 /\n 1 2 " + Num(R1) + " " + Num(L11) + "\n 3 0 0.0 " + Num(L12) +
                           " " + Num(R2) + " " + Num(L22) + "\n"),
                  -1);
      },
      [] {  // an R-Gamma record
        ASSERT_EQ(TRF_READ(" -2 -1\n 1 2 " + Num(R1) + " " + Num(G11) + "\n 3 0 0.0 " + Num(G12) +
                           " " + Num(R2) + " " + Num(G22) + "\n"),
                  -1);
      },
      [] {  // mode 2 on a declared record
        Declare();
        Fill(L11, L12, L22);
        TRANSFORMER(1, 2);
      },
      [] {  // mode 1 on a declared record
        Declare();
        Fill(G11, G12, G22);
        TRANSFORMER(1, 1);
      }};
  std::vector<Result> got;
  for (const auto& route : routes) {
    Fresh();
    route();
    ASSERT_EQ(NTRF, 1) << Console();
    got.push_back(Take(1));
  }
  auto near = [](const std::vector<double>& a, const std::vector<double>& b, const char* what,
                 int route) {
    double scale = 0.0;
    for (const double e : a) scale = std::max(scale, std::fabs(e));
    for (std::size_t k = 0; k < a.size(); ++k)
      EXPECT_NEAR(b[k], a[k], 1e-12 * scale) << what << " route " << route << " element " << k;
  };
  for (int r = 1; r < 4; ++r) {
    near(got[0].ynew, got[static_cast<std::size_t>(r)].ynew, "Y", r);
    near(got[0].yold, got[static_cast<std::size_t>(r)].yold, "TRFYOLD", r);
    near(got[0].stored, got[static_cast<std::size_t>(r)].stored, "stored", r);
  }
  // Y is the inverse of Z = R + (2/DELT) L.
  const double z11 = R1 + 2.0 * L11 / DT, z12 = 2.0 * L12 / DT, z22 = R2 + 2.0 * L22 / DT;
  const double d = z11 * z22 - z12 * z12;
  EXPECT_NEAR(got[0].ynew[0], z22 / d, 1e-12 * z22 / d);
  EXPECT_NEAR(got[0].ynew[1], -z12 / d, 1e-12 * z22 / d);
  EXPECT_NEAR(got[0].yold[3], 1.0 - 2.0 * (z11 / d) * R2, 1e-12);
}

TEST_F(SetupTest, RepeatedSetUpChangesNothing) {
  Fresh();
  Declare();
  Fill(L11, L12, L22);
  TRANSFORMER(1, 2);
  const Result once = Take(1);
  TRANSFORMER(1, 2);
  const Result twice = Take(1);
  EXPECT_EQ(once.ynew, twice.ynew);
  EXPECT_EQ(once.yold, twice.yold);
  EXPECT_EQ(once.stored, twice.stored);
}

// Without resistances, mode 2 gives TRFYOLD = I and mode 1 Y = (DELT/2)
// Gamma, also for a singular Gamma; a mode other than 1, 2 and 3 takes the
// transformer out of the stored matrix again.
TEST_F(SetupTest, ModesWithoutResistanceAndWithoutAdmittance) {
  Fresh();
  const Result bare = Take(1);
  Declare();
  TRFRW15.fill(0.0);
  TRFRW15(2, 1) = L11;
  TRFRW15(2, 2) = L12;
  TRFRW15(4, 2) = L22;
  TRANSFORMER(1, 2);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(TRFYOLD(i, j, 1), i == j ? 1.0 : 0.0);
  // Gamma of two ideally coupled windings of ratio 2: singular.
  TRFRW15(2, 1) = 100.0;
  TRFRW15(2, 2) = -200.0;
  TRFRW15(4, 2) = 400.0;
  TRANSFORMER(1, 1);
  EXPECT_EQ(TRFYNEW(1, 1, 1), DT / 2.0 * 100.0);
  EXPECT_EQ(TRFYNEW(1, 2, 1), DT / 2.0 * -200.0);
  EXPECT_EQ(TRFYNEW(2, 2, 1), DT / 2.0 * 400.0);
  EXPECT_EQ(TRFYOLD(1, 2, 1), 0.0);
  TRANSFORMER(1, 7);
  const Result none = Take(1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(none.ynew[static_cast<std::size_t>(k)], 0.0);
  EXPECT_EQ(none.yold, (std::vector<double>{1.0, 0.0, 0.0, 1.0}));
  for (std::size_t k = 0; k < bare.stored.size(); ++k)
    EXPECT_NEAR(none.stored[k], bare.stored[k], 1e-12) << k;
}

// What the set-up refuses: a transformer no record declared, the core
// model's mode for a transformer declared without a core, and winding data
// without an admittance.
TEST_F(SetupTest, RefusedSetUps) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {"number 0", [] { TRANSFORMER(0, 2); },
       "Transformer # 0 is not declared: the TRANSFORMERS: sections declare 1.[ 0 : 0 ]"},
      {"number beyond NTRF", [] { TRANSFORMER(2, 2); },
       "Transformer # 2 is not declared: the TRANSFORMERS: sections declare 1.[ 0 : 0 ]"},
      {"mode 3 on a transformer without a core", [] { TRANSFORMER(1, 3); },
       "Transformer # 1 is not declared as a magnetic-core transformer (record type 1).[ 0 : 0 ]"},
      {"a zero leakage", [] { TRFRW15.fill(0.0); TRANSFORMER(1, 2); },
       "Unrealisable Transformer Leakage Values[ 0 : 0 ]"},
      {"a resistance that cancels", [] {
         TRFRW15.fill(0.0);
         TRFRW15(1, 1) = -1.0 / (DT / 2.0 * 100.0);
         TRFRW15(2, 1) = 100.0;
         TRANSFORMER(1, 1);
       },
       "Unrealisable Transformer Leakage or Copper loss Values[ 0 : 0 ]"},
  };
  for (const Case& c : cases) {
    Fresh();
    Declare();
    ClearConsole();
    EXPECT_EQ(ExitStatus(c.call), 0) << c.what;
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, std::string(" ") + c.text)) << c.what << "\n" << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("TRANSFORMER"))) << c.what;
  }
}

}  // namespace
}  // namespace kavro::test
