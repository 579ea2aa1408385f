// The winding update of a new step: the history of each winding from the
// two transformer matrices, injected at its nodes with a core model's
// correction current, and the save of the nodal history vector.
#include <string>
#include <vector>

#include "net_test.h"
#include "network/modelcalls.h"
#include "support/console_text.h"

namespace kavro::test {
namespace {

class DsmdynTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    NET_SETUP({.nodes = 4, .subsystems = 2, .transformers = 3, .windings = 2});
    NBUS(1) = NBUS(2) = 4;
    for (int32_t j = 1; j <= 4; ++j) {
      VNODE(j, 1) = 10.0 * j;
      NODECUR(j, 1) = 0.5 * j;
    }
  }
  // Transformer t of subsystem ss (stored as `stored`) with windings
  // (a1, a2) and (b1, b2), Y and the history matrix H, last currents i.
  static void Transformer(int32_t t, int32_t stored, int32_t a1, int32_t a2, int32_t b1,
                          int32_t b2, const double (&y)[2][2], const double (&h)[2][2],
                          const double (&i)[2]) {
    NTRF = std::max(NTRF, t);
    NTRFSS(std::abs(stored)) += 1;
    TRFSS(t) = stored;
    NWIND(t) = 2;
    WNDNODE1(1, t) = a1;
    WNDNODE2(1, t) = a2;
    WNDNODE1(2, t) = b1;
    WNDNODE2(2, t) = b2;
    for (int j = 1; j <= 2; ++j) {
      WNDVOLT(j, t) = i[j - 1];
      WNDHIST(j, t) = 100.0 + j;
      for (int k = 1; k <= 2; ++k) {
        TRFYNEW(j, k, t) = y[j - 1][k - 1];
        TRFYOLD(j, k, t) = h[j - 1][k - 1];
      }
    }
  }
};

constexpr double Y[2][2] = {{2.0, -1.0}, {-1.0, 3.0}};
constexpr double H[2][2] = {{0.5, 0.25}, {0.125, -0.5}};

TEST_F(DsmdynTest, SubsystemWithoutTransformersSavesAndClearsOnly) {
  SOLCTX ctx = Ctx(1);
  DSMDYN(ctx);
  for (int32_t j = 1; j <= 4; ++j) {
    EXPECT_EQ(NETRW04(j, 1), 0.5 * j);
    EXPECT_EQ(NODECUR(j, 1), 0.0);
  }
}

// Two transformers of subsystem 1 (one stored negated) share node 2; a third
// one in subsystem 2 is not touched. Winding 2 of the first has both ends at
// ground and injects nothing.
TEST_F(DsmdynTest, HistoriesInjectedAtTheWindingNodes) {
  Transformer(1, 1, 1, 2, 0, 0, Y, H, {3.0, -2.0});
  Transformer(2, -1, 2, 0, 4, 3, Y, H, {1.0, 0.5});
  Transformer(3, 2, 1, 0, 2, 0, Y, H, {7.0, 7.0});
  SOLCTX ctx = Ctx(1);
  DSMDYN(ctx);
  auto history = [](const double (&v)[2], const double (&i)[2], int j) {
    return H[j][0] * i[0] + Y[j][0] * v[0] + H[j][1] * i[1] + Y[j][1] * v[1];
  };
  const double v1[2] = {10.0 - 20.0, 0.0}, i1[2] = {3.0, -2.0};
  const double v2[2] = {20.0, 40.0 - 30.0}, i2[2] = {1.0, 0.5};
  const double h1[2] = {history(v1, i1, 0), history(v1, i1, 1)};
  const double h2[2] = {history(v2, i2, 0), history(v2, i2, 1)};
  EXPECT_EQ(WNDHIST(1, 1), h1[0]);
  EXPECT_EQ(WNDHIST(2, 1), h1[1]);
  EXPECT_EQ(WNDHIST(1, 2), h2[0]);
  EXPECT_EQ(WNDHIST(2, 2), h2[1]);
  EXPECT_EQ(WNDHISTOLD(1, 1), 101.0);
  EXPECT_EQ(WNDHISTOLD(2, 2), 102.0);
  EXPECT_EQ(NODECUR(1, 1), h1[0]);
  EXPECT_EQ(NODECUR(2, 1), -h1[0] + h2[0]);
  EXPECT_EQ(NODECUR(3, 1), -h2[1]);
  EXPECT_EQ(NODECUR(4, 1), h2[1]);
  // Subsystem 2's transformer waits for its own update.
  EXPECT_EQ(WNDHIST(1, 3), 101.0);
  EXPECT_EQ(NETRW04(3, 1), 1.5);
}

// A core transformer's correction currents, from the core model that the
// update calls after gathering the winding quantities, join the injection.
TEST_F(DsmdynTest, CoreModelCorrectionJoinsTheInjection) {
  Transformer(1, -1, 1, 0, 2, 3, Y, H, {0.0, 0.0});
  TRFSAT(1) = 1;
  SOLCTX ctx = Ctx(1);
  // Without a core model the run ends.
  EXPECT_EQ(ExitStatus([&] { DSMDYN(ctx); }), 0);
  EXPECT_TRUE(HasLine(ConsoleLines(), " ERROR: Transformer #  1  of subsystem  1  has a magnetic-core model,"))
      << Console();
  EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine("UMEC_DYN")));

  ENGINE_RESET();
  SetUp();
  Transformer(1, -1, 1, 0, 2, 3, Y, H, {0.0, 0.0});
  TRFSAT(1) = 1;
  NetModelCalls calls;
  calls.UMEC_DYN = [](SOLCTX&, int32_t e) {
    // The winding voltages are gathered before the core model runs.
    WNDICORE(1, e) = WNDVNEW(1);
    WNDICORE(2, e) = -WNDVNEW(2);
  };
  REGISTER_NET_MODELS(calls);
  DSMDYN(ctx);
  const double h1 = Y[0][0] * 10.0 + Y[0][1] * -10.0;
  const double h2 = Y[1][0] * 10.0 + Y[1][1] * -10.0;
  EXPECT_EQ(WNDHIST(1, 1), h1);
  EXPECT_EQ(NODECUR(1, 1), h1 + 10.0);
  EXPECT_EQ(NODECUR(2, 1), h2 + 10.0);
  EXPECT_EQ(NODECUR(3, 1), -(h2 + 10.0));
}

TEST_F(DsmdynTest, TablesThatDoNotAddUpEndTheRun) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> lines;
  } cases[] = {
      {"more transformers than the subsystem counts",
       [] {
         Transformer(1, 1, 1, 0, 2, 0, Y, H, {0.0, 0.0});
         Transformer(2, 1, 3, 0, 4, 0, Y, H, {0.0, 0.0});
         NTRFSS(1) = 1;
       },
       {" ERROR during solution of transformers!",
        " Transformer Subsystem Numbers are mis-aligned!"}},
      {"a winding node beyond the subsystem",
       [] { Transformer(1, 1, 1, 0, 5, 0, Y, H, {0.0, 0.0}); },
       {" ERROR: Winding  2  of transformer  1  ends at node  5 ,",
        " outside the  4  nodes of subsystem  1"}},
  };
  for (const Case& c : cases) {
    ENGINE_RESET();
    SetUp();
    ClearConsole();
    c.make();
    SOLCTX ctx = Ctx(1);
    EXPECT_EQ(ExitStatus([&] { DSMDYN(ctx); }), 0) << c.what;
    for (const std::string& l : c.lines) EXPECT_TRUE(HasLine(ConsoleLines(), l)) << c.what << "\n" << Console();
    EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine("DSMDYN"))) << c.what;
  }
}

}  // namespace
}  // namespace kavro::test
