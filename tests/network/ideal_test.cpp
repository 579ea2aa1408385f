// Ideal branches and sources: their merging into the working matrix, the
// loop test, their currents from the current balance at their nodes, and
// whole solutions checked against Kirchhoff's laws and against the same
// networks with a small resistance in place of each ideal branch.
#include <cmath>
#include <string>
#include <vector>

#include "net_test.h"

namespace kavro::test {
namespace {

class IdealTest : public NetTest {
 protected:
  // The working matrix as the factoring builds it before the ideal branches
  // go in: the negated stored couplings off the diagonal, the node's total
  // conductance on it, the fill mask from the sparsity mask; then IDLSRC
  // from row m.
  static void Merge(int32_t m) {
    const int32_t n = NBUS(1);
    const View2<double> gm = GET_GM(1), w = GET_TRIMAT(1);
    const View2<int8_t> sp = GET_SPARS(1), f = GET_FILLMASK(1);
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = 1; j <= n; ++j) {
        w(i, j) = i == j ? 0.0 : -gm(i, j);
        f(i, j) = sp(i, j);
      }
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = 1; j <= n; ++j) w(i, i) += gm(j, i);
    MXINV(1) = m;
    SOLCTX ctx = Ctx(1);
    IDLSRC(ctx);
  }
  static std::vector<double> Row(int32_t r) {
    std::vector<double> out;
    const View2<double> w = GET_TRIMAT(1);
    for (int32_t j = 1; j <= NBUS(1); ++j) out.push_back(w(r, j));
    return out;
  }
  // The sum of rows of the matrix before merging.
  static std::vector<double> Sum(const std::vector<std::vector<double>>& rows) {
    std::vector<double> out(rows[0].size(), 0.0);
    for (const auto& r : rows)
      for (std::size_t j = 0; j < r.size(); ++j) out[j] += r[j];
    return out;
  }
  static void Steps(int n, const std::function<void()>& models = {}) {
    for (int k = 0; k < n; ++k) NET_STEP(models);
  }
};

// A ring of 1 S resistors over seven nodes, each node with 1 S to ground,
// and the ideal branches of a case.
void Ring(const std::vector<std::pair<int32_t, int32_t>>& ideal, int32_t nodes = 7) {
  NET_SETUP({.nodes = nodes, .branches = 24});
  for (int32_t j = 1; j <= nodes; ++j) {
    NET_BRANCH(1, {.from = j, .to = j % nodes + 1, .R = 1.0 / j});
    NET_BRANCH(1, {.from = j, .to = 0, .R = 1.0});
  }
  for (auto [p, q] : ideal) NET_BRANCH(1, {.from = p, .to = q, .ideal = true});
}

TEST_F(IdealTest, MergingRowsOfTwoNodes) {
  const struct {
    const char* what;
    int32_t p, q;
    bool isolate_q;  // q's only conductance is to p
    int32_t merged, kept;
    int32_t entry;  // the signed branch of the entry
  } cases[] = {
      {"3 to 5: 3 merged into 5", 3, 5, false, 3, 5, 15},
      {"5 to 3: 3 merged into 5", 5, 3, false, 3, 5, -15},
      {"3 to 5 with 5 hanging on 3: 5 merged into 3", 3, 5, true, 5, 3, -15},
  };
  for (const auto& c : cases) {
    ENGINE_RESET();
    Ring({});
    if (c.isolate_q) {
      // Node 5 keeps only a coupling to 3: the ring's branches at 5 go.
      const View2<double> gm = GET_GM(1);
      gm(4, 5) = gm(5, 4) = gm(5, 6) = gm(6, 5) = gm(5, 5) = 0.0;
      gm(3, 5) = gm(5, 3) = 2.0;
    }
    NET_BRANCH(1, {.from = c.p, .to = c.q, .ideal = true});
    // The rows before the ideal branch goes in.
    IDEALBR(15, 1) = LFALSE;
    Merge(1);
    const std::vector<double> rm = Row(c.merged), rk = Row(c.kept);
    IDEALBR(15, 1) = LTRUE;
    Merge(1);
    std::vector<double> constraint(7, 0.0);
    constraint[static_cast<std::size_t>(c.merged - 1)] = 1.0;
    constraint[static_cast<std::size_t>(c.kept - 1)] = -1.0;
    EXPECT_EQ(Row(c.merged), constraint) << c.what;
    EXPECT_EQ(Row(c.kept), Sum({rm, rk})) << c.what;
    EXPECT_EQ(NETIW15(c.merged), LTRUE) << c.what;
    EXPECT_EQ(NETIW03(1), 1) << c.what;
    EXPECT_EQ(NETXW03(1), 1) << c.what;
    EXPECT_EQ(NETIW04(1, 1), c.entry) << c.what;
  }
}

TEST_F(IdealTest, ChainGroundAndParallel) {
  // 4-6 and 6-7: all three current equations end in row 7.
  Ring({});
  Merge(1);
  const std::vector<double> s4 = Row(4), s6 = Row(6), s7 = Row(7);
  ENGINE_RESET();
  Ring({{4, 6}, {6, 7}});
  Merge(1);
  EXPECT_EQ(Row(7), Sum({s4, s6, s7}));
  EXPECT_EQ(Row(4), (std::vector<double>{0, 0, 0, 1, 0, -1, 0}));
  EXPECT_EQ(Row(6), (std::vector<double>{0, 0, 0, 0, 0, 1, -1}));
  EXPECT_EQ(NETIW04(1, 1), 15);
  EXPECT_EQ(NETIW04(2, 1), 16);

  // 2 to ground: row 2 fixes the node's voltage.
  ENGINE_RESET();
  Ring({{2, 0}});
  Merge(1);
  EXPECT_EQ(Row(2), (std::vector<double>{0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(NETXW03(1), 0);
  EXPECT_EQ(NETIW03(1), 1);
  EXPECT_EQ(NETIW04(1, 1), 15);
  EXPECT_EQ(FLIPIDLBR(15, 1), LFALSE);

  // Two in parallel: the first merges, the second closes a loop and is
  // dropped; a loop without a source is accepted.
  ENGINE_RESET();
  Ring({{2, 5}, {2, 5}});
  Merge(1);
  EXPECT_EQ(NETIW04(1, 1), 15);
  EXPECT_EQ(NETIW04(2, 1), 0);
  EXPECT_EQ(Console(), "");
}

TEST_F(IdealTest, RowsToRebuildCoverTheIdealBranches) {
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> ideal;
    int32_t mxinv, want;
  } cases[] = {
      {"3-9 across row 8", {{3, 9}}, 8, 3},
      {"9-3 the same", {{9, 3}}, 8, 3},
      {"a chain reached through the lowered row", {{5, 9}, {2, 5}}, 8, 2},
      {"below the rows", {{2, 5}}, 8, 8},
      {"to ground plays no part", {{3, 0}}, 8, 8},
      {"all rows already", {{3, 9}}, 1, 1},
  };
  for (const auto& c : cases) {
    ENGINE_RESET();
    Ring(c.ideal, 9);
    MXINV(1) = c.mxinv;
    SOLCTX ctx = Ctx(1);
    IDLMXINV(ctx);
    EXPECT_EQ(MXINV(1), c.want) << c.what;
  }
}

// An ideal source of 100 V into 4 ohm: the node holds the source voltage
// exactly and the source carries E / R.
TEST_F(IdealTest, IdealSourceIntoAResistor) {
  NET_SETUP({.nodes = 1, .branches = 2});
  NET_BRANCH(1, {.from = 0, .to = 1, .E = 100.0, .source = true, .ideal = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 4.0});
  Steps(3);
  EXPECT_EQ(VNODE(1, 1), 100.0);
  EXPECT_DOUBLE_EQ(CBR(1, 1), 25.0);
  EXPECT_DOUBLE_EQ(CBR(1, 1) - CBR(2, 1), 0.0);
  EXPECT_EQ(Console(), " Subsystem 1  has ideal branches\n");
}

// Network: a 10 V source behind 1 ohm into node 1; 1-2 ideal; 2 to ground
// through 5 ohm and 10 mH; 2-3 ideal; 3-4 2 ohm; 4 to ground ideal; 3 to
// ground 10 ohm; and a 100 V ideal source from 5 to 3 with 5 to ground
// 20 ohm. Each ideal branch as a resistance of 1e-6 ohm instead.
struct Net1 {
  std::vector<int32_t> ideal;  // the ideal branches
};
Net1 BuildNet1(bool ideal) {
  NET_SETUP({.nodes = 5, .branches = 10});
  auto idl = [&](int32_t p, int32_t q, double e = 0.0) {
    if (ideal) return NET_BRANCH(1, {.from = p, .to = q, .E = e, .source = e != 0.0, .ideal = true});
    return NET_BRANCH(1, {.from = p, .to = q, .R = 1.0E-6, .E = e, .source = e != 0.0});
  };
  Net1 n;
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 10.0, .source = true});
  n.ideal.push_back(idl(1, 2));
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 5.0, .L = 0.01});
  n.ideal.push_back(idl(2, 3));
  NET_BRANCH(1, {.from = 3, .to = 4, .R = 2.0});
  n.ideal.push_back(idl(4, 0));
  NET_BRANCH(1, {.from = 3, .to = 0, .R = 10.0});
  n.ideal.push_back(idl(5, 3, -100.0));
  NET_BRANCH(1, {.from = 5, .to = 0, .R = 20.0});
  return n;
}

TEST_F(IdealTest, MatchesASmallResistance) {
  std::vector<std::vector<double>> runs[2];
  for (int k = 0; k < 2; ++k) {
    ENGINE_RESET();
    const Net1 n = BuildNet1(k == 0);
    for (int step = 0; step < 40; ++step) {
      NET_STEP();
      std::vector<double> v;
      for (int32_t j = 1; j <= 5; ++j) v.push_back(VNODE(j, 1));
      for (int32_t b : n.ideal) v.push_back(CBR(b, 1));
      runs[k].push_back(v);
    }
    if (k == 0) {
      // Kirchhoff's laws at the end: equal voltages across the ideal
      // branches, the source's voltage across it, the current balance.
      EXPECT_EQ(VNODE(1, 1), VNODE(2, 1));
      EXPECT_EQ(VNODE(2, 1), VNODE(3, 1));
      EXPECT_EQ(VNODE(4, 1), 0.0);
      EXPECT_NEAR(VNODE(5, 1) - VNODE(3, 1), 100.0, 1e-12);
      // Node 1: the source current in, the ideal branch 1-2 out.
      EXPECT_NEAR(CBR(1, 1), CBR(2, 1), 1e-12);
      // Node 3: 2-3 and 5-3 in, 3-4 and 3-0 out.
      EXPECT_NEAR(CBR(4, 1) + CBR(8, 1), CBR(5, 1) + CBR(7, 1), 1e-12);
      // Node 4: 3-4 in, the ideal branch to ground out.
      EXPECT_NEAR(CBR(5, 1), CBR(6, 1), 1e-12);
    }
  }
  for (std::size_t s = 0; s < runs[0].size(); ++s)
    for (std::size_t i = 0; i < runs[0][s].size(); ++i)
      EXPECT_NEAR(runs[0][s][i], runs[1][s][i], 1e-4 * (1.0 + std::fabs(runs[1][s][i])))
          << "step " << s << " value " << i;
}

TEST_F(IdealTest, ParallelBranchesShareUndetermined) {
  // 10 V behind 1 ohm into node 1, two ideal branches 1-2 in parallel, 2 to
  // ground 4 ohm: 2 A through the pair, all of it in the second.
  NET_SETUP({.nodes = 2, .branches = 4});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 10.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .ideal = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .ideal = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 4.0});
  Steps(2);
  EXPECT_DOUBLE_EQ(VNODE(2, 1), 8.0);
  EXPECT_EQ(CBR(2, 1), 0.0);
  EXPECT_DOUBLE_EQ(CBR(3, 1), 2.0);
}

// The pair stays dropped from the merging while a refactoring rebuilds only
// the rows above it (a switch at nodes 3 and 4 toggled every step).
TEST_F(IdealTest, LoopBelowTheRebuiltRowsStaysDropped) {
  NET_SETUP({.nodes = 4, .branches = 6});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 10.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .ideal = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .ideal = true});
  NET_BRANCH(1, {.from = 2, .to = 3, .R = 4.0});
  NET_BRANCH(1, {.from = 3, .to = 4, .sw = true});
  NET_BRANCH(1, {.from = 4, .to = 0, .R = 1.0});
  int32_t rebuilt_from = 0;
  for (int step = 0; step < 6; ++step) {
    NET_STEP([&] {
      if (LTEST(FIRSTSTEP)) SWBR_SETUP(1, 5, 1.0, 1.0E9, 0.0, 0.0, "TEST");
      if (NSTEP % 2 == 1) SWBR_ON(1, 5, 6, 0.0); else SWBR_OFF(1, 5, 6, 0.0);
      if (NSTEP > 0) rebuilt_from = MXINV(1);
    });
    ASSERT_EQ(rebuilt_from, step == 0 ? 0 : 3);
    const bool closed = step % 2 == 1;
    // 10 V over 1 + 4 + 1 + 1 ohm when closed; nothing flows when open.
    const double i = closed ? 10.0 / 7.0 : 10.0 / (6.0 + 1.0E9);
    EXPECT_NEAR(VNODE(2, 1), 10.0 - i, 1e-9) << step;
    EXPECT_NEAR(VNODE(1, 1), VNODE(2, 1), 1e-12) << step;
    EXPECT_NEAR(CBR(3, 1), i, 1e-9) << step;
  }
}

// A refactoring from a row above the ideal branches keeps the rows below
// it, their lists and their factors, and gives what a refactoring of every
// row gives.
TEST_F(IdealTest, PartialRefactoringMatchesAFullOne) {
  NET_SETUP({.nodes = 6, .branches = 10});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 10.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 3, .ideal = true});
  NET_BRANCH(1, {.from = 3, .to = 2, .R = 2.0, .L = 0.01});
  NET_BRANCH(1, {.from = 2, .to = 0, .ideal = true});
  NET_BRANCH(1, {.from = 3, .to = 4, .R = 3.0});
  NET_BRANCH(1, {.from = 4, .to = 5, .sw = true});
  NET_BRANCH(1, {.from = 5, .to = 6, .R = 1.0, .C = 10.0});
  NET_BRANCH(1, {.from = 6, .to = 0, .R = 4.0});
  NET_BRANCH(1, {.from = 4, .to = 6, .ideal = true});
  auto snapshot = [] {
    std::vector<double> v;
    const int32_t n = NBUS(1);
    for (int32_t r = 1; r <= n; ++r) {
      v.push_back(SPINFO1(r, 1));
      v.push_back(SPINFO2(r, 1));
      v.push_back(NETIW10(r, 1));
      v.push_back(NETIW09(r, 1));
      v.push_back(SPDIAG(r, 1));
    }
    for (int32_t l = 1; l <= SPINFO2(n, 1); ++l) {
      v.push_back(SPINFO3(l, 1));
      v.push_back(SPLOWER(l, 1));
    }
    for (int32_t l = 1; l <= NETIW09(n, 1); ++l) {
      v.push_back(NETIW11(l, 1));
      v.push_back(SPUPPER(l, 1));
    }
    return v;
  };
  for (int step = 0; step < 4; ++step) {
    NET_STEP([] {
      if (LTEST(FIRSTSTEP)) SWBR_SETUP(1, 6, 0.5, 1.0E9, 0.0, 0.0, "TEST");
      if (NSTEP >= 1) (NSTEP % 2 == 1 ? SWBR_ON : SWBR_OFF)(1, 6, 6, 0.0);
    });
    const std::vector<double> partial = snapshot();
    MXINV(1) = 1;
    SOLCTX ctx = Ctx(1);
    ITRIANG(ctx);
    EXPECT_EQ(snapshot(), partial) << step;
  }
  EXPECT_EQ(NETXW04(1), 8);
}

// A pair of ideal branches with an ideal branch from their node to ground:
// one loop of two branches, resolved.
TEST_F(IdealTest, PairWithABranchToGround) {
  NET_SETUP({.nodes = 2, .branches = 5});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 2.0, .E = 10.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .ideal = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .ideal = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .ideal = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 3.0});
  ASSERT_EQ(ExitStatus([] { Steps(2); }), -1) << Console();
  EXPECT_EQ(VNODE(1, 1), 0.0);
  EXPECT_DOUBLE_EQ(CBR(2, 1) + CBR(3, 1), 5.0);
  EXPECT_DOUBLE_EQ(CBR(4, 1), 5.0);
}

TEST_F(IdealTest, LoopFailures) {
  const struct {
    const char* what;
    std::vector<NetBranch> ideal;
    std::string text;
  } cases[] = {
      {"a source in a loop of two",
       {{.from = 1, .to = 2, .ideal = true},
        {.from = 1, .to = 2, .E = 5.0, .source = true, .ideal = true}},
       " Short circuited voltage source\n between nodes:  2  & 1  in ss  1\n"},
      {"a source to ground beside an ideal branch to ground",
       {{.from = 2, .to = 0, .E = 5.0, .source = true, .ideal = true},
        {.from = 2, .to = 0, .ideal = true}},
       " Short circuited voltage source\n between nodes:  0  & 2  in ss  1\n"},
      {"three in parallel",
       {{.from = 1, .to = 2, .ideal = true},
        {.from = 1, .to = 2, .ideal = true},
        {.from = 1, .to = 2, .ideal = true}},
       " MORE THAN  1  LOOPS ENTIRELY \n CONSISTING OF IDEAL CLOSED SWITCHES!\n"},
      {"a loop of three",
       {{.from = 1, .to = 2, .ideal = true},
        {.from = 2, .to = 3, .ideal = true},
        {.from = 3, .to = 1, .ideal = true}},
       " IDLCUR: Ideal loop processing incomplete\n"},
  };
  for (const auto& c : cases) {
    ENGINE_RESET();
    ClearConsole();
    NET_SETUP({.nodes = 3, .branches = 8});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 10.0, .source = true});
    NET_BRANCH(1, {.from = 3, .to = 0, .R = 1.0});
    NET_BRANCH(1, {.from = 2, .to = 3, .R = 1.0});
    for (const NetBranch& b : c.ideal) NET_BRANCH(1, b);
    EXPECT_EQ(ExitStatus([] { NET_STEP(); }), 0) << c.what;
    EXPECT_NE(Console().find(c.text), std::string::npos) << c.what << "\n" << Console();
  }
}

}  // namespace
}  // namespace kavro::test
