// The sparse factoring and substitution on random grounded networks with
// switches: against a dense solve of the same nodal equations, against an
// elimination over the working matrix itself, after partial refactorings,
// and in both storage modes.
#include <algorithm>
#include <cmath>
#include <random>

#include "net_test.h"
#include "support/dense_solve.h"

namespace kavro::test {
namespace {

struct RandomNet {
  int32_t n;
  std::vector<NetBranch> branches;
};

// A connected network of n nodes: a random tree of resistors plus extra
// resistors, some nodes grounded, and switches between random node pairs or
// to ground.
RandomNet MakeRandomNet(std::mt19937& rng, int32_t n, int32_t switches) {
  std::uniform_real_distribution<double> r(0.1, 10.0);
  RandomNet net{n, {}};
  for (int32_t j = 2; j <= n; ++j)
    net.branches.push_back({.from = static_cast<int32_t>(rng() % (j - 1)) + 1, .to = j, .R = r(rng)});
  for (int32_t k = 0; k < n; ++k) {
    const int32_t a = static_cast<int32_t>(rng() % n) + 1, b = static_cast<int32_t>(rng() % n) + 1;
    if (a != b) net.branches.push_back({.from = a, .to = b, .R = r(rng)});
  }
  for (int32_t j = 1; j <= n; ++j)
    if (j == 1 || rng() % 3 == 0) net.branches.push_back({.from = j, .to = 0, .R = r(rng)});
  for (int32_t k = 0; k < switches; ++k) {
    const int32_t a = static_cast<int32_t>(rng() % n) + 1;
    const int32_t b = rng() % 4 == 0 ? 0 : static_cast<int32_t>(rng() % n) + 1;
    if (a != b) net.branches.push_back({.from = a, .to = b, .sw = true});
  }
  return net;
}

void Build(int32_t s, const RandomNet& net) {
  for (const NetBranch& b : net.branches) NET_BRANCH(s, b);
  for (int32_t k = 1; k <= NSWBR(s); ++k) SWBR_SETUP(s, SWBRNO(k, s), 0.5, 1.0E3, 0.0, 0.0, "TEST");
}

// A fresh engine holding net in subsystems 1 to `subsystems`, each diagonal
// converted as on the first step, past the ground test of time zero.
void Install(const RandomNet& net, int32_t subsystems = 1) {
  ENGINE_RESET();
  NET_SETUP({.nodes = net.n,
             .subsystems = subsystems,
             .branches = static_cast<int32_t>(net.branches.size())});
  NSTEP = 1;
  for (int32_t s = 1; s <= subsystems; ++s) Build(s, net);
  for (int32_t s = 1; s <= subsystems; ++s) GM_DIAGONAL_TO_SUMS(s);
}

// The nodal matrix assembled from the branch list and the present switch
// conductances, row-major.
std::vector<double> Assemble(int32_t s) {
  const int32_t n = NBUS(s);
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
  auto at = [&](int32_t i, int32_t j) -> double& { return a[static_cast<std::size_t>((i - 1) * n + j - 1)]; };
  for (int32_t b = 1; b <= NBRANCH(s); ++b) {
    const int32_t f = IEF(b, s), t = IET(b, s);
    const double g = GEQ(b, s);
    if (f != 0) at(f, f) += g;
    if (t != 0) at(t, t) += g;
    if (f != 0 && t != 0) {
      at(f, t) -= g;
      at(t, f) -= g;
    }
  }
  for (int32_t j = 1; j <= n; ++j) at(j, j) += CURINJ(j, s);
  return a;
}

double MaxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// The working matrix as the factoring rebuilds rows m to n (rows above keep
// what TRIMAT holds), then eliminated over the matrix itself in the order
// of the row lists: the procedure that the factors must reproduce exactly.
std::vector<double> TextbookFactors(int32_t s, int32_t m) {
  const int32_t n = NBUS(s);
  std::vector<double> t = NetTest::Trimat(s);
  auto T = [&](int32_t i, int32_t j) -> double& { return t[static_cast<std::size_t>((i - 1) * n + j - 1)]; };
  const View2<double> gm = GET_GM(s);
  for (int32_t i = m; i <= n; ++i) {
    for (int32_t j = 1; j <= n; ++j) T(i, j) = -gm(i, j);
    T(i, i) = gm(i, i) + CURINJ(i, s);
  }
  for (int32_t k = 1; k <= NSWBR(s); ++k) {
    const int32_t b = SWBRNO(k, s), tt = IET(b, s), f = IEF(b, s);
    const double g = GEQ(b, s);
    if (tt < m && f < m) continue;
    const int32_t u = tt != 0 ? tt : f, v = f != 0 ? f : u;
    if (u == v) {
      T(u, u) += g;
      continue;
    }
    if (v >= m) T(v, v) += g, T(v, u) -= g;
    if (u >= m) T(u, u) += g, T(u, v) -= g;
  }
  auto eliminate = [&](int32_t r) {
    for (int32_t l = SPINFO1(r, s); l <= SPINFO2(r, s); ++l) {
      const int32_t C = SPINFO3(l, s);
      for (int32_t j = NETIW10(C, s); j <= NETIW09(C, s); ++j) {
        const int32_t c = NETIW11(j, s);
        T(r, c) = T(r, c) - T(r, C) * T(C, c);
      }
    }
  };
  if (m > 1) eliminate(m);
  for (int32_t w = m; w <= n; ++w) {
    T(w, w) = 1.0 / T(w, w);
    for (int32_t j = NETIW10(w, s); j <= NETIW09(w, s); ++j) T(w, NETIW11(j, s)) = T(w, w) * T(w, NETIW11(j, s));
    if (w < n) eliminate(w + 1);
  }
  return t;
}

// Forward and back substitution over TRIMAT itself.
std::vector<double> TextbookSolve(int32_t s, std::vector<double> y) {
  const int32_t n = NBUS(s);
  const View2<double> T = GET_TRIMAT(s);
  for (int32_t r = 1; r < n; ++r) {
    y[r - 1] = y[r - 1] * T(r, r);
    double sum = 0.0;
    for (int32_t l = SPINFO1(r + 1, s); l <= SPINFO2(r + 1, s); ++l)
      sum += T(r + 1, SPINFO3(l, s)) * y[SPINFO3(l, s) - 1];
    y[r] = y[r] - sum;
  }
  y[n - 1] = y[n - 1] * T(n, n);
  std::vector<double> v(n);
  v[n - 1] = y[n - 1];
  for (int32_t r = n - 1; r >= 1; --r) {
    double sum = 0.0;
    for (int32_t j = NETIW10(r, s); j <= NETIW09(r, s); ++j) sum += T(r, NETIW11(j, s)) * v[NETIW11(j, s) - 1];
    v[r - 1] = y[r - 1] - sum;
  }
  return v;
}

class FactorTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    NSTEP = 1;  // past the ground test of time zero
  }
  // A random right-hand side, solved into VSOL.
  std::vector<double> Solve(int32_t s, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> b;
    for (int32_t j = 1; j <= NBUS(s); ++j) b.push_back(NETRW03(j) = u(rng));
    SOLCTX ctx = Ctx(s);
    SUBSTITUTE(ctx, 0.0, false, false, false);
    return b;
  }
  // Random switches closed or opened through the switch services.
  static void Toggle(int32_t s, std::mt19937& rng) {
    for (int32_t k = 1; k <= NSWBR(s); ++k)
      if (rng() % 3 == 0) {
        const int32_t b = SWBRNO(k, s);
        if (LTEST(OPENBR(b, s)))
          SWBR_ON(s, b, 6, 0.0);
        else
          SWBR_OFF(s, b, 6, 0.0);
      }
  }
};

TEST_F(FactorTest, FactorsAndSubstitutionMatchADenseSolve) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 40; ++trial) {
    const int32_t n = 2 + static_cast<int32_t>(rng() % 40);
    Install(MakeRandomNet(rng, n, 1 + static_cast<int32_t>(rng() % 6)));
    for (int32_t j = 1; j <= n; j += 3) CURINJ(j, 1) = 0.25;
    for (int round = 0; round < 3; ++round) {
      SOLCTX ctx = Ctx(1);
      ITRIANG(ctx);
      ASSERT_EQ(MXINV(1), n + 1);
      // The lower factors (with the pivots on the diagonal) times the unit
      // upper factors give back the nodal matrix.
      const std::vector<double> a = Assemble(1);
      const View2<double> T = GET_TRIMAT(1);
      const double scale = MaxAbs(a);
      for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j) {
          double sum = 0.0;
          for (int32_t k = 1; k <= std::min(i, j); ++k)
            sum += (k < i ? T(i, k) : 1.0 / T(i, i)) * (k < j ? T(k, j) : 1.0);
          ASSERT_NEAR(sum, a[static_cast<std::size_t>((i - 1) * n + j - 1)], 1e-12 * scale)
              << trial << ' ' << i << ' ' << j;
        }
      const std::vector<double> b = Solve(1, rng);
      const std::vector<double> x = DenseSolve(a, b);
      const double xm = MaxAbs(x);
      for (int32_t j = 1; j <= n; ++j) ASSERT_NEAR(VSOL(j), x[j - 1], 1e-12 * xm) << trial << ' ' << j;
      Toggle(1, rng);
    }
  }
}

TEST_F(FactorTest, PartialRefactoringGivesTheFactorsOfAFullOneExactly) {
  std::mt19937 rng(5);
  // After random switchings, each refactoring from MXINV reproduces the
  // elimination over the working matrix itself.
  for (int trial = 0; trial < 30; ++trial) {
    const int32_t n = 3 + static_cast<int32_t>(rng() % 45);
    Install(MakeRandomNet(rng, n, 2 + static_cast<int32_t>(rng() % 6)));
    SOLCTX ctx = Ctx(1);
    ITRIANG(ctx);
    for (int round = 0; round < 6; ++round) {
      Toggle(1, rng);
      CURINJ(static_cast<int32_t>(rng() % n) + 1, 1) += 0.5;
      MXINV(1) = std::min(MXINV(1), static_cast<int32_t>(rng() % n) + 1);
      const int32_t m = MXINV(1);
      const std::vector<double> textbook = TextbookFactors(1, m);
      ITRIANG(ctx);
      ASSERT_EQ(Trimat(1), textbook) << trial << " from row " << m;
    }
  }
  // Full and partial factorings of identical networks in two subsystems.
  for (int trial = 0; trial < 20; ++trial) {
    const int32_t n = 3 + static_cast<int32_t>(rng() % 45);
    Install(MakeRandomNet(rng, n, 3 + static_cast<int32_t>(rng() % 5)), 2);
    SOLCTX one = Ctx(1), two = Ctx(2);
    ITRIANG(one);
    std::mt19937 pick(trial);
    Toggle(1, pick);
    for (int32_t k = 1; k <= NSWBR(1); ++k) {
      const int32_t b = SWBRNO(k, 1);
      if (!LTEST(OPENBR(b, 1))) SWBR_ON(2, b, 6, 0.0);
    }
    ITRIANG(one);
    ITRIANG(two);
    ASSERT_EQ(Trimat(1), Trimat(2)) << trial;
    std::mt19937 same(trial);
    Solve(1, same);
    const std::vector<double> v1 = Vsol(n);
    std::mt19937 again(trial);
    Solve(2, again);
    ASSERT_EQ(v1, Vsol(n)) << trial;
    ASSERT_EQ(v1, TextbookSolve(2, [&] {
                std::vector<double> y;
                for (int32_t j = 1; j <= n; ++j) y.push_back(NETRW03(j));
                return y;
              }()));
  }
}

TEST_F(FactorTest, BothStorageModesGiveIdenticalSolutions) {
  std::mt19937 rng(23);
  const RandomNet net = MakeRandomNet(rng, 30, 6);
  std::vector<std::vector<double>> runs[2];
  for (bool per_subsystem : {false, true}) {
    ENGINE_RESET();
    // More nodes than the network uses, so that the two modes lay the
    // matrices out differently.
    NET_SETUP({.nodes = 50,
               .branches = static_cast<int32_t>(net.branches.size()) + 1,
               .per_subsystem = per_subsystem,
               .sizes = {31}});
    Build(1, net);
    NET_BRANCH(1, {.from = 0, .to = 31, .R = 1.0, .E = 10.0, .source = true});
    std::mt19937 toggles(1);
    for (int step = 0; step < 60; ++step) {
      NET_STEP([&] {
        if (step % 7 == 3) Toggle(1, toggles);
      });
      runs[per_subsystem].push_back(Vsol(31));
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_GT(MaxAbs(runs[0].back()), 0.1);
}

}  // namespace
}  // namespace kavro::test
