// The right-hand side at the instants of the solution loop: line
// injections, model-defined histories, series sources and Norton currents,
// each at the step start, inside the step or beyond its end.
#include <cmath>

#include "acsrc_fixture.h"
#include "net_test.h"

namespace kavro::test {
namespace {

class FormRhsTest : public NetTest {
 protected:
  // Branch 1 a model-defined branch 1 -> 2 (history 3 now, 1 before),
  // branch 2 a 0.5 ohm source 0 -> 3 (3 V now, 1 V at the step start),
  // branch 3 a model-defined branch with both ends at ground, a Norton bus
  // at node 2 (3 A now, 1 A before), line injections 3 (1 before) and a
  // nodal history of 0.5 everywhere.
  void SetUp() override {
    NetTest::SetUp();
    NET_SETUP({.nodes = 3, .branches = 3});
    NET_BRANCH(1, {.from = 1, .to = 2, .R = 1.0, .defined = true});
    NET_BRANCH(1, {.from = 0, .to = 3, .R = 0.5, .E = 3.0, .source = true});
    NET_BRANCH(1, {.from = 0, .to = 0, .R = 1.0, .defined = true});
    CCBR(1, 1) = 3.0;
    CCBRD(1, 1) = 1.0;
    CCBR(3, 1) = 100.0;
    EBRD(2, 1) = 1.0;
    NNORTON(1) = 1;
    NORTBUS(1, 1) = 2;
    GINJ(2, 1) = 3.0;
    NETXW07(2, 1) = 1.0;
    for (int32_t j = 1; j <= 3; ++j) {
      TLINJ(j, 1) = 3.0;
      NETXW05(j, 1) = 1.0;
      NODECUR(j, 1) = 0.5;
    }
  }
};

TEST_F(FormRhsTest, TermsAtEachInstant) {
  const struct {
    const char* what;
    bool atstepstart, atinstant, interp, extrapolate, changed;
    double rhs[3];
  } cases[] = {
      {"a step of DELT", false, false, false, true, false, {0.0, 9.0, 9.0}},
      {"beyond the step end", false, false, true, true, false, {-0.5, 10.0, 10.0}},
      {"beyond the step end, not extrapolating", false, false, true, false, false,
       {-0.5, 9.5, 10.0}},
      {"inside the step", false, true, true, true, false, {-0.5, 4.0, 4.0}},
      {"inside the step, not extrapolating", false, true, true, false, false, {-0.5, 3.5, 4.0}},
      {"re-solution without interpolation", false, true, false, true, false, {0.0, 3.0, 3.0}},
      {"the step start", true, true, true, true, false, {-0.5, 2.5, 2.5}},
      {"the step start after changes", true, true, true, true, true, {-2.5, 6.5, 6.5}},
  };
  for (const auto& c : cases) {
    EXTRAPOLATE(1) = LVAL(c.extrapolate);
    NETIW01(1) = NETIW01(2) = LVAL(c.changed);
    NETIW07(2) = LVAL(c.changed);
    SOLCTX ctx = Ctx(1);
    FORM_RHS(ctx, 0.25, c.interp, c.atinstant, c.atstepstart);
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(NETRW03(j), c.rhs[j - 1]) << c.what << " node " << j;
  }
  // With no fraction covered the present values are taken as they are.
  SOLCTX ctx = Ctx(1);
  FORM_RHS(ctx, 0.0, true, false, false);
  EXPECT_EQ(NETRW03(3), 2.5 + 3.0 * 2.0);
}

TEST_F(FormRhsTest, SourceEvaluatedAtItsSolutionInstant) {
  MakeAcSource(4, 2, 1, 2, 100.0, 314.0);
  DELT = 1e-4;
  TPREV = 0.0105;
  ACSRC_INSTANTS.clear();
  SOLCTX ctx = Ctx(1);
  FORM_RHS(ctx, 0.3, true, false, false);
  ASSERT_EQ(ACSRC_INSTANTS.size(), 1u);
  EXPECT_EQ(ACSRC_INSTANTS[0], 0.0105 + 1e-4);
  EXPECT_NEAR(NETRW03(3), 3.0 + 2.0 * 0.3 - 0.5 + 2.0 * 100.0 * std::sin(314.0 * (0.0105 + 1e-4)), 1e-12);
  // Inside the step it keeps the value of the step start.
  FORM_RHS(ctx, 0.3, true, true, false);
  EXPECT_EQ(ACSRC_INSTANTS.size(), 1u);
  EXPECT_EQ(NETRW03(3), 1.0 + 2.0 * 0.3 - 0.5 + 2.0 * 1.0);
}

}  // namespace
}  // namespace kavro::test
