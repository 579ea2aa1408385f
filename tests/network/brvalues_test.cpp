// The present-value rules of a branch's history current and source voltage,
// and the branch voltage, current and history services.
#include <cmath>

#include "acsrc_fixture.h"
#include "net_test.h"

namespace kavro::test {
namespace {

// Branch 1 has R = 1, so its conductance is 1 and expected values can be worked out by hand; the
// second branch slot stays free for the test that adds one.
class BrValuesTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    NET_SETUP({.nodes = 2, .branches = 2});
    NET_BRANCH(1, {.from = 1, .to = 2, .R = 1.0, .E = 1.0, .source = true});
    // The log is global and would otherwise carry instants over from an earlier test.
    ACSRC_INSTANTS.clear();
  }
};

// History 3 now and 1 in the previous step, fraction 0.25: extrapolated
// 3.5, interpolated 1.5.
TEST_F(BrValuesTest, HistoryRules) {
  // The step's change is 3 - 1 = 2, so beyond the end 3 + 0.25 * 2 = 3.5 and inside 1 + 0.25 * 2 =
  // 1.5. The first two rows also set defined, atinstant and interp, which shows that the step
  // start overrides them.
  const struct {
    const char* what;
    bool atstepstart, changed, defined, atinstant, interp;
    double want;
  } cases[] = {
      {"step start, switch changed", true, true, true, true, true, 3.0},
      {"step start, unchanged", true, false, true, true, true, 1.0},
      {"step start, ordinary branch", true, false, false, false, false, 1.0},
      {"ordinary branch at an instant", false, false, false, true, true, 3.0},
      {"ordinary branch beyond the step", false, true, false, false, true, 3.0},
      {"model branch, step of DELT", false, false, true, false, false, 3.0},
      {"model branch, beyond the step end", false, false, true, false, true, 3.5},
      {"model branch, inside the step", false, false, true, true, true, 1.5},
      {"model branch, re-solution at the step start", false, false, true, true, false, 1.0},
  };
  for (const auto& c : cases) {
    CCBR(1, 1) = 3.0;
    CCBRD(1, 1) = 1.0;
    NETIW01(1) = LVAL(c.changed);
    DEFRDBR(1, 1) = LVAL(c.defined);
    EXPECT_EQ(BRHISTORY(1, 1, c.atinstant, c.interp, c.atstepstart, 0.25), c.want) << c.what;
  }
}

// Source 3 now (EBR) and 1 at the start of the step (EBRD), fraction 0.25; a
// type-101 source is evaluated afresh at TPREV + DELT (the fixture gives
// 10 sin(1000 t)).
TEST_F(BrValuesTest, SourceRules) {
  MakeAcSource(5, 3, 1, 1, 10.0, 1000.0);
  DELT = 1e-4;
  TPREV = 0.02;
  // The angle is 1000 * 0.0201 = 20.1 rad, giving about 9.49, well apart from the 1, 1.5, 3 and
  // 3.5 of the other rules.
  const double fresh = 10.0 * std::sin(1000.0 * (0.02 + 1e-4));
  // A type-101 source is evaluated only with extrapolate and evaluate both set, away from an
  // instant and the step start. Without evaluate it stays at 3; without extrapolate it follows the
  // ordinary rule to 3.5.
  const struct {
    const char* what;
    bool type101, extrapolate, evaluate, atstepstart, changed, atinstant, interp;
    double want;
    bool evaluated;
  } cases[] = {
      {"step start, changed", true, true, true, true, true, false, false, 3.0, false},
      {"step start, unchanged", true, true, true, true, false, false, false, 1.0, false},
      {"instant, interpolated", false, true, true, false, false, true, true, 1.5, false},
      {"instant, not interpolating", false, true, true, false, false, true, false, 1.0, false},
      {"instant, type 101", true, true, true, false, false, true, true, 1.0, false},
      {"type 101 evaluated afresh", true, true, true, false, false, false, true, fresh, true},
      {"type 101 without evaluation", true, true, false, false, false, false, true, 3.0, false},
      {"type 101, not extrapolating", true, false, true, false, false, false, true, 3.5, false},
      {"beyond the step end", false, true, true, false, false, false, true, 3.5, false},
      {"step of DELT", false, true, true, false, false, false, false, 3.0, false},
  };
  for (const auto& c : cases) {
    // Set again for each case because a fresh evaluation overwrites EBR, and the next row expects
    // 3.
    EBR(1, 1) = 3.0;
    EBRD(1, 1) = 1.0;
    NETIW01(1) = LVAL(c.changed);
    EXTRAPOLATE(1) = LVAL(c.extrapolate);
    ACSRC_INSTANTS.clear();
    // ACSRC_VALUE finds its header here; 5 is the index given to MakeAcSource above.
    LASTTHISBR = 5;
    EXPECT_DOUBLE_EQ(BRSOURCE(1, 1, c.atinstant, c.type101, c.interp, c.evaluate,
                              c.atstepstart, 0.25),
                     c.want)
        << c.what;
    // The count catches an evaluation that the returned value alone would not reveal, as where the
    // start value 1 is wanted.
    EXPECT_EQ(ACSRC_INSTANTS.size(), c.evaluated ? 1u : 0u) << c.what;
  }
}

TEST_F(BrValuesTest, BranchVoltageCurrentAndHistoryCorrection) {
  NET_BRANCH(1, {.from = 0, .to = 2, .R = 4.0});
  VNODE(1, 1) = 5.0;
  VNODE(2, 1) = 2.0;
  // Node voltages only, 5 - 2; the source E = 1 of the branch does not enter.
  EXPECT_EQ(BRVOLT(1, 1), 3.0);
  EXPECT_EQ(BRVOLT(1, 2), -2.0);  // from ground
  CBR(2, 1) = 0.75;
  EXPECT_EQ(GETCBR(1, 2), 0.75);
  CCBR(1, 1) = 1.0;
  // Takes conductance times branch voltage off the history: 1 - 1 * 3 = -2.
  CORR_BRHIST(1, 1);
  EXPECT_EQ(CCBR(1, 1), 1.0 - 1.0 * 3.0);
}

}  // namespace
}  // namespace kavro::test
