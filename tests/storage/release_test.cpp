// Release of the engine arrays, the monitor tables and the subsystem
// matrices: safe before any allocation, after a failed one and twice.
#include <string>

#include "array_inventory.h"
#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"
#include "support/recording_host.h"

namespace kavro::test {
namespace {

// Fills the engine's program-wide storage, releases it directly or by ending the run, and then
// looks at what is still allocated. The helpers work on that shared state, so a test has to build
// its storage before it calls a release or an end. FREE_ALL covers the arrays listed by
// EngineArrays(), while the monitor tables and the subsystem matrices have releases of their own,
// which FreeEverything joins.
class ReleaseTest : public EngineTest {
 protected:
  // With all requested sizes at zero the working dimensions fall to small minimum values, ND13 to
  // 10 and ND50 to 1, so the arrays still get storage. A failed ASSERT leaves only this helper,
  // and the calling test goes on.
  static void AllocateFloors() {
    for (int32_t& v : DIMS.RAW) v = 0;
    int32_t fail = 0;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
  }
  static int CountAllocated() {
    int n = 0;
    for (const auto& [name, info] : EngineArrays()) n += info.allocated ? 1 : 0;
    return n;
  }
  static bool AnyMonitorTable() {
    bool any = false;
    MONARR.each([&](auto& a, AllocGroup, ClearRule) { any = any || a.allocated(); });
    return any;
  }
  // Every engine array, the monitor tables, the size list and the
  // subsystem matrices in the given storage mode.
  static void AllocateEverything(bool per_subsystem) {
    AllocateFloors();
    ALLOC_MONTAB(2, 1, 1, 1, 1);
    // Starting from -1 makes the check fail if the routine leaves the status unset.
    int32_t status = -1;
    ALLOC_SSLIST(ND2, status);
    ASSERT_EQ(status, 0);
    // The size list must exist before this write, and ALLOC_SSMAT needs the size already set.
    SUBSYSDIM(1) = 1;
    USE_SUBSYSDIM = LVAL(per_subsystem);
    ALLOC_SSMAT(ND2, SUBSYSDIM, status);
    // Shows that the starting point is full; otherwise a count of zero after a release would prove
    // nothing.
    ASSERT_EQ(CountAllocated(), static_cast<int>(EngineArrays().size()));
    ASSERT_TRUE(AnyMonitorTable());
    ASSERT_TRUE(SSMATBLK.allocated() || GM_ALL.allocated());
  }
  static bool AnySubsystemMatrix() {
    return SUBSYSDIM.allocated() || SSMATBLK.allocated() || TRIMAT_ALL.allocated() ||
           GM_ALL.allocated() || SPARS_ALL.allocated() || FILL_ALL.allocated();
  }
  static void FreeEverything() {
    FREE_ALL();
    FREE_MONTAB();
    int32_t status = -1;
    FREE_SSMAT(status);
    EXPECT_EQ(status, 0);
  }
};

TEST_F(ReleaseTest, NothingAllocatedNothingReleased) {
  FreeEverything();
  FreeEverything();
  EXPECT_EQ(CountAllocated(), 0);
  EXPECT_EQ(Console(), "");
}

TEST_F(ReleaseTest, EverythingAllocatedIsReleasedOnce) {
  AllocateFloors();
  ALLOC_MONTAB(1, 1, 1, 1, 1);
  int32_t status = 0;
  ALLOC_SSLIST(ND2, status);
  SUBSYSDIM(1) = 1;
  ALLOC_SSMAT(ND2, SUBSYSDIM, status);
  FreeEverything();
  EXPECT_EQ(CountAllocated(), 0);
  EXPECT_FALSE(AnyMonitorTable());
  EXPECT_FALSE(SUBSYSDIM.allocated());
  EXPECT_FALSE(GM_ALL.allocated());
  FreeEverything();
  EXPECT_EQ(CountAllocated(), 0);
  // The dimensions and counts stay as they were.
  EXPECT_EQ(ND13, 10);
  EXPECT_EQ(ND50, 1);
}

// Every way a stand-alone run ends early releases all storage and leaves
// with status 0.
TEST_F(ReleaseTest, StandAloneEarlyEndsReleaseEverything) {
  const struct {
    const char* what;
    void (*end)();
  } ends[] = {
      {"abnormal end", [] { ABNORMAL_END("RDCMNT", 1); }},
      {"user stop", [] { KAVRO_STOP(); }},
      {"terminating numbered message", [] { OUTMSG(4, 0, 0, 0, 0.0, 0.0, ""); }},
      {"fatal catalogue message", [] { CATMSG(CAT_DATA_ERRS, 35); }},
      {"array fault", [] { STOR(0) = 1.0; }},
  };
  for (const auto& e : ends) {
    for (bool per_subsystem : {true, false}) {
      SCOPED_TRACE(std::string(e.what) + (per_subsystem ? ", per-subsystem" : ", global"));
      // The ten passes, five ends in two storage modes, need a reset because the pass before ended
      // a run.
      ENGINE_RESET();
      AllocateEverything(per_subsystem);
      EXPECT_EQ(ExitStatus(e.end), 0);
      EXPECT_EQ(CountAllocated(), 0);
      EXPECT_FALSE(AnyMonitorTable());
      EXPECT_FALSE(AnySubsystemMatrix());
    }
  }
}

// Under the host an abnormal end sends its notice and releases nothing: the
// program ends right after its closing exchange with the host.
TEST_F(ReleaseTest, AbnormalEndUnderTheHostReleasesNothing) {
  AllocateEverything(false);
  RecordingHost host;
  HOSTCONN = LTRUE;
  EXPECT_EQ(ExitStatus([] { ABNORMAL_END("RDCMNT", 1); }), 2000);
  EXPECT_EQ(CountAllocated(), static_cast<int>(EngineArrays().size()));
  EXPECT_TRUE(AnyMonitorTable());
  EXPECT_TRUE(GM_ALL.allocated());
  EXPECT_TRUE(SUBSYSDIM.allocated());
}

TEST_F(ReleaseTest, AGroupReleaseFreesItsOwnArraysOnly) {
  AllocateFloors();
  const struct {
    void (*release)();
    AllocGroup group;
    int arrays;
  } cases[] = {{FREE_COMPS, AllocGroup::COMPS, 186}, {FREE_BRCH1, AllocGroup::BRCH1, 18},
               {FREE_BRCH2, AllocGroup::BRCH2, 9},   {FREE_WDGS, AllocGroup::WDGS, 25},
               {FREE_PERSS, AllocGroup::PERSS, 43},  {FREE_MAPSTO, AllocGroup::MAPSTO, 11},
               {FREE_STORX, AllocGroup::STORX, 21},  {FREE_BRCH3, AllocGroup::BRCH3, 16}};
  // The expected count is carried along: after COMPS it is 186 below the start, after BRCH1 204. A
  // release that also freed another group's array would make the count fall too far, and the inner
  // loop names an own array left behind. An array added to one of these groups needs its number in
  // the table raised.
  int left = CountAllocated();
  for (const auto& c : cases) {
    c.release();
    left -= c.arrays;
    EXPECT_EQ(CountAllocated(), left);
    for (const auto& [name, info] : EngineArrays())
      if (info.group == c.group) {
        EXPECT_FALSE(info.allocated) << name;
      }
  }
}

TEST_F(ReleaseTest, AReplacedChannelArrayIsReleased) {
  AllocateFloors();
  // Replaces the array that ALLOC_ALL made with one of 35 elements, which FREE_ALL must still
  // find.
  ALLOC_PGB(35);
  ASSERT_EQ(PGB.extent(1), 35);
  FREE_ALL();
  EXPECT_FALSE(PGB.allocated());
  EXPECT_FALSE(PGBNAME.allocated());
  EXPECT_FALSE(MPGBS.allocated());
}

TEST_F(ReleaseTest, OutOfMemoryReportThenRelease) {
  ndalloc("PERSS");
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{
                " ERROR(ndalloc): Ran out of memory while allocating common block /PERSS/",
                " Quit some applications or increase swap space", " " + std::string(45, '*')}));
  // The first call had no storage to release and could only show the text; with full storage the
  // release becomes visible.
  AllocateFloors();
  ndalloc("PERSS");
  EXPECT_EQ(CountAllocated(), 0);
}

TEST_F(ReleaseTest, OldStorageCheckPlaceholder) {
  CHK_NEXC();
  EXPECT_EQ(Console(), " WARNING: CHK_NEXC is not implemented\n");
}

}  // namespace
}  // namespace kavro::test
