// Taking a subsystem to its solution point (INCALCVI) and closing its step
// (FINISHUP, DSMDYN's save of the nodal history vector, SETSSFLAGS).
#include <string>

#include "acsrc_fixture.h"
#include "net_test.h"

namespace kavro::test {
namespace {

class BookkeepingTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    NET_SETUP({.nodes = 3, .branches = 4});
    // An R-L-C branch 1-2 with a source, an R-L branch 2-0 and a resistor.
    NET_BRANCH(1, {.from = 1, .to = 2, .R = 1.0, .L = 0.01, .C = 50.0, .E = 0.0, .source = true});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 3.0, .L = 0.02});
    NET_BRANCH(1, {.from = 3, .to = 0, .R = 2.0});
    for (int32_t b = 1; b <= 3; ++b) {
      CBR(b, 1) = 1.0 * b;
      CCBR(b, 1) = 4.0 * b;
      CCBRD(b, 1) = 2.0 * b;
      CCL(b, 1) = 6.0;
      CCLD(b, 1) = 2.0;
      CCC(b, 1) = 5.0;
      CCCD(b, 1) = 1.0;
      V12L(b, 1) = 0.5;
      V20L(b, 1) = 0.25;
    }
    EBR(1, 1) = 3.0;
    EBRD(1, 1) = 1.0;
    for (int32_t j = 1; j <= 3; ++j) {
      VNODE(j, 1) = 1.0;
      VSOL(j) = 3.0 + j;
      NODECUR(j, 1) = 8.0;
      NETRW04(j, 1) = 2.0;
    }
    DETECT_CHATTER(1) = LFALSE;
  }
  static void Take(double fstep, bool interp, bool atinstant) {
    SOLCTX ctx = Ctx(1);
    INCALCVI(ctx, 0.0, fstep, false, interp, false, atinstant);
  }
};

TEST_F(BookkeepingTest, TheNewSolutionItself) {
  Take(1.0, false, false);
  for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(VNODE(j, 1), VSOL(j));
  // Branch 1: v = V1 - V2 + E = 4 - 5 + 3; i = CCBR + GEQ v.
  EXPECT_EQ(CBR(1, 1), 4.0 + GEQ(1, 1) * 2.0);
  EXPECT_EQ(CBR(2, 1), 8.0 + GEQ(2, 1) * 5.0);
  EXPECT_EQ(CBR(3, 1), 12.0 + GEQ(3, 1) * 6.0);
  // The internal voltages of the R-L-C branch, from the histories that gave
  // the solution.
  EXPECT_DOUBLE_EQ(V12L(1, 1), RLG(1, 1) * 2.0 + 5.0 * RCL(1, 1) - RSC(1, 1) * 6.0);
  EXPECT_DOUBLE_EQ(V20L(1, 1), RCG(1, 1) * 2.0 + RCL(1, 1) * 6.0 - RSL(1, 1) * 5.0);
  // Histories and the nodal vector stay.
  EXPECT_EQ(CCBR(1, 1), 4.0);
  EXPECT_EQ(CCL(1, 1), 6.0);
  EXPECT_EQ(CCC(1, 1), 5.0);
  EXPECT_EQ(NODECUR(1, 1), 8.0);
}

TEST_F(BookkeepingTest, HalfWayInsideTheStep) {
  const double i1 = 4.0 + GEQ(1, 1) * (4.0 - 5.0 + 3.0);
  Take(0.5, true, false);
  EXPECT_EQ(VNODE(1, 1), 2.5);
  EXPECT_EQ(CBR(1, 1), 1.0 + (i1 - 1.0) * 0.5);
  EXPECT_EQ(CCBR(1, 1), 3.0);
  EXPECT_EQ(CCL(1, 1), 4.0);
  EXPECT_EQ(CCC(1, 1), 3.0);
  EXPECT_EQ(NODECUR(2, 1), 5.0);
  const double u = RLG(1, 1) * 2.0 + 5.0 * RCL(1, 1) - RSC(1, 1) * 6.0;
  EXPECT_DOUBLE_EQ(V12L(1, 1), 0.5 + (u - 0.5) * 0.5);
}

TEST_F(BookkeepingTest, ReSolutionAtAnInstantLeavesTheHistories) {
  Take(0.5, true, true);
  EXPECT_EQ(VNODE(1, 1), 2.5);
  EXPECT_EQ(CCBR(1, 1), 4.0);
  EXPECT_EQ(CCL(1, 1), 6.0);
  EXPECT_EQ(CCC(1, 1), 5.0);
  EXPECT_EQ(NODECUR(2, 1), 8.0);
}

TEST_F(BookkeepingTest, WindingCurrentsAtTheSolutionPoint) {
  NTRF = 2;
  NTRFSS(1) = 1;
  TRFSS(2) = -1;  // stored negated: still subsystem 1
  TRFSS(1) = 3;
  NWIND(2) = 2;
  WNDNODE1(1, 2) = 1;
  WNDNODE2(1, 2) = 0;
  WNDNODE1(2, 2) = 3;
  WNDNODE2(2, 2) = 2;
  TRFYNEW(1, 1, 2) = 2.0;
  TRFYNEW(1, 2, 2) = -1.0;
  TRFYNEW(2, 1, 2) = -1.0;
  TRFYNEW(2, 2, 2) = 3.0;
  WNDHIST(1, 2) = 0.5;
  WNDHIST(2, 2) = -0.5;
  Take(1.0, false, false);
  // v = (4, 6 - 5): i = Y v + h.
  EXPECT_EQ(WNDVOLT(1, 2), 2.0 * 4.0 - 1.0 + 0.5);
  EXPECT_EQ(WNDVOLT(2, 2), -4.0 + 3.0 - 0.5);
  SOLCTX ctx = Ctx(1);
  WNDICORE(1, 2) = 0.25;
  FINISHUP(ctx);
  EXPECT_EQ(NETRW02(1, 2), 7.5 + 0.25);
  EXPECT_EQ(WNDHISTOLD(2, 2), -0.5);
  // A third transformer naming the subsystem is one too many.
  TRFSS(1) = 1;
  EXPECT_EQ(ExitStatus([&] { FINISHUP(ctx); }), 0);
  EXPECT_NE(Console().find(" ERROR during solution of transformers!\n"
                           " Transformer Subsystem Numbers are mis-aligned!\n"),
            std::string::npos);
  EXPECT_NE(Console().find("Abnormal termination of KAVRO by FINISHUP"), std::string::npos);
}

TEST_F(BookkeepingTest, EndOfStepCopies) {
  SOLCTX ctx = Ctx(1);
  GEQ(2, 1) = 9.0;
  NETIW01(2) = LTRUE;
  TLINJ(3, 1) = 1.25;
  NNORTON(1) = 1;
  NORTBUS(1, 1) = 2;
  GINJ(2, 1) = 0.5;
  CURINJ(2, 1) = 0.75;
  GINJ(3, 1) = 7.0;  // not a Norton bus
  FINISHUP(ctx);
  EXPECT_EQ(GEQD(2, 1), 9.0);
  EXPECT_EQ(CCBRD(3, 1), 12.0);
  EXPECT_EQ(EBRD(1, 1), 3.0);
  EXPECT_EQ(NETIW01(2), LFALSE);
  EXPECT_EQ(NETXW05(3, 1), 1.25);
  EXPECT_EQ(NETXW07(2, 1), 0.5);
  EXPECT_EQ(NETXW06(2, 1), 0.75);
  EXPECT_EQ(NETXW07(3, 1), 0.0);
  // A type-101 source keeps its start value where the subsystem
  // extrapolates, and follows EBR where it does not.
  MakeAcSource(3, 1, 1, 1, 1.0, 1.0);
  for (bool extrapolate : {true, false}) {
    EXTRAPOLATE(1) = LVAL(extrapolate);
    EBRD(1, 1) = 1.0;
    FINISHUP(ctx);
    EXPECT_EQ(EBRD(1, 1), extrapolate ? 1.0 : 3.0) << extrapolate;
  }
  // The history-vector save of a new step.
  DSMDYN(ctx);
  EXPECT_EQ(NETRW04(2, 1), 8.0);
  EXPECT_EQ(NODECUR(2, 1), 0.0);
}

// The history currents of a new step, added at the from-node and taken from
// the to-node of every inductive and capacitive branch in branch order, and
// the previous values kept.
TEST_F(BookkeepingTest, HistoryInjection) {
  ENGINE_RESET();
  NET_SETUP({.nodes = 3, .branches = 8});
  const NetBranch list[] = {{.from = 1, .to = 2, .L = 0.01},  {.from = 1, .to = 0, .C = 20.0},
                            {.from = 0, .to = 1, .L = 0.02},  {.from = 2, .to = 1, .R = 1.0, .C = 5.0},
                            {.from = 3, .to = 0, .R = 2.0},   {.from = 0, .to = 0, .L = 0.01},
                            {.from = 2, .to = 3, .R = 1.0, .L = 0.03, .C = 50.0},
                            {.from = 3, .to = 2, .L = 0.01, .defined = true}};
  for (const NetBranch& b : list) NET_BRANCH(1, b);
  for (int32_t b = 1; b <= 8; ++b) {
    CBR(b, 1) = 0.3 * b - 1.0;
    V12L(b, 1) = 0.7 / b;
    V20L(b, 1) = -1.1 * b;
    CCL(b, 1) = 0.125 * b;
    CCC(b, 1) = -0.5 * b;
    CCBR(b, 1) = 9.0 + b;
  }
  for (int32_t j = 1; j <= 3; ++j) NODECUR(j, 1) = 1.0 / j;
  double want[4] = {0.0, 0.0, 0.0, 0.0};
  double hist[9] = {};
  for (int32_t b = 1; b <= 7; ++b) {
    if (b == 5) continue;  // a resistor keeps its history current
    double h = 0.0;
    if (LTEST(INDUCTOR(b, 1))) h = (G2L(b, 1) * V12L(b, 1) + CBR(b, 1)) * RLG(b, 1);
    if (LTEST(CAPACITR(b, 1))) h = h + (-G2C(b, 1) * V20L(b, 1) - CBR(b, 1)) * RCG(b, 1);
    hist[b] = h;
    want[IEF(b, 1)] += h;
    want[IET(b, 1)] -= h;
  }
  SOLCTX ctx = Ctx(1);
  HISTINJECT(ctx);
  for (int32_t j = 1; j <= 3; ++j) {
    EXPECT_EQ(NETRW04(j, 1), 1.0 / j);
    EXPECT_EQ(NODECUR(j, 1), want[j]) << j;
  }
  for (int32_t b : {1, 2, 3, 4, 6, 7}) {
    EXPECT_EQ(CCBR(b, 1), hist[b]) << b;
    EXPECT_EQ(CCBRD(b, 1), 9.0 + b) << b;
  }
  EXPECT_EQ(CCBR(5, 1), 14.0);
  EXPECT_EQ(CCBR(8, 1), 17.0);  // model-defined
  EXPECT_EQ(CCLD(1, 1), 0.125);
  EXPECT_EQ(CCCD(2, 1), -1.0);
  EXPECT_EQ(CCC(1, 1), -0.5);  // no capacitance: its history stays
}

TEST_F(BookkeepingTest, SolutionOptionsSwitchOnWithOneOnly) {
  const struct {
    int32_t interp, chatter;
  } cases[] = {{1, 1}, {2, 0}, {0, 1}, {1, -1}};
  for (const auto& c : cases) {
    SETSSFLAGS(1, c.interp, c.chatter);
    EXPECT_EQ(INTERPOLATE(1), LVAL(c.interp == 1));
    EXPECT_EQ(REMOVE_CHATTER(1), LVAL(c.chatter == 1));
  }
}

}  // namespace
}  // namespace kavro::test
