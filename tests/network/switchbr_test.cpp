// The in-step switching: which switches are due at the instant, and what
// each kind becomes: plain switches, power-electronic valves, arresters and
// user-defined switches, with their per-step switching bounds.
#include <string>

#include "net_test.h"
#include "support/valve_fixture.h"

namespace kavro::test {
namespace {

class SwitchbrTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    NET_SETUP({.nodes = 4, .branches = 6, .delt = 1.0E-4, .storage = 80});
    // Four switches: 1-2, 3-0, 2-4 and 4-0.
    NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
    NET_BRANCH(1, {.from = 3, .to = 0, .sw = true});
    NET_BRANCH(1, {.from = 2, .to = 4, .sw = true});
    NET_BRANCH(1, {.from = 4, .to = 0, .sw = true});
    for (int32_t b = 1; b <= 4; ++b) SWBR_SETUP(1, b, 0.01, 1.0E6, 0.0, 0.0, "TEST");
    Options(true, false);
    TPREV = 0.0123;
    MXINV(1) = 5;
  }
  // Switch b found an event at fraction x in this pass.
  static void Due(int32_t b, double x) {
    NETIW12(b) = LTRUE;
    SWBRDAT1(b, 1) = x;
  }
  static void Switch(double fevent) {
    SOLCTX ctx = Ctx(1);
    SWITCHBR(ctx, fevent);
  }
  // A valve on switch b with its header laid out as the k-th valve.
  static FixtureValve Valve(int32_t b, int32_t k, int32_t type, double ron) {
    FixtureValve v = VALVE_AT(1, b, k);
    v.type = type;
    v.ron = ron;
    v.ihold = 0.05;
    v.vf = 0.7;
    FIRSTSTEP = LTRUE;
    VALVE_STEP(v);
    return v;
  }
};

TEST_F(SwitchbrTest, OnlyTheDueSwitchesChange) {
  for (int32_t b = 1; b <= 3; ++b) SWBR_ON(1, b, -13, 0.0);
  MXINV(1) = 5;
  Due(1, 0.3);
  Due(2, 0.30005);
  Due(3, 0.5);  // beyond the instant
  NETIW12(4) = LFALSE;
  SWBRDAT1(4, 1) = 0.1;  // not watched
  Switch(0.30005);
  EXPECT_EQ(OPENBR(1, 1), LTRUE);
  EXPECT_EQ(OPENBR(2, 1), LTRUE);
  EXPECT_EQ(OPENBR(3, 1), LFALSE);
  EXPECT_EQ(SWBRDAT1(1, 1), 0.3);  // a due switch keeps its fraction
  EXPECT_EQ(SWBRDAT1(2, 1), 0.30005);
  EXPECT_EQ(SWBRDAT1(3, 1), 1.5);
  EXPECT_EQ(SWBRDAT1(4, 1), 1.5);
  EXPECT_EQ(MXINV(1), 1);
}

TEST_F(SwitchbrTest, BreakerAtItsCurrentZero) {
  SWBR_ON(1, 2, -13, 0.0);
  MXINV(1) = 5;
  Due(2, 0.4);
  Switch(0.4);
  EXPECT_EQ(OPENBR(2, 1), LTRUE);
  EXPECT_EQ(IORV(2, 1), 6);
  EXPECT_EQ(ISWFORCE(2, 1), 0.0);
  EXPECT_EQ(GEQ(2, 1), 1.0E-6);
  EXPECT_EQ(IDEALBR(2, 1), LFALSE);
  EXPECT_EQ(MXINV(1), 3);  // the switch's node; the other end is ground
  // A timed closing of an open switch: closed, then no longer watched.
  Due(2, 0.2);
  Switch(0.2);
  EXPECT_EQ(OPENBR(2, 1), LFALSE);
  EXPECT_EQ(GEQ(2, 1), 100.0);
  EXPECT_EQ(IORV(2, 1), 6);
}

TEST_F(SwitchbrTest, ValvesTurningOnAndOff) {
  const struct {
    const char* what;
    int32_t type;
    int32_t code_off;  // the event code after turning off
  } cases[] = {{"diode", 0, 3}, {"thyristor", 1, 6}, {"IGBT", 3, 6}};
  for (const auto& c : cases) {
    const FixtureValve v = Valve(3, 1, c.type, 0.01);
    NETIW14(3) = 10;
    TPREV = 0.0105;
    Due(3, 0.5);
    Switch(0.5);
    EXPECT_EQ(OPENBR(3, 1), LFALSE) << c.what;
    EXPECT_EQ(VALVE_ON_TIME(v), 0.0105) << c.what;
    EXPECT_EQ(IORV(3, 1), -13) << c.what;
    EXPECT_EQ(ISWFORCE(3, 1), 0.05) << c.what;
    EXPECT_EQ(GEQ(3, 1), 100.0) << c.what;
    TPREV = 0.0172;
    Due(3, 0.5);
    Switch(0.5);
    EXPECT_EQ(OPENBR(3, 1), LTRUE) << c.what;
    EXPECT_EQ(VALVE_OFF_TIME(v), 0.0172) << c.what;
    EXPECT_EQ(VALVE_ON_TIME(v), 0.0105) << c.what;
    EXPECT_EQ(IORV(3, 1), c.code_off) << c.what;
    EXPECT_EQ(ISWFORCE(3, 1), 0.7) << c.what;
    EXPECT_EQ(GEQ(3, 1), 1.0E-6) << c.what;
  }
}

TEST_F(SwitchbrTest, IdealOnStateBecomesAnIdealBranch) {
  const FixtureValve v = Valve(1, 0, 0, 0.0);
  EXPECT_EQ(GSWON(1, 1), 0.0);
  EXPECT_EQ(IDEALSS(1), LTRUE);
  NETIW14(1) = 10;
  Due(1, 0.5);
  Switch(0.5);
  EXPECT_EQ(IDEALBR(1, 1), LTRUE);
  EXPECT_EQ(GEQ(1, 1), 0.0);
  Due(1, 0.5);
  Switch(0.5);
  EXPECT_EQ(IDEALBR(1, 1), LFALSE);
  EXPECT_EQ(GEQ(1, 1), 1.0E-6);
  (void)v;
}

TEST_F(SwitchbrTest, ValveInterpolatedTenTimesAStep) {
  Valve(3, 1, 0, 0.01);
  NETIW14(3) = 10;
  for (int n = 1; n <= 10; ++n) {
    const bool was_open = LTEST(OPENBR(3, 1));
    Due(3, 0.5);
    Switch(0.5);
    EXPECT_EQ(LTEST(OPENBR(3, 1)), !was_open) << n;  // the tenth still switches
    EXPECT_EQ(NETIW12(3), LVAL(n < 10)) << n;
  }
  EXPECT_EQ(NETIW12(3), LFALSE);
  EXPECT_EQ(Console(), " PESwitch: Reached 10 (max) interp./step. 3\n");
}

class ArresterSwitchTest : public SwitchbrTest {
 protected:
  void SetUp() override {
    SwitchbrTest::SetUp();
    // Three segments: 0 below 10 V, 1 to 20 V, 2 above, with series
    // voltages 0, 5 and 15 V; on switch 2 (node 3 to ground).
    NET_ARRESTER(1, 2, 0, 1,
                 {.g = {1e-6, 1.0, 100.0}, .e = {0.0, 5.0, 15.0}, .v = {0.0, 10.0, 20.0, 1e9}});
    NETIW14(2) = 0;
    VNODE(3, 1) = 15.0;
  }
  static void Move(int32_t direction) {
    Due(2, 0.5);
    SWBRDAT2(2, 1) = direction;
    Switch(0.5);
  }
};

TEST_F(ArresterSwitchTest, SegmentChanges) {
  Move(1);
  EXPECT_EQ(ISWFORCE(2, 1), 1.0);
  EXPECT_EQ(GSWON(2, 1), 1.0);
  EXPECT_EQ(GEQ(2, 1), 1.0);
  EXPECT_EQ(EBR(2, 1), -5.0);
  EXPECT_EQ(EBRD(2, 1), -5.0);
  EXPECT_EQ(SOURCE(2, 1), LTRUE);
  EXPECT_EQ(IORV(2, 1), 5);
  EXPECT_EQ(OPENBR(2, 1), LFALSE);
  EXPECT_EQ(MXINV(1), 3);
  // On the negative side the series voltage takes the opposite sign.
  ISWFORCE(2, 1) = 0.0;
  VNODE(3, 1) = -15.0;
  Move(-1);
  EXPECT_EQ(ISWFORCE(2, 1), -1.0);
  EXPECT_EQ(EBR(2, 1), 5.0);
  // Back to segment 0: no series voltage.
  Move(1);
  EXPECT_EQ(ISWFORCE(2, 1), 0.0);
  EXPECT_EQ(GEQ(2, 1), 1e-6);
  EXPECT_EQ(SOURCE(2, 1), LFALSE);
  // A change beyond the last segment keeps the last one.
  ISWFORCE(2, 1) = 2.0;
  VNODE(3, 1) = 25.0;
  Move(1);
  EXPECT_EQ(ISWFORCE(2, 1), 2.0);
  EXPECT_EQ(GEQ(2, 1), 100.0);
  EXPECT_EQ(EBR(2, 1), -15.0);
}

TEST_F(ArresterSwitchTest, RepeatAndExcessSwitching) {
  // Down, up, down, up, ...: the fifth reversal is reported, the tenth
  // ends the arrester's interpolation for the step.
  int32_t direction = -1;
  for (int n = 1; n <= 10; ++n) {
    ISWFORCE(2, 1) = direction < 0 ? 1.0 : 0.0;
    Move(direction);
    EXPECT_EQ(NETIW12(2), LVAL(n < 10)) << n;
    direction = -direction;
  }
  EXPECT_EQ(Console(),
            " Arrester: Repeat Switching: 1 2 0.123E-01\n"
            " Arrester: Excess Switching: 1 2 0.123E-01\n");
  // Two changes in the same direction start the count again.
  ClearConsole();
  NETIW14(2) = 0;
  const int32_t pattern[] = {-1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1};
  for (int32_t d : pattern) {
    ISWFORCE(2, 1) = 1.0;
    Move(d);
  }
  EXPECT_EQ(NETIW12(2), LTRUE);
  EXPECT_EQ(Console(), "");
}

TEST_F(SwitchbrTest, UserDefinedSwitch) {
  // Record at RTCI 1, tables at RTCF 1: breakpoints 0, 1, 5, 10 A and the
  // segment inductances 1, 2, 4 mH; companion switch 4 with 0.01 S.
  const int32_t k = 1, t = 1, n = 3;
  RTCI(k) = t;
  RTCI(k + 1) = n;
  RTCI(k + 4) = 4;
  const double tables[] = {0.0, 1.0, 5.0, 10.0, 1e-3, 2e-3, 4e-3};
  for (int32_t i = 0; i < 7; ++i) RTCF(t + i) = tables[i];
  THISBR(3, 1) = -k;
  IORV(3, 1) = 15;
  GEQ(4, 1) = 0.01;
  NSTEP = 123;
  TPREV = (NSTEP - 1 + 0.5) * DELT;  // the solution stands at half the step
  RTCI(k + 2) = 1;
  RTCI(k + 3) = 1;
  NETIW14(3) = 0;
  Due(3, 0.2);
  Switch(0.2);
  EXPECT_EQ(RTCI(k + 2), 2);
  EXPECT_DOUBLE_EQ(GEQ(3, 1), 0.5 * DELT / 4e-3 - 0.01);
  EXPECT_DOUBLE_EQ(RTCF(t + 3 * n + 1), 123.5);
  EXPECT_EQ(IORV(3, 1), 15);
  EXPECT_EQ(MXINV(1), 2);
  // Down to segment 0: no conductance.
  RTCI(k + 2) = 1;
  RTCI(k + 3) = -1;
  Due(3, 0.2);
  Switch(0.2);
  EXPECT_EQ(RTCI(k + 2), 0);
  EXPECT_EQ(GEQ(3, 1), 0.0);
}

}  // namespace
}  // namespace kavro::test
