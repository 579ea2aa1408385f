// The solution loop of one step: which solutions a subsystem's step makes
// (traced pass by pass), what starts a re-solution at the step start or a
// chatter half step, and the choice of the instant after each pass.
#include <cmath>
#include <string>
#include <vector>

#include "net_test.h"

namespace kavro::test {
namespace {

// One pass of the loop as the trace sees it: "S" a re-solution at the step
// start, "I" one at an instant inside the step, otherwise the sub-step's
// start and the fraction reached, "h" for a half step, "e" for the end of
// the step, "i" when interpolated.
std::vector<std::string> TRACE;
std::vector<double> INDUCTOR_HISTORY;  // CCBR of branch 3 at each pass

void Record(const SOLCTX& ctx, double fstart, double fstep, bool halfstep) {
  std::string p;
  if (ctx.ATSTEPSTART)
    p = "S";
  else if (ctx.ATINSTANT)
    p = "I";
  else
    p = std::to_string(fstart).substr(0, 3) + "+" + std::to_string(fstep).substr(0, 3);
  if (halfstep) p += "h";
  if (ctx.STEPEND) p += "e";
  if (ctx.INTERP) p += "i";
  TRACE.push_back(p);
  INDUCTOR_HISTORY.push_back(CCBR(3, ctx.ISUB));
}

class NetSolveTest : public NetTest {
 protected:
  // A source behind 1 ohm into node 1, a switch from node 1 to ground, an
  // R-L branch from node 1 to ground, a Norton injection at node 2 (with 1 S
  // to ground), run to step `last`; `models` acts in the dynamics part.
  std::vector<std::string> Run(bool interpolate, bool remove_chatter, int last,
                               const std::function<void()>& models = {}) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 5});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 10.0, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 0, .sw = true});
    NET_BRANCH(1, {.from = 1, .to = 0, .R = 2.0, .L = 0.01});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 1.0});
    Options(interpolate, remove_chatter);
    NETSOLVE_STATE.PASSHOOK = Record;
    for (int step = 0; step <= last; ++step) {
      TRACE.clear();
      INDUCTOR_HISTORY.clear();
      NET_STEP([&] {
        if (LTEST(FIRSTSTEP)) SWBR_SETUP(1, 2, 0.1, 1.0E6, 0.0, 0.0, "TEST");
        CURINJ(2, 1) = 0.5;
        GINJ(2, 1) = 1.0;
        if (models) models();
      });
      EXPECT_DOUBLE_EQ(TPREV, TIME) << step;
    }
    return TRACE;
  }
  using Trace = std::vector<std::string>;
};

TEST_F(NetSolveTest, PassesOfAStep) {
  auto close_at_5 = [] {
    if (NSTEP == 5) SWBR_ON(1, 2, 6, 0.0);
  };
  const struct {
    const char* what;
    bool interpolate, remove_chatter;
    int last;
    std::function<void()> models;
    std::vector<std::string> passes;
  } cases[] = {
      {"a quiet step", true, true, 3, {}, {"0.0+1.0e"}},
      {"the first step", true, true, 0, {}, {"Si", "0.0+0.5hi", "0.5+0.5ei"}},
      {"the first step without chatter removal", true, false, 0, {}, {"Si", "0.0+1.0e"}},
      {"the first step without interpolation", false, true, 0, {}, {"0.0+0.5hi", "0.5+0.5ei"}},
      {"the first step with neither", false, false, 0, {}, {"0.0+1.0e"}},
      {"a switching by a model", true, true, 5, close_at_5, {"Si", "0.0+0.5hi", "0.5+0.5ei"}},
      {"the step after it", true, true, 6, close_at_5, {"0.0+1.0e"}},
      {"a switching without interpolation", false, true, 5, close_at_5,
       {"0.0+0.5hi", "0.5+0.5ei"}},
      {"a Norton conductance 1e-11 off", true, true, 4,
       [] {
         if (NSTEP == 4) CURINJ(2, 1) = 0.5 * (1.0 + 1.0E-11);
       },
       {"0.0+1.0e"}},
      {"a Norton conductance 1e-9 off", true, false, 4,
       [] {
         if (NSTEP == 4) CURINJ(2, 1) = 0.5 * (1.0 + 1.0E-9);
       },
       {"Si", "0.0+1.0e"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.interpolate, c.remove_chatter, c.last, c.models), c.passes) << c.what;
}

TEST_F(NetSolveTest, FactoringsCounted) {
  Run(true, true, 9, [] {
    if (NSTEP == 4) CURINJ(2, 1) = 0.5 * (1.0 + 1.0E-11);
    if (NSTEP == 6) SWBR_ON(1, 2, 6, 0.0);
  });
  EXPECT_EQ(NETXW04(1), 2);  // the first step and the switching
  EXPECT_EQ(NNORTON(1), 1);
  EXPECT_EQ(NORTBUS(1, 1), 2);
}

// The re-solution at the step start uses the histories of the previous
// step; the new ones are computed from its result, before the step of DELT.
TEST_F(NetSolveTest, HistoriesFollowTheReSolutionAtTheStepStart) {
  double before = 0.0;
  Run(true, false, 5, [&] {
    if (NSTEP == 5) {
      before = CCBR(3, 1);
      SWBR_ON(1, 2, 6, 0.0);
    }
  });
  ASSERT_EQ(INDUCTOR_HISTORY.size(), 2u);
  EXPECT_EQ(INDUCTOR_HISTORY[0], before);
  EXPECT_NE(INDUCTOR_HISTORY[1], before);
}

TEST_F(NetSolveTest, NortonBusesListedOnTheFirstStep) {
  ENGINE_RESET();
  NET_SETUP({.nodes = 4, .branches = 4});
  for (int32_t j = 1; j <= 4; ++j) NET_BRANCH(1, {.from = j, .to = 0, .R = 1.0});
  NET_STEP([] {
    GINJ(1, 1) = 1.0E-20;  // too small to count
    CURINJ(2, 1) = 3.0;
    NETIW08(3, 1) = LTRUE;  // declared by a model
    GINJ(4, 1) = -1.0;
  });
  ASSERT_EQ(NNORTON(1), 3);
  EXPECT_EQ(NORTBUS(1, 1), 2);
  EXPECT_EQ(NORTBUS(2, 1), 3);
  EXPECT_EQ(NORTBUS(3, 1), 4);
  EXPECT_EQ(NETXW06(2, 1), 3.0);
  EXPECT_EQ(NETXW07(1, 1), 1.0E-20);
  // Injections added later at another node are not listed.
  NET_STEP([] { GINJ(1, 1) = 5.0; });
  EXPECT_EQ(NNORTON(1), 3);
}

// The choice after a pass, from the context, FSTART and the fractions that
// the search returned.
TEST_F(NetSolveTest, InstantChosenAfterAPass) {
  NET_SETUP({.nodes = 2, .branches = 3, .delt = 1e-4});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0, .sw = true});
  NSTEP = 10;
  const struct {
    const char* what;
    bool atinstant, pending;
    double fstart, fevent, fgroup;
    bool interp, stepend, half;
    double fevent_out, fgroup_out, fstep;
    bool cleared;  // the switch fractions reset
  } cases[] = {
      {"no event", false, false, 0.0, 1.5, 1.5, false, true, false, 1.0, 1.5, 1.0, false},
      {"an event at 0.3", false, false, 0.0, 0.3, 0.3, true, false, false, 0.3, 0.3, 0.3, false},
      {"a group to 0.30005", false, false, 0.0, 0.3, 0.30005, true, false, false, 0.30005,
       0.30005, 0.30005, false},
      {"a group beyond the step end", false, false, 0.6, 0.39995, 0.40005, true, false, false, 0.4,
       0.40005, 0.4, false},
      {"after a switching at 0.3", false, false, 0.3, 1.5, 1.5, true, true, false, 0.7, 1.5, 0.7,
       true},
      {"half step requested", false, true, 0.0, 1.5, 1.5, true, false, true, 0.5, 0.5, 0.5, false},
      {"half step after 0.2", false, true, 0.2, 1.5, 1.5, true, false, true, 0.5, 0.5, 0.5, false},
      {"no half step from 0.5", false, true, 0.5, 1.5, 1.5, true, true, false, 0.5, 1.5, 0.5,
       true},
      {"no half step before an event at 0.4", false, true, 0.0, 0.4, 0.4, true, false, false, 0.4,
       0.4, 0.4, false},
      {"re-solution, nothing more", true, false, 0.3, 1.5, 1.5, true, false, false, 1.5, 1.5,
       1.0, false},
      {"re-solution, another switching", true, false, 0.3, 1e-4, 2e-4, true, false, false, 2e-4,
       2e-4, 2e-4, false},
  };
  for (const auto& c : cases) {
    SOLCTX ctx = Ctx(1);
    ctx.ATINSTANT = c.atinstant;
    NETIW13(1) = LVAL(c.pending);
    SWBRDAT1(1, 1) = 0.25;
    TPREV = -1.0;
    double fevent = c.fevent, fgroup = c.fgroup, fstep = -1.0;
    bool half = !c.half;
    SOLPOINT(ctx, c.fstart, fevent, fgroup, fstep, half);
    EXPECT_EQ(ctx.INTERP, c.interp) << c.what;
    EXPECT_EQ(ctx.STEPEND, c.stepend) << c.what;
    EXPECT_EQ(half, c.half) << c.what;
    EXPECT_NEAR(fevent, c.fevent_out, 1e-15) << c.what;
    EXPECT_EQ(fgroup, c.fgroup_out) << c.what;
    EXPECT_NEAR(fstep, c.fstep, 1e-15) << c.what;
    EXPECT_EQ(SWBRDAT1(1, 1), c.cleared ? 1.5 : 0.25) << c.what;
    if (c.half) {
      EXPECT_EQ(NETIW13(1), LFALSE) << c.what;
    }
    if (c.atinstant)
      EXPECT_EQ(TPREV, -1.0) << c.what;
    else
      EXPECT_NEAR(TPREV, (9.0 + c.fstart + c.fstep) * 1e-4, 1e-18) << c.what;
  }
}

}  // namespace
}  // namespace kavro::test
