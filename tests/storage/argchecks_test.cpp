// The checks of subsystem, node and branch numbers that models receive, the
// node-voltage values with ground as 0, the branch current from the
// solution, and the older two-node current function.
#include <functional>
#include <string>
#include <vector>

#include "network/network.h"
#include "runctl/runctl.h"
#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

class ArgChecksTest : public EngineTest {
 protected:
  // Two subsystems of up to 4 nodes and 4 branches; subsystem 1 has 4 nodes
  // and 3 branches.
  void SetUp() override {
    EngineTest::SetUp();
    MakeCase();
  }
  void MakeCase() {
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMNODES = 4;
    DIMSUBSYS = 2;
    DIMBRANCHES = 4;
    DIMSTORI = 8;
    int32_t fail = -1;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
    NSS = 2;
    NBUS(1) = 4;
    NBRANCH(1) = 3;
  }
};

// Every failing test writes its line in its fixed layout and ends the run
// under the caller's name; valid numbers return.
TEST_F(ArgChecksTest, ChecksReportInTheirLayouts) {
  IEF(2, 1) = 3;
  IET(2, 1) = 0;
  SWITCH(1, 1) = LTRUE;
  const char* name = "MYMODEL";
  const struct {
    std::function<void()> call;
    std::vector<std::string> lines;  // empty: the call returns
  } cases[] = {
      {[=] { CHK_SUBSYS(name, -1); }, {"Negative Subsystem Number: -1"}},
      {[=] { CHK_SUBSYS(name, 0); }, {" Zero Subsystem Number"}},
      {[=] { CHK_SUBSYS(name, 3); }, {"Current SS# (  3 ) is greater than max SS#   2"}},
      {[=] { CHK_SUBSYS(name, 2); }, {}},
      {[=] { CHK_NODE(name, -2, 1); }, {"Negative Node Number:   -2"}},
      {[=] { CHK_NODE(name, 0, 1); }, {" Zero Node Number"}},
      {[=] { CHK_NODE(name, 5, 1); }, {"Current Node# (    5 ) > max Node#    4 in SS  1"}},
      {[=] { CHK_NODE(name, 1, 0); }, {" Zero Subsystem Number"}},
      {[=] { CHK_NODE(name, 4, 1); }, {}},
      {[=] { CHK_BRANCH(name, 0, 1); }, {" Zero Branch Number"}},
      {[=] { CHK_BRANCH(name, 4, 1); }, {"Current Branch# (    4 ) > max Br#    3 in SS  1"}},
      {[=] { CHK_BRANCH(name, -2, 1); }, {"Negative Branch #   -2 in SS  1"}},
      {[=] { CHK_BRANCH(name, 2, 3); }, {"Current SS# (  3 ) is greater than max SS#   2"}},
      {[=] { CHK_BRANCH(name, 3, 1); }, {}},
      {[=] { CHK_SWBRANCH(name, 2, 1); },
       {"Branch#    2 does not have a switch attribute.", "FROM and TO Nodes:     3     0"}},
      {[=] { CHK_SWBRANCH(name, 1, -4); }, {"Negative Subsystem Number: -4"}},
      {[=] { CHK_SWBRANCH(name, 1, 1); }, {}},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(k);
    ClearConsole();
    const int status = ExitStatus(c.call);
    if (c.lines.empty()) {
      EXPECT_EQ(status, -1);
      EXPECT_TRUE(ConsoleLines().empty()) << Console();
      continue;
    }
    EXPECT_EQ(status, 0);
    std::vector<std::string> want = c.lines;
    const auto tail = AbortTail(name);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(ConsoleLines(), want);
    // The termination released the arrays: make them again.
    MakeCase();
    IEF(2, 1) = 3;
    SWITCH(1, 1) = LTRUE;
  }
}

// Ground is node 0 and counts 0 V on either side of a difference.
TEST_F(ArgChecksTest, NodeVoltagesWithGround) {
  VSOL(2) = 5.0;
  VSOL(3) = 2.0;
  VNODE(2, 2) = 7.0;
  VNODE(4, 2) = -1.5;
  EXPECT_EQ(NODEVDIFF(2, 3), 3.0);
  EXPECT_EQ(NODEVDIFF(0, 3), -2.0);
  EXPECT_EQ(NODEVDIFF(2, 0), 5.0);
  EXPECT_EQ(NODEVDIFF(0, 0), 0.0);
  EXPECT_EQ(NODEV(3), 2.0);
  EXPECT_EQ(NODEV(0), 0.0);
  EXPECT_EQ(SSNODEVDIFF(2, 2, 4), 8.5);
  EXPECT_EQ(SSNODEVDIFF(2, 0, 4), 1.5);
  EXPECT_EQ(SSNODEVDIFF(2, 0, 0), 0.0);
  EXPECT_EQ(SSNODEV(2, 4), -1.5);
  EXPECT_EQ(SSNODEV(2, 0), 0.0);
}

// The Norton companion of a branch: i = I_history + (E + Vf - Vt) x G.
TEST_F(ArgChecksTest, BranchCurrentFromTheSolution) {
  VSOL(2) = 5.0;
  VSOL(3) = 2.0;
  const struct {
    int32_t f, t;
    bool source;
    double expected;
  } cases[] = {
      {2, 3, false, 0.1 + 3.0 * 0.5},
      {2, 3, true, 0.1 + (1.0 + 3.0) * 0.5},
      {0, 3, true, 0.1 + (1.0 - 2.0) * 0.5},
      {2, 0, false, 0.1 + 5.0 * 0.5},
  };
  for (const auto& c : cases) {
    IEF(1, 1) = c.f;
    IET(1, 1) = c.t;
    GEQ(1, 1) = 0.5;
    CCBR(1, 1) = 0.1;
    EBR(1, 1) = 1.0;
    EBRD(1, 1) = 1.0;  // a source steady over the step
    SOURCE(1, 1) = LVAL(c.source);
    THISBR(1, 1) = 6;
    STORI(6) = 101;
    LASTTHISBR = 0;
    EXPECT_DOUBLE_EQ(BRCURRENT(1, 1, 1.0, false, false), c.expected) << c.f << c.t << c.source;
    EXPECT_EQ(LASTTHISBR, 6);
  }
}

// CDC finds the first branch joining its nodes in either direction; with
// parallel branches on the first step it gives its advice and still answers.
TEST_F(ArgChecksTest, CurrentBetweenTwoNodes) {
  NBRANCH(1) = 3;
  IEF(1, 1) = 2;
  IET(1, 1) = 3;
  CBR(1, 1) = 1.5;
  IEF(2, 1) = 3;
  IET(2, 1) = 2;
  CBR(2, 1) = 0.7;
  IEF(3, 1) = 0;
  IET(3, 1) = 2;
  CBR(3, 1) = 0.4;
  const std::vector<std::string> advice = {
      " Inappropriate use of obsolete function CDC",
      " to measure current across parallel branches",
      " between nodes:  2 3",
      " Use CBR array to measure current through a branch",
      " See KAVRO Help on Writing Your Own Model"};
  FIRSTSTEP = LTRUE;
  EXPECT_EQ(CDC(2, 3, 1), 1.5);
  EXPECT_EQ(ConsoleLines(), advice);
  ClearConsole();
  EXPECT_EQ(CDC(2, 2, 1), 0.4);  // the same node twice: from ground
  EXPECT_EQ(CDC(0, 2, 1), 0.4);
  EXPECT_EQ(CDC(2, 0, 1), -0.4);
  EXPECT_TRUE(ConsoleLines().empty());
  FIRSTSTEP = LFALSE;
  EXPECT_EQ(CDC(3, 2, 1), -1.5);
  EXPECT_TRUE(ConsoleLines().empty());
  EXPECT_EQ(ExitStatus([] { CDC(1, 3, 1); }), 0);
  std::vector<std::string> want = {" No branch between nodes 1 3"};
  const auto tail = AbortTail("CDC");
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(ConsoleLines(), want);
}

}  // namespace
}  // namespace kavro::test
