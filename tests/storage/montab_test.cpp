// The host's monitor tables and the re-sized output-channel array.
#include <string>
#include <vector>

#include "array_inventory.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

class MonTabTest : public EngineTest {};

TEST_F(MonTabTest, CountsAndExtents) {
  const struct {
    int32_t bus, point, branch, wind, line;
    int nd50, nd65, nd66, nd67, nd68;
  } cases[] = {
      {0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
      {-4, -1, -2, -3, -5, 1, 1, 1, 1, 1},
      {3, 2, 4, 5, 6, 3, 2, 4, 5, 6},
  };
  for (const auto& c : cases) {
    ALLOC_MONTAB(c.bus, c.point, c.branch, c.wind, c.line);
    // The counts stay as the host sent them; the extents are at least 1.
    EXPECT_EQ((std::vector<int32_t>{RUNIV01, RUNIV02, RUNIV03, RUNIV04, RUNIV05}),
              (std::vector<int32_t>{c.bus, c.point, c.branch, c.wind, c.line}));
    EXPECT_EQ((std::vector<int32_t>{ND50, ND65, ND66, ND67, ND68}),
              (std::vector<int32_t>{c.nd50, c.nd65, c.nd66, c.nd67, c.nd68}));
    EXPECT_EQ(ExtentsOf(MONVAL2), (std::vector<int>{c.nd50}));
    EXPECT_EQ(ExtentsOf(MONLIST6), (std::vector<int>{c.nd50, 2}));
    EXPECT_EQ(ExtentsOf(MONLIST5), (std::vector<int>{c.nd50, 3}));
    EXPECT_EQ(ExtentsOf(MONLIST4), (std::vector<int>{c.nd65}));
    EXPECT_EQ(ExtentsOf(MONLIST3), (std::vector<int>{c.nd65, 3, c.nd66}));
    EXPECT_EQ(ExtentsOf(MONLIST2), (std::vector<int>{c.nd65, 3, c.nd67, 2}));
    EXPECT_EQ(ExtentsOf(MONLIST1), (std::vector<int>{c.nd65, 3, c.nd68, 2}));
    EXPECT_EQ(ExtentsOf(MONVAL1), (std::vector<int>{c.nd65, 3}));
    EXPECT_TRUE(AllEqual(MONLIST1, 0));
    EXPECT_TRUE(AllEqual(MONVAL1, 0.0));
    // The next case replaces these tables.
    MONVAL1.fill(1.0);
  }
  // The monitor sizes are the same storage as RUNIV13..RUNIV16.
  EXPECT_EQ(RUNIV13, 2);
  EXPECT_EQ(RUNIV16, 6);
}

TEST_F(MonTabTest, FailedAllocationEndsTheRun) {
  FARRAY_FAIL_COUNTDOWN = 5;
  EXPECT_EQ(ExitStatus([] { ALLOC_MONTAB(2, 2, 2, 2, 2); }), 0);
  EXPECT_NE(Console().find(" ERROR: Ran out of memory while allocating the monitor tables\n"),
            std::string::npos);
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by ALLOC_MONTAB"),
            std::string::npos);
  EXPECT_FALSE(MONVAL2.allocated());  // released by the abnormal end
}

class PgbTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMPGBS = 15;  // 20 channels
    int32_t fail = 0;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
    NRUN = 1;
    CLEARARRAYS();
    for (int i = 1; i <= 20; ++i) {
      PGB(i) = i;
      MPGBS(i) = 100 + i;
      PGBNAME(i) = "chan" + std::to_string(i);
    }
  }
};

TEST_F(PgbTest, NeverFewerChannelsThanTheWorkingDimension) {
  // A shorter PGB would let a later run's snapshot of 20 channels write past
  // its end; ND13 channels always stay.
  for (int32_t length : {-3, 0, 10, 20}) {
    ALLOC_PGB(length);
    EXPECT_EQ(PGB.extent(1), 20) << length;
    EXPECT_TRUE(AllEqual(PGB, 0.0)) << length;
    EXPECT_EQ(ND13, 20);
    EXPECT_EQ(MPGBS(20), 120);
    EXPECT_EQ(PGBNAME(20), "chan20");
    PGB(20) = 5.0;
  }
}

TEST_F(PgbTest, MoreChannelsGrowTheNamesAndTheListToo) {
  ALLOC_PGB(30);
  EXPECT_EQ(PGB.extent(1), 30);
  EXPECT_TRUE(AllEqual(PGB, 0.0));
  EXPECT_EQ(MPGBS.extent(1), 30);
  EXPECT_EQ(PGBNAME.extent(1), 30);
  EXPECT_EQ(ND13, 30);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(MPGBS(i), 100 + i);
    EXPECT_EQ(PGBNAME(i), "chan" + std::to_string(i));
  }
  for (int i = 21; i <= 30; ++i) {
    EXPECT_EQ(MPGBS(i), 0);
    EXPECT_EQ(PGBNAME(i).view(), "PGB" + std::string(197, ' '));
  }
  // A channel count that the map update reads is now within every table.
  PGB(30) = 1.0;
  MPGBS(30) = 7;
  PGBNAME(30) = "last";
}

TEST_F(PgbTest, FailedAllocationEndsTheRun) {
  FARRAY_FAIL_COUNTDOWN = 2;  // PGB is made, MPGBS is not
  EXPECT_EQ(ExitStatus([] { ALLOC_PGB(40); }), 0);
  EXPECT_NE(Console().find(" ERROR: Ran out of memory while allocating the output channels\n"),
            std::string::npos);
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by ALLOC_PGB"),
            std::string::npos);
}

}  // namespace
}  // namespace kavro::test
