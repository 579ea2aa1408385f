// The switch services and the model-set branches: the branch fields they
// write, the rows they mark for refactoring, their messages, and the
// harmonic-solution entries of the model-set branches.
#include <string>

#include "net_test.h"

namespace kavro::test {
namespace {

// Checks SWBR_SETUP, SWBR_ON, SWBR_OFF, LOWER_MXINV, SETBR_R, SETBR_RC and HARM_APPEND by calling
// them directly and reading back the engine arrays, without solving a time step. Each test starts
// from the small network that Build lays out, with MXINV one past the last of the 6 rows, so a
// lower value shows which row a service marked. The services act on shared engine state, so tests
// that reuse a branch put back the fields they are about to check.
class SwbrTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    Build();
  }
  // Four branches: switches 4-6 with a source, 0-3 and 0-0, the resistor 2-5.
  static void Build() {
    NET_SETUP({.nodes = 6, .branches = 6});
    NET_BRANCH(1, {.from = 4, .to = 6, .R = 1.0, .E = 7.0, .source = true, .sw = true});
    NET_BRANCH(1, {.from = 0, .to = 3, .R = 1.0, .sw = true});
    NET_BRANCH(1, {.from = 2, .to = 5, .R = 1.0});
    NET_BRANCH(1, {.from = 0, .to = 0, .R = 1.0, .sw = true});
    MXINV(1) = 7;
  }
  // Gives -1 when SWBR_SETUP returns normally and 0 when it ends the run.
  static int Setup(int32_t b, double ron, double roff, double von = 0.0, double voff = 0.0) {
    return ExitStatus([&] { SWBR_SETUP(1, b, ron, roff, von, voff, "BREAKER"); });
  }
};

TEST_F(SwbrTest, SetupLeavesTheSwitchOpenAndUnwatched) {
  SWBR_ON(1, 1, 13, -2.0);  // whatever state the branch had
  // SWBR_ON may have lowered MXINV too, so it is raised again to let the 4 below come from the
  // setup alone.
  MXINV(1) = 7;
  ASSERT_EQ(Setup(1, 0.01, 1.0E6, 3.0, 2.0), -1);
  EXPECT_EQ(GSWOFF(1, 1), 1.0E-6);
  EXPECT_EQ(GSWON(1, 1), 100.0);
  EXPECT_EQ(GEQ(1, 1), 1.0E-6);
  // Both voltages are stored negated: the closed-state 3.0 waits in SWBRDAT2, while the open-state
  // 2.0 is already in force in EBR.
  EXPECT_EQ(SWBRDAT2(1, 1), -3.0);
  EXPECT_EQ(NETRW01(1, 1), -2.0);
  EXPECT_EQ(EBR(1, 1), -2.0);
  EXPECT_EQ(EBRD(1, 1), -2.0);
  EXPECT_EQ(SOURCE(1, 1), LTRUE);
  // Switching instants are fractions of a step, so 1.5 lies beyond its end and means no event.
  EXPECT_EQ(SWBRDAT1(1, 1), 1.5);
  EXPECT_EQ(OPENBR(1, 1), LTRUE);
  EXPECT_EQ(IDEALBR(1, 1), LFALSE);
  EXPECT_EQ(IORV(1, 1), 6);
  EXPECT_EQ(ISWFORCE(1, 1), 0.0);
  EXPECT_EQ(MXINV(1), 4);
  EXPECT_EQ(IDEALSS(1), LFALSE);
}

TEST_F(SwbrTest, OnResistanceBelowTheIdealLimitClosesAsAnIdealBranch) {
  // The limit is 1 / SHORT_CIRCUIT = 1e-8 ohm by default.
  const struct {
    double ron;
    bool ideal;
  } cases[] = {{0.0, true}, {-5.0E-9, true}, {9.0E-9, true}, {1.0E-8, false}, {-1.0, false}};
  for (const auto& c : cases) {
    // Cleared so that a true left by an earlier ideal case cannot pass for this one.
    IDEALSS(1) = LFALSE;
    ASSERT_EQ(Setup(1, c.ron, 1.0E6), -1) << c.ron;
    EXPECT_EQ(IDEALSS(1), LVAL(c.ideal)) << c.ron;
    // The magnitude decides and the limit itself is not ideal: -5e-9 is ideal, but 1e-8 gives 1e8
    // S and -1.0 gives -1 S. An ideal switch stores 0, and IDEALBR is true only while it is
    // closed.
    EXPECT_EQ(GSWON(1, 1), c.ideal ? 0.0 : 1.0 / c.ron) << c.ron;
    SWBR_ON(1, 1, 6, 0.0);
    EXPECT_EQ(IDEALBR(1, 1), LVAL(c.ideal)) << c.ron;
    SWBR_OFF(1, 1, 6, 0.0);
    EXPECT_EQ(IDEALBR(1, 1), LFALSE) << c.ron;
  }
}

// The first two cases separate the resistance checks: equal values fail the comparison, while 5e-9
// exceeds its ON resistance of 1e-9 but is under the 1e-8 limit.
TEST_F(SwbrTest, SetupChecks) {
  const struct {
    int32_t s, b;
    double ron, roff;
    const char* text;
  } cases[] = {
      {1, 1, 5.0, 5.0, " OFF resistance of switch must be larger than ON res.\n"},
      {1, 1, 1.0E-9, 5.0E-9, " OFF resistance of switch must be >  0.1E-07\n"},
      {1, 3, 0.1, 1.0E6, "Branch#    3 does not have a switch attribute.\n"
                         "FROM and TO Nodes:     2     5\n"},
      {1, 0, 0.1, 1.0E6, " Zero Branch Number\n"},
      {1, 9, 0.1, 1.0E6, "Current Branch# (    9 ) > max Br#    4 in SS  1\n"},
      {2, 1, 0.1, 1.0E6, "Current SS# (  2 ) is greater than max SS#   1\n"},
      {0, 1, 0.1, 1.0E6, " Zero Subsystem Number\n"},
  };
  for (const auto& c : cases) {
    ENGINE_RESET();  // an abnormal end releases the storage
    Build();
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { SWBR_SETUP(c.s, c.b, c.ron, c.roff, 0.0, 0.0, "BREAKER"); }), 0)
        << c.text;
    EXPECT_EQ(Console().substr(0, std::string(c.text).size()), c.text) << Console();
    EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by BREAKER"),
              std::string::npos);
  }
}

TEST_F(SwbrTest, ClosingAndOpeningSetTheStateAndTheNextEvent) {
  ASSERT_EQ(Setup(1, 0.5, 1.0E6, 3.0, 1.0E-20), -1);
  EXPECT_EQ(SOURCE(1, 1), LFALSE);  // an open-state source of 1e-20 is none
  // The setup has already lowered MXINV to 4; raising it lets the check after SWBR_ON see that
  // call's own marking.
  MXINV(1) = 7;
  SWBR_ON(1, 1, 13, -2.5);
  EXPECT_EQ(OPENBR(1, 1), LFALSE);
  EXPECT_EQ(GEQ(1, 1), 2.0);
  EXPECT_EQ(EBR(1, 1), -3.0);
  EXPECT_EQ(EBRD(1, 1), -3.0);
  EXPECT_EQ(SOURCE(1, 1), LTRUE);
  EXPECT_EQ(IORV(1, 1), 13);
  EXPECT_EQ(ISWFORCE(1, 1), -2.5);
  EXPECT_EQ(MXINV(1), 4);
  SWBR_OFF(1, 1, -13, 4.0);
  EXPECT_EQ(OPENBR(1, 1), LTRUE);
  EXPECT_EQ(GEQ(1, 1), 1.0E-6);
  // The tiny voltage is still stored in EBR; only the SOURCE flag treats it as absent.
  EXPECT_EQ(EBR(1, 1), -1.0E-20);
  EXPECT_EQ(SOURCE(1, 1), LFALSE);
  EXPECT_EQ(IORV(1, 1), -13);
  EXPECT_EQ(ISWFORCE(1, 1), 4.0);
}

TEST_F(SwbrTest, LowestRowToRefactor) {
  const struct {
    int32_t b;  // switch whose lower node is taken
    int32_t want;
  } cases[] = {{1, 4}, {2, 3}, {4, 0}};
  // Ground has no row, so branch 2 from 0 to 3 gives 3, not 0. Only a branch with both ends at
  // ground gives 0.
  for (const auto& c : cases) {
    MXINV(1) = 7;
    ASSERT_EQ(Setup(c.b, 0.5, 1.0E6), -1);
    EXPECT_EQ(MXINV(1), c.want) << c.b;
  }
  MXINV(1) = 5;
  // A node of 0 is ignored and MXINV only moves down: 6 leaves the 5 standing, 2 replaces it.
  LOWER_MXINV(1, 0, 6);
  EXPECT_EQ(MXINV(1), 5);
  LOWER_MXINV(1, 0, 2);
  EXPECT_EQ(MXINV(1), 2);
}

TEST_F(SwbrTest, SeriesRCBranchSetOnTheFirstStep) {
  DELT = 50e-6;
  const struct {
    double r, c;
    double g;
    bool capacitive, defined;
  } cases[] = {
      {2.0, 10.0, 1.0 / (2.0 + 2.5), true, false},  // Rc = DELT/(2C) = 2.5 ohm
      {2.0, 0.0, 0.5, false, false},
      {0.0, 10.0, 0.0, false, true},
  };
  for (const auto& c : cases) {
    // Every case reuses branch 3, so flags set by the case before must be cleared first.
    CAPACITR(3, 1) = LFALSE;
    DEFRDBR(3, 1) = LFALSE;
    NHARM = 0;
    FIRSTSTEP = LTRUE;
    SETBR_RC(1, 3, c.r, c.c);
    EXPECT_DOUBLE_EQ(GEQ(3, 1), c.g) << c.r << ' ' << c.c;
    EXPECT_EQ(CAPACITR(3, 1), LVAL(c.capacitive));
    EXPECT_EQ(DEFRDBR(3, 1), LVAL(c.defined));
    if (!c.defined) {
      EXPECT_DOUBLE_EQ(GEQD(3, 1), c.g);
      EXPECT_DOUBLE_EQ(GSWON(3, 1), c.g);
      EXPECT_DOUBLE_EQ(GSWOFF(3, 1), c.g);
      EXPECT_EQ(RESISTOR(3, 1), LTRUE);
      EXPECT_EQ(INDUCTOR(3, 1), LFALSE);
      EXPECT_EQ(BRANCH_R(3, 1), c.r);
    }
    if (c.capacitive) {
      // With Rc = 2.5 ohm, G2C is 1/2.5 = 0.4, RCG is Rc/(R + Rc) = 2.5/4.5, and RSL is that ratio
      // times R. The capacitance is passed in microfarads and stored in farads.
      EXPECT_DOUBLE_EQ(G2C(3, 1), 0.4);
      EXPECT_DOUBLE_EQ(RCG(3, 1), 2.5 / 4.5);
      EXPECT_DOUBLE_EQ(RSL(3, 1), 2.5 / 4.5 * 2.0);
      EXPECT_DOUBLE_EQ(BRANCH_C(3, 1), 10.0E-6);
    }
    ASSERT_EQ(NHARM, 1);
    EXPECT_EQ(HARMTYPE(1), 9);
    EXPECT_EQ(HARMINT2(1), 3);
    EXPECT_EQ(HARMINT3(1), 0);
    EXPECT_EQ(HARMINT8(1), 1);
  }
  // After the first step nothing changes and nothing is listed.
  FIRSTSTEP = LFALSE;
  // A marker value: had the call recomputed the branch, 1/4.5 would replace it.
  GEQ(3, 1) = 9.0;
  SETBR_RC(1, 3, 2.0, 10.0);
  EXPECT_EQ(GEQ(3, 1), 9.0);
  EXPECT_EQ(NHARM, 1);
}

TEST_F(SwbrTest, ModelResistanceOnEveryCallListedOnTheFirstStepOnly) {
  FIRSTSTEP = LTRUE;
  SETBR_R(1, 3, 4.0);
  EXPECT_EQ(GEQ(3, 1), 0.25);
  // BRANCH_R keeps the 1 ohm given in Build; only the conductance follows the model.
  EXPECT_EQ(BRANCH_R(3, 1), 1.0);
  EXPECT_EQ(RESISTOR(3, 1), LTRUE);
  EXPECT_EQ(DEFRDBR(3, 1), LTRUE);
  EXPECT_EQ(NHARM, 1);
  FIRSTSTEP = LFALSE;
  // The last pass, step 19, is odd and sets 8 ohm, hence the 0.125 S below.
  for (int step = 0; step < 20; ++step) SETBR_R(1, 3, step % 2 == 0 ? -1.0 : 8.0);
  EXPECT_EQ(GEQ(3, 1), 0.125);
  EXPECT_EQ(NHARM, 1);
}

TEST_F(SwbrTest, HarmonicListStopsAtItsLength) {
  FIRSTSTEP = LTRUE;
  // Leaves room for one entry, so the first call fills the list without a message.
  NHARM = HARMMAX - 1;
  SETBR_R(1, 3, 4.0);
  EXPECT_EQ(NHARM, HARMMAX);
  EXPECT_EQ(HARMINT2(HARMMAX), 3);
  EXPECT_EQ(Console(), "");
  SETBR_R(1, 3, 4.0);
  SETBR_RC(1, 3, 4.0, 1.0);
  EXPECT_EQ(NHARM, HARMMAX);
  // Two entries were dropped, yet the warning is printed once.
  EXPECT_EQ(Console(),
            " WARNING: The harmonic-solution list is full ( 10000  entries);\n"
            " further entries are dropped\n");
  // On a full list the append returns 0.
  EXPECT_EQ(HARM_APPEND(1, {2, 0, 0, 0, 0, 0, 1}, {0.5}), 0);
}

}  // namespace
}  // namespace kavro::test
