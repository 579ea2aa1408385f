// ITRIANG on small networks: what a factoring rebuilds and what it leaves,
// and the texts of its checks.
#include <cmath>
#include <string>

#include "net_test.h"

namespace kavro::test {
namespace {

class ItriangTest : public NetTest {
 protected:
  // A chain 1 - 2 - ... - n of 1 S conductances, node 1 grounded through 1 S.
  void Chain(int32_t n, int32_t sparsity = 0) {
    NET_SETUP({.nodes = n, .branches = n + 2, .sparsity = sparsity});
    NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
    for (int32_t j = 2; j <= n; ++j) NET_BRANCH(1, {.from = j - 1, .to = j, .R = 1.0});
    Convert();
  }
  static void Convert() {
    const View2<double> g = GET_GM(1);
    for (int32_t i = 1; i <= NBUS(1); ++i) {
      double sum = 0.0;
      for (int32_t j = 1; j <= NBUS(1); ++j) sum += g(j, i);
      g(i, i) = sum;
    }
  }
  int Factor() {
    return ExitStatus([] {
      SOLCTX ctx = Ctx(1);
      ITRIANG(ctx);
    });
  }
};

TEST_F(ItriangTest, NothingHappensWhenNoRowChanged) {
  Chain(4);
  ASSERT_EQ(Factor(), -1);
  const std::vector<double> before = Trimat(1);
  EXPECT_EQ(MXINV(1), 5);
  NETIW13(1) = LFALSE;
  GET_GM(1)(2, 2) += 1.0;  // not announced through MXINV: not seen
  EXPECT_EQ(Factor(), -1);
  EXPECT_EQ(Trimat(1), before);
  EXPECT_EQ(NETXW04(1), 1);
  EXPECT_EQ(NETIW13(1), LFALSE);
}

// A chain of four nodes, node 1 grounded: diagonal 2, 2, 2, 1 and -1 beside
// it; the pivots are (r + 1)/r, the last 1/4, the upper factors -1 over the
// pivot and the elimination factors -1.
TEST_F(ItriangTest, FactorsOfAChainInClosedForm) {
  Chain(4);
  ASSERT_EQ(Factor(), -1);
  const View2<double> t = GET_TRIMAT(1);
  for (int32_t r = 1; r <= 4; ++r) {
    const double pivot = r < 4 ? (r + 1.0) / r : 0.25;
    EXPECT_DOUBLE_EQ(t(r, r), 1.0 / pivot) << r;
    if (r > 1) {
      EXPECT_EQ(t(r, r - 1), -1.0) << r;
    }
    if (r < 4) {
      EXPECT_DOUBLE_EQ(t(r, r + 1), -1.0 / pivot) << r;
    }
  }
  EXPECT_EQ(NETIW13(1), LTRUE);
  EXPECT_EQ(NETXW04(1), 1);
  // One lower and one upper entry a row, none beyond the chain.
  for (int32_t r = 1; r <= 4; ++r) {
    EXPECT_EQ(SPINFO2(r, 1) - SPINFO1(r, 1) + 1, r > 1 ? 1 : 0) << r;
    EXPECT_EQ(NETIW09(r, 1) - NETIW10(r, 1) + 1, r < 4 ? 1 : 0) << r;
  }
}

TEST_F(ItriangTest, SwitchRowsBelowTheFirstRebuiltRowAreLeftAlone) {
  Chain(5);
  const int32_t sw = NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  SWBR_SETUP(1, sw, 0.5, 1.0E6, 0.0, 0.0, "TEST");
  ASSERT_EQ(Factor(), -1);
  const std::vector<double> before = Trimat(1);
  // A new switch conductance between nodes 1 and 2, with rows 4 and 5 to be
  // rebuilt: the switch is not stamped and rows 1 to 3 keep their factors.
  GEQ(sw, 1) = 2.0;
  MXINV(1) = 4;
  ASSERT_EQ(Factor(), -1);
  const std::vector<double> after = Trimat(1);
  for (int32_t i = 0; i < 3 * 5; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

TEST_F(ItriangTest, SwitchToGroundTouchesOneDiagonal) {
  // Nodes 1 and 2 joined by 2 S, node 1 grounded by 1 S, a switch from node
  // 2 to ground closed at 0.5 ohm: only row 2 is rebuilt; its lower factor
  // stays -2 and its pivot is 2 + 2 - 2 x 2/3.
  NET_SETUP({.nodes = 2, .branches = 3});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
  NET_BRANCH(1, {.from = 1, .to = 2, .R = 0.5});
  const int32_t sw = NET_BRANCH(1, {.from = 2, .to = 0, .sw = true});
  Convert();
  SWBR_SETUP(1, sw, 0.5, 1.0E6, 0.0, 0.0, "TEST");
  ASSERT_EQ(Factor(), -1);
  const double row1 = GET_TRIMAT(1)(1, 1), up = GET_TRIMAT(1)(1, 2);
  SWBR_ON(1, sw, 6, 0.0);
  EXPECT_EQ(MXINV(1), 2);
  ASSERT_EQ(Factor(), -1);
  const View2<double> t = GET_TRIMAT(1);
  EXPECT_EQ(t(1, 1), row1);
  EXPECT_EQ(t(1, 2), up);
  EXPECT_EQ(t(2, 1), -2.0);
  EXPECT_NEAR(1.0 / t(2, 2), 2.0 + 2.0 - 4.0 / 3.0, 1e-14);
}

TEST_F(ItriangTest, UngroundedSubsystemEndsTheRunAtTimeZero) {
  NET_SETUP({.nodes = 2, .branches = 2});
  NET_BRANCH(1, {.from = 1, .to = 2, .R = 1.0});
  Convert();
  NSTEP = 0;
  EXPECT_EQ(Factor(), 0);
  EXPECT_NE(Console().find(" ERROR: Ungrounded subsystem:  1\n"
                           " Check for open switch in ground path\n"),
            std::string::npos)
      << Console();
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by ITRIANG"), std::string::npos);
  // After time zero the test is not made (the matrix is singular then).
  ENGINE_RESET();
  ClearConsole();
  NET_SETUP({.nodes = 2, .branches = 2});
  NET_BRANCH(1, {.from = 1, .to = 2, .R = 1.0});
  Convert();
  NSTEP = 3;
  EXPECT_EQ(Factor(), 0);
  EXPECT_EQ(Console().find("Ungrounded"), std::string::npos);
  EXPECT_NE(Console().find("ERROR: Singularity"), std::string::npos);
}

TEST_F(ItriangTest, PivotLimit) {
  // Node 2 of three grounded through a conductance g alone; a pivot of
  // exactly 1e-20 is taken, a smaller one is singular at that node.
  const struct {
    double g;
    bool singular;
  } cases[] = {{1.0E-20, false}, {std::nextafter(1.0E-20, 0.0), true}, {0.0, true}};
  for (const auto& c : cases) {
    ENGINE_RESET();
    ClearConsole();
    NET_SETUP({.nodes = 3, .branches = 3});
    NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
    NET_BRANCH(1, {.from = 3, .to = 0, .R = 1.0});
    GET_GM(1)(2, 2) = c.g;
    NBUS(1) = 3;
    NSTEP = 1;
    const int status = Factor();
    EXPECT_EQ(status, c.singular ? 0 : -1) << c.g;
    if (c.singular) {
      const std::string want =
          " ****************************************************\n"
          " ERROR: Singularity (a zero diagonal) encountered\n"
          "        during the triangularization of the circuit\n"
          "        conductance matrix!\n"
          " This occurred at node:  2  in subsystem:  1 .\n"
          " The simulation cannot be completed due to\n"
          " numerically ill-conditioned matrices!\n"
          " Look for:\n";
      EXPECT_EQ(Console().substr(0, want.size()), want) << Console();
      EXPECT_NE(Console().find("   warnings that can help find isolated branches.\n"
                               " ****************************************************\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(GET_TRIMAT(1)(2, 2), 1.0E20);
    }
  }
}

TEST_F(ItriangTest, CollapsedPivotIsListedInTheLastStep) {
  // 2^20 S between nodes 1 and 2, each grounded through 2^-30 S: eliminating
  // row 2 leaves 2^-29 of its 2^20, more than fourteen orders lost.
  NET_SETUP({.nodes = 3, .branches = 4});
  NET_BRANCH(1, {.from = 1, .to = 2, .R = std::ldexp(1.0, -20)});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = std::ldexp(1.0, 30)});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = std::ldexp(1.0, 30)});
  NET_BRANCH(1, {.from = 3, .to = 0, .R = 1.0});
  Convert();
  NSTEP = 1;
  ASSERT_EQ(Factor(), -1);
  EXPECT_EQ(1.0 / GET_TRIMAT(1)(2, 2), std::ldexp(1.0, -29));
  EXPECT_EQ(NETIW06(1, 1), LFALSE);
  EXPECT_EQ(NETIW06(2, 1), LTRUE);
  EXPECT_EQ(Console(), "");
  ENDSTEPFLAG = LTRUE;
  RUNSTEP1 = LFALSE;
  ASSERT_EQ(Factor(), -1);
  const std::string want =
      " Check Non-Standard Messages[ 0 : 0 ]\n"
      " ****************************************************\n"
      " WARNING: A very small diagonal was encountered\n"
      "          during the triangularization of the circuit\n"
      "          conductance matrix!\n"
      " For subsystem  1 , this occurred at nodes:\n"
      " 2\n"
      " The simulation results can be incorrect due to\n"
      " numerically ill-conditioned matrices!\n"
      " Look for:\n";
  EXPECT_EQ(Console().substr(0, want.size()), want) << Console();
  // A new run clears the flags at its first step.
  ClearConsole();
  RUNSTEP1 = LTRUE;
  ASSERT_EQ(Factor(), -1);
  EXPECT_EQ(NETIW06(2, 1), LFALSE);
  EXPECT_EQ(Console(), "");
}

TEST_F(ItriangTest, SparsityDimensionLimit) {
  // A chain of n nodes needs n - 1 entries in each list.
  const struct {
    int32_t nd19;
    bool fits;
  } cases[] = {{6, true}, {5, false}};
  for (const auto& c : cases) {
    ENGINE_RESET();
    ClearConsole();
    Chain(6, c.nd19);
    ASSERT_EQ(ND19, c.nd19);
    ASSERT_EQ(DIMSPARSITY, c.nd19);
    EXPECT_EQ(Factor(), c.fits ? -1 : 0) << c.nd19;
    if (!c.fits) {
      EXPECT_EQ(Console().substr(0, 71),
                " Sparsity dimension ND19 = 5  exceeded\n"
                " ND19 should be greater than  6\n")
          << Console();
    }
    EXPECT_EQ(DIMSPARSITY, 6);  // raised to what the lists need, plus one
  }
}

TEST_F(ItriangTest, SparsityMessageGivesWhatTheWholeFactorsNeed) {
  // A 40 by 25 grid numbered row after row fills the band of its factors:
  // (ny - 1) nx^2 + nx - 1 entries in each list, 38439. Lists far too
  // short, or one entry short, give the same message: the SPARSITY that
  // runs, the need plus one; and that one runs.
  constexpr int32_t nx = 40, ny = 25, n = nx * ny;
  constexpr int32_t need = (ny - 1) * nx * nx + nx - 1;
  for (int32_t sparsity : {100, 2000, need, need + 1}) {
    SCOPED_TRACE(sparsity);
    ENGINE_RESET();
    ClearConsole();
    NET_SETUP({.nodes = n, .branches = 4 * n, .sparsity = sparsity});
    NET_MESH(1, nx, ny);
    Convert();
    const bool fits = sparsity > need;
    EXPECT_EQ(Factor(), fits ? -1 : 0);
    EXPECT_EQ(DIMSPARSITY, need + 1);
    if (fits) {
      EXPECT_EQ(NETIW09(n, 1), need);  // the lists end where the need says
      EXPECT_EQ(SPINFO2(n, 1), need);
      EXPECT_EQ(Console(), "");
      continue;
    }
    EXPECT_EQ(Console().substr(0, Console().find("=========") - 1),
              " Sparsity dimension ND19 = " + std::to_string(sparsity) +
                  "  exceeded\n ND19 should be greater than  " + std::to_string(need + 1) + "\n");
  }
}

TEST_F(ItriangTest, MxinvBelowOneWarnsAndRefactorsEverything) {
  Chain(3);
  ASSERT_EQ(Factor(), -1);
  ClearConsole();
  MXINV(1) = 0;
  ASSERT_EQ(Factor(), -1);
  EXPECT_EQ(Console(),
            " Possible error in a user model, check Non-std messages[ 0 : 0 ]\n"
            " WARNING: Zero or negative MXINV by a user model\n"
            " Model is used in subsystem: 1\n"
            " Correct this problem to increase simulation speed!\n");
  EXPECT_EQ(MXINV(1), 4);
  EXPECT_EQ(NETXW04(1), 2);
}

TEST_F(ItriangTest, NodesBeyondTheMatrixEndTheRun) {
  NET_SETUP({.nodes = 6, .branches = 4, .per_subsystem = true, .sizes = {3}});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
  NBUS(1) = 4;
  EXPECT_EQ(Factor(), 0);
  EXPECT_NE(Console().find(" ERROR: Subsystem  1  has  4  nodes,\n"
                           " but its matrices hold  3  (check SUBSYSDIM: and NODES)\n"),
            std::string::npos)
      << Console();
}

}  // namespace
}  // namespace kavro::test
