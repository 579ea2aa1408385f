// The subsystem matrices: both storage modes, zeroing at every call, views
// that alias the stored elements, and views that cannot be given.
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

class SsMatTest : public EngineTest {
 protected:
  // Three subsystems of 3, 0 and 5 nodes; NODES 5.
  void MakeMatrices(bool per_subsystem) {
    ND1 = 5;
    ND2 = 3;
    int32_t status = -1;
    ALLOC_SSLIST(ND2, status);
    ASSERT_EQ(status, 0);
    SUBSYSDIM(1) = 3;
    SUBSYSDIM(2) = 0;
    SUBSYSDIM(3) = 5;
    USE_SUBSYSDIM = LVAL(per_subsystem);
    status = -1;
    ALLOC_SSMAT(ND2, SUBSYSDIM, status);
    ASSERT_EQ(status, 0);
  }
  // Every SPARS diagonal element true, every other SPARS element and every
  // FILLMASK, GM and TRIMAT element zero, for the first `diag` rows.
  static void ExpectFreshMatrices(int32_t s, int diag) {
    const View2<double> gm = GET_GM(s), tri = GET_TRIMAT(s);
    const View2<int8_t> sp = GET_SPARS(s), fill = GET_FILLMASK(s);
    for (int j = 1; j <= gm.cols(); ++j)
      for (int i = 1; i <= gm.rows(); ++i) {
        EXPECT_EQ(gm(i, j), 0.0);
        EXPECT_EQ(tri(i, j), 0.0);
        EXPECT_EQ(fill(i, j), 0);
        EXPECT_EQ(sp(i, j), (i == j && i <= diag) ? -1 : 0) << s << ' ' << i << ' ' << j;
      }
  }
};

TEST_F(SsMatTest, SizeListStartsAtZero) {
  int32_t status = -1;
  ALLOC_SSLIST(4, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(SUBSYSDIM.extent(1), 4);
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(SUBSYSDIM(s), 0);
  int32_t freed = -1;
  FREE_SSMAT(freed);
  ALLOC_SSLIST(-2, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(SUBSYSDIM.extent(1), 0);
  FREE_SSMAT(freed);
  FARRAY_FAIL_COUNTDOWN = 1;
  ALLOC_SSLIST(4, status);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(SUBSYSDIM.allocated());
}

TEST_F(SsMatTest, BothModesGiveTheSameKindOfView) {
  const struct {
    bool per_subsystem;
    std::vector<int> rows;  // n(s) of subsystems 1 to 3
  } cases[] = {{true, {3, 0, 5}}, {false, {5, 5, 5}}};
  for (const auto& c : cases) {
    ENGINE_RESET();
    MakeMatrices(c.per_subsystem);
    EXPECT_EQ(GET_SSBLOCK(1) != nullptr, c.per_subsystem);
    for (int s = 1; s <= 3; ++s) {
      const View2<double> gm = GET_GM(s);
      EXPECT_EQ(gm.rows(), c.rows[s - 1]) << c.per_subsystem << s;
      EXPECT_EQ(gm.cols(), c.rows[s - 1]);
      EXPECT_EQ(GET_TRIMAT(s).rows(), c.rows[s - 1]);
      EXPECT_EQ(GET_SPARS(s).rows(), c.rows[s - 1]);
      EXPECT_EQ(GET_FILLMASK(s).cols(), c.rows[s - 1]);
      ExpectFreshMatrices(s, c.per_subsystem ? c.rows[s - 1] : 5);
    }
    // Writes through one view reach the stored elements; the subsystems and
    // the four matrices do not share any.
    View2<double> gm1;
    GET_GM(1, gm1);
    gm1(3, 2) = 0.25;
    GET_TRIMAT(1)(3, 2) = -4.0;
    GET_SPARS(3)(5, 1) = LBYTE(true);
    GET_FILLMASK(3)(1, 5) = LBYTE(true);
    EXPECT_EQ(GET_GM(1)(3, 2), 0.25);
    EXPECT_EQ(GET_TRIMAT(1)(3, 2), -4.0);
    EXPECT_EQ(GET_GM(3)(3, 2), 0.0);
    EXPECT_TRUE(LTEST8(GET_SPARS(3)(5, 1)));
    EXPECT_FALSE(LTEST8(GET_SPARS(3)(1, 5)));
    EXPECT_TRUE(LTEST8(GET_FILLMASK(3)(1, 5)));
    EXPECT_FALSE(LTEST8(GET_FILLMASK(1)(1, 3)));
    // Column-major: element (i, j) sits at (i - 1) + (j - 1) * n.
    EXPECT_EQ(gm1.data()[2 + 1 * gm1.rows()], 0.25);
  }
}

TEST_F(SsMatTest, EveryCallZeroesAgainAndKeepsTheFirstSizes) {
  for (bool per_subsystem : {true, false}) {
    ENGINE_RESET();
    MakeMatrices(per_subsystem);
    GET_GM(3)(4, 4) = 9.0;
    GET_TRIMAT(3)(1, 2) = 1.0;
    GET_SPARS(3)(2, 3) = LBYTE(true);
    GET_SPARS(3)(4, 4) = LBYTE(false);
    GET_FILLMASK(3)(2, 3) = LBYTE(true);
    // The next run: other sizes and the other mode asked for.
    SUBSYSDIM(3) = 4;
    USE_SUBSYSDIM = LVAL(!per_subsystem);
    int32_t status = -1;
    ALLOC_SSMAT(ND2, SUBSYSDIM, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(GET_SSBLOCK(3) != nullptr, per_subsystem);
    EXPECT_EQ(GET_GM(3).rows(), 5);
    // The diagonal is set up to the subsystem's size of this run.
    ExpectFreshMatrices(3, per_subsystem ? 4 : 5);
  }
}

TEST_F(SsMatTest, AnEmptySubsystemHasNoElements) {
  MakeMatrices(true);
  EXPECT_EQ(GET_GM(2).rows(), 0);
  EXPECT_EQ(ExitStatus([] { GET_GM(2)(1, 1) = 1.0; }), 0);
  EXPECT_NE(Console().find("ERROR: Index out of range: GM(1,1)"), std::string::npos);
}

TEST_F(SsMatTest, ViewsThatCannotBeGivenEndTheRun) {
  const struct {
    bool allocate;
    int32_t s;
    const char* message;
    const char* routine;
  } cases[] = {
      {false, 1, " ERROR: Subsystem matrices used before allocation: GET_GM of subsystem 1",
       "GET_GM"},
      {true, 0, " ERROR: Subsystem 0 is outside the subsystem matrices (1 to 3) in GET_SPARS",
       "GET_SPARS"},
      {true, 4,
       " ERROR: Subsystem 4 is outside the subsystem matrices (1 to 3) in GET_FILLMASK",
       "GET_FILLMASK"},
      {true, -1,
       " ERROR: Subsystem -1 is outside the subsystem matrices (1 to 3) in GET_TRIMAT",
       "GET_TRIMAT"},
  };
  for (bool per_subsystem : {true, false}) {
    for (const auto& c : cases) {
      ENGINE_RESET();
      if (c.allocate) MakeMatrices(per_subsystem);
      ClearConsole();
      const std::string routine = c.routine;
      const int32_t s = c.s;
      const int status = ExitStatus([&] {
        if (routine == "GET_GM") GET_GM(s);
        if (routine == "GET_SPARS") GET_SPARS(s);
        if (routine == "GET_FILLMASK") GET_FILLMASK(s);
        if (routine == "GET_TRIMAT") GET_TRIMAT(s);
      });
      EXPECT_EQ(status, 0) << c.message;
      const auto lines = ConsoleLines();
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], c.message);
      EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by " + routine),
                std::string::npos);
    }
  }
}

TEST_F(SsMatTest, ViewsAfterReleaseEndTheRun) {
  MakeMatrices(false);
  int32_t status = -1;
  FREE_SSMAT(status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(SUBSYSDIM.allocated());
  EXPECT_EQ(ExitStatus([] { GET_GM(1); }), 0);
}

TEST_F(SsMatTest, FailedAllocationEndsTheRun) {
  const struct {
    bool per_subsystem;
    int countdown;  // the allocation that fails
  } cases[] = {{true, 1}, {true, 6}, {false, 1}, {false, 4}};
  for (const auto& c : cases) {
    ENGINE_RESET();
    ND1 = 5;
    ND2 = 3;
    int32_t status = 0;
    ALLOC_SSLIST(ND2, status);
    SUBSYSDIM(1) = SUBSYSDIM(2) = SUBSYSDIM(3) = 2;
    USE_SUBSYSDIM = LVAL(c.per_subsystem);
    FARRAY_FAIL_COUNTDOWN = c.countdown;
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { ALLOC_SSMAT(ND2, SUBSYSDIM, status); }), 0);
    const auto lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " ERROR: Ran out of memory while allocating the subsystem matrices");
    EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by ALLOC_SSMAT"),
              std::string::npos);
    // The stand-alone end has released what was made.
    EXPECT_FALSE(SSMATBLK.allocated());
    EXPECT_FALSE(TRIMAT_ALL.allocated());
  }
}

TEST_F(SsMatTest, MatricesBeyondTheMemoryLimitEndTheRunBeforeTheyAreMade) {
  // Two subsystems, the larger of 1000 nodes, the smaller of 300: the full
  // matrices of both (18 bytes an element) take 36,000,000 bytes, the
  // matrices sized by SUBSYSDIM: 18 x (1000^2 + 300^2) plus their two
  // blocks. A limit 20 MiB above the engine arrays lets the second through
  // and refuses the first.
  const auto setup = [this](bool per_subsystem) {
    ENGINE_RESET();
    ND1 = 1000;
    ND2 = 2;
    int32_t status = 0;
    ALLOC_SSLIST(ND2, status);
    SUBSYSDIM(1) = 1000;
    SUBSYSDIM(2) = 300;
    USE_SUBSYSDIM = LVAL(per_subsystem);
    MEMORY_LIMIT_STATED = ENGINE_BYTES() + 20.0 * 1048576;
    ClearConsole();
  };
  setup(false);
  FARRAY_FAIL_COUNTDOWN = 1000;  // counts down at every allocation made
  int32_t status = 0;
  EXPECT_EQ(ExitStatus([&] { ALLOC_SSMAT(ND2, SUBSYSDIM, status); }), 0);
  EXPECT_EQ(FARRAY_FAIL_COUNTDOWN, 1000);
  const auto lines = ConsoleLines();
  ASSERT_GE(lines.size(), 5u) << Console();
  EXPECT_EQ(lines[1], " The dimensions whose storage weighs most:");
  EXPECT_EQ(lines[2].rfind("   NODES = 1000: ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("   SUBSYS = 2: ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4], " Of the total, the subsystem matrices take 34.3 MiB");
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by ALLOC_SSMAT"), std::string::npos);

  setup(true);
  EXPECT_EQ(ExitStatus([&] { ALLOC_SSMAT(ND2, SUBSYSDIM, status); }), -1) << Console();
  EXPECT_EQ(GET_SSBLOCK(1)->GM.extent(1), 1000);
  EXPECT_EQ(GET_SSBLOCK(2)->GM.extent(1), 300);
}

TEST_F(SsMatTest, MatricesTooLargeToAddressEndTheRun) {
  ND1 = INT32_MAX;
  ND2 = 4;
  int32_t status = 0;
  ALLOC_SSLIST(ND2, status);
  EXPECT_EQ(ExitStatus([&] { ALLOC_SSMAT(ND2, SUBSYSDIM, status); }), 0);
  EXPECT_EQ(ConsoleLines().at(0),
            " ERROR: Storage too large to address while allocating the subsystem matrices");
}

}  // namespace
}  // namespace kavro::test
