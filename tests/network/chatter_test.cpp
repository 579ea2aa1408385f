// Chatter: the detector's count of alternating changes, its report, and the
// half step that removes the numerical oscillation of an interrupted
// inductor current.
#include <cmath>
#include <string>
#include <vector>

#include "net_test.h"

namespace kavro::test {
namespace {

class ChatterTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    NET_SETUP({.nodes = 2, .branches = 2});
    NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 1.0});
    CHATTER_LEVEL(1) = 0.001;
  }
  // Node 1 takes the values in turn (from 0); the counters after each.
  static std::vector<int32_t> Feed(const std::vector<double>& values) {
    std::vector<int32_t> counts;
    VNODE(1, 1) = 0.0;
    for (double x : values) {
      VSOL(1) = x;
      VSOL(2) = VNODE(2, 1);
      CHATDETECT(1, 1);
      VNODE(1, 1) = x;
      counts.push_back(CHATND2(1, 1));
    }
    return counts;
  }
};

TEST_F(ChatterTest, AlternatingChangesAreCounted) {
  const struct {
    const char* what;
    std::vector<double> values;
    std::vector<int32_t> counts;
    bool request;
  } cases[] = {
      {"six alternating changes above twice the level", {1, -1, 1, -1, 1, -1},
       {1, -2, 3, -4, 5, 0}, true},
      {"starting with a fall", {-1, 1, -1, 1, -1, 1}, {-1, 2, -3, 4, -5, 0}, true},
      {"a change of the same sign starts again", {1, -1, 1, 2, 1}, {1, -2, 3, 1, -2}, false},
      {"a reversal of twice the level or less starts again", {1, -1, -0.9985, -1},
       {1, -2, 1, -1}, false},
      {"an unchanged value is a rise", {1, -1, -1, -2}, {1, -2, 1, -2}, false},
  };
  for (const auto& c : cases) {
    NETIW13(1) = LFALSE;
    CHATND2(1, 1) = 0;
    EXPECT_EQ(Feed(c.values), c.counts) << c.what;
    EXPECT_EQ(NETIW13(1), LVAL(c.request)) << c.what;
  }
}

TEST_F(ChatterTest, APendingRequestOrATripStopsTheCounting) {
  // Node 1 trips; node 2, also at five, is set to 0 in the same call.
  NETIW13(1) = LFALSE;
  CHATND2(1, 1) = 5;
  CHATND2(2, 1) = -5;
  VNODE(1, 1) = 1.0;
  VSOL(1) = -1.0;
  VNODE(2, 1) = -1.0;
  VSOL(2) = 1.0;
  CHATDETECT(1, 1);
  EXPECT_EQ(CHATND2(1, 1), 0);
  EXPECT_EQ(CHATND2(2, 1), 0);
  EXPECT_EQ(NETIW13(1), LTRUE);
  // With the request pending every counter of the kind is 0.
  CHATBR2(1, 1) = 3;
  CHATBR2(2, 1) = -2;
  CHATDETECT(1, 2);
  EXPECT_EQ(CHATBR2(1, 1), 0);
  EXPECT_EQ(CHATBR2(2, 1), 0);
  CHATBR2(1, 1) = 3;
  CHATDETECT(1, 3);
  EXPECT_EQ(CHATBR2(1, 1), 3);
}

TEST_F(ChatterTest, ReportedOncePerRunWithThePlotOrTheHost) {
  const std::vector<double> chatter = {1, -1, 1, -1, 1, -1};
  // Neither the console plot nor the host: detected, not written.
  Feed(chatter);
  EXPECT_EQ(NETIW13(1), LTRUE);
  EXPECT_EQ(Console(), "");
  PLOTON = LTRUE;
  NETIW13(1) = LFALSE;
  CHATND1(1, 1) = LTRUE;
  Feed(chatter);
  NETIW13(1) = LFALSE;
  Feed(chatter);
  EXPECT_EQ(Console(), "Voltage chatter:        SS#  1 Node#    1\n");
  ClearConsole();
  NETIW13(1) = LFALSE;
  CHATBR1(2, 1) = LTRUE;
  CBR(2, 1) = 0.0;
  for (double x : chatter) {
    NETRW05(1) = CBR(1, 1);
    NETRW05(2) = x;
    CHATDETECT(1, 2);
    CBR(2, 1) = x;
  }
  EXPECT_EQ(Console(), "Current chatter:        SS#  1   Br#    2\n");
}

// An inductor carrying 10 A whose path is opened by a switch of 1 Mohm: the
// trapezoidal rule leaves a voltage of some 2500 V that changes sign at every
// step and decays by 0.9992 a step. The half step that follows the
// refactoring takes it away.
TEST_F(ChatterTest, InterruptedInductorCurrent) {
  auto run = [](bool remove_chatter) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 4});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 10.0, .source = true});
    const int32_t sw = NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
    NET_BRANCH(1, {.from = 2, .to = 0, .L = 0.01});
    Options(true, remove_chatter);
    std::vector<double> v;
    for (int step = 0; step < 400; ++step) {
      NET_STEP([&] {
        if (LTEST(FIRSTSTEP)) {
          SWBR_SETUP(1, sw, 1.0E-3, 1.0E6, 0.0, 0.0, "TEST");
          SWBR_ON(1, sw, 6, 0.0);
        }
        if (NSTEP == 200) SWBR_OFF(1, sw, 6, 0.0);
      });
      if (step >= 200) v.push_back(VNODE(2, 1));
    }
    return v;
  };
  auto sign_changes = [](const std::vector<double>& v) {
    int n = 0;
    for (std::size_t k = 1; k < v.size(); ++k) n += (v[k] > 0) != (v[k - 1] > 0);
    return n;
  };
  const std::vector<double> kept = run(false);
  EXPECT_EQ(sign_changes(kept), static_cast<int>(kept.size()) - 1);
  for (double x : kept) EXPECT_GT(std::fabs(x), 2000.0);
  // With the half step what is left of the alternation lies below the level
  // at which the detector would ask for another (the current itself decays
  // within L/R = 10 ns, so the node settles at 0 V).
  const std::vector<double> removed = run(true);
  for (double x : removed) EXPECT_LT(std::fabs(x), 2.0 * 0.001);
}

}  // namespace
}  // namespace kavro::test
