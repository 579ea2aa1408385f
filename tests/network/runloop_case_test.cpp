// A switched network case driven through the run control's time-step loop
// gives the same solution, bit for bit, as the harness's own steps.
#include <vector>

#include "net_test.h"
#include "runctl/engine.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

// A source behind 2 ohm into node 1, an R-L branch and a breaker from node 1
// to ground; the breaker closes at step 50 and opens at step 150.
void BuildCase() {
  NET_SETUP({.nodes = 2, .branches = 4}, 200);
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 2.0, .E = 100.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0, .L = 0.02});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 0.5, .C = 100.0});
}

void Breaker() {
  if (LTEST(FIRSTSTEP)) SWBR_SETUP(1, 3, 0.01, 1.0E6, 0.0, 0.0, "BREAKER");
  if (NSTEP == 50) SWBR_ON(1, 3, 6, 0.0);
  if (NSTEP == 150) SWBR_OFF(1, 3, 6, 0.0);
}

std::vector<double> State() { return {VNODE(1, 1), VNODE(2, 1), CBR(2, 1), CBR(3, 1), CBR(4, 1)}; }

class RunLoopCaseTest : public NetTest {};

TEST_F(RunLoopCaseTest, CaseThroughTheRunLoopMatchesTheHarness) {
  BuildCase();
  std::vector<std::vector<double>> harness;
  for (int step = 0; step <= 200; ++step) {
    NET_STEP(Breaker);
    harness.push_back(State());
  }
  const int32_t factorings = NETXW04(1);

  ENGINE_RESET();
  BuildCase();
  STARTSRC = "DATA";
  DELT_SAVED = DELT;
  PRINT_STEP = DELT;
  NRUN = NRUNS = 1;
  LASTRUN = LTRUE;
  std::vector<std::vector<double>> loop;
  RecordingCase rc;
  rc.action = [&](Entry e, const EntryCall&) {
    if (e == Entry::DYN) Breaker();
    if (e == Entry::OUT) loop.push_back(State());
  };
  bool stop = false;
  ASSERT_EQ(ExitStatus([&] { RUNLOOP(false, stop); }), -1) << Console();
  EXPECT_EQ(loop, harness);
  EXPECT_EQ(NETXW04(1), factorings);
  EXPECT_EQ(factorings, 3);
  EXPECT_EQ(TPREV, TIME);
}

}  // namespace
}  // namespace kavro::test
