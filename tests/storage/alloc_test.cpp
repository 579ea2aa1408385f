// Allocation of the engine arrays from the working dimensions: extents,
// zero contents, the one-time allocation, failures part-way through and
// sizes that do not fit.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "array_inventory.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

// Tests ALLOC_ALL, which derives the working dimensions from the raw ones in DIMS and creates the
// engine arrays from them, and the status codes of FArray allocation beneath it. Where the whole
// set is made, a test calls EmptyDimensions, overwrites the dimensions it cares about, runs
// AllocAll and looks at the result through EngineArrays. Dimensions and arrays are global, so a
// test that allocates several times has to reset or release them in between. After a failure the
// arrays made before it stay allocated until the run end releases them.
class AllocTest : public EngineTest {
 protected:
  // The raw table as an empty DIMENSIONS: section leaves it.
  void EmptyDimensions() {
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMUMEC = 5;
  }
  int32_t AllocAll() {
    // Starts at a value that is not success, so a call that never sets the status fails the test.
    int32_t fail = -99;
    ALLOC_ALL(fail);
    return fail;
  }
  static int CountAllocated() {
    int n = 0;
    for (const auto& [name, info] : EngineArrays()) n += info.allocated ? 1 : 0;
    return n;
  }
};

TEST_F(AllocTest, GroupsHoldTheirNumberOfArrays) {
  std::map<AllocGroup, int> count;
  for (const auto& [name, info] : EngineArrays()) ++count[info.group];
  // The counts add up to 354, the total that the other tests expect of a complete allocation.
  const std::map<AllocGroup, int> expected = {
      {AllocGroup::COMPS, 186}, {AllocGroup::NETMAT, 9}, {AllocGroup::BRCH1, 18},
      {AllocGroup::CHAT, 4},    {AllocGroup::BRCH2, 9},  {AllocGroup::VSOL, 2},
      {AllocGroup::WDGS, 25},   {AllocGroup::PERSS, 43}, {AllocGroup::MAPSTO, 11},
      {AllocGroup::STORX, 21},  {AllocGroup::BRCH3, 16}, {AllocGroup::TXRX, 2},
      {AllocGroup::RTC, 8}};
  EXPECT_EQ(count, expected);
}

TEST_F(AllocTest, EmptyDimensionsGiveFloorExtents) {
  EmptyDimensions();
  ASSERT_EQ(AllocAll(), 0);
  // Fixed extents stay whatever the dimensions; PGBS has its floor of 10.
  const std::map<std::string, std::vector<int>> fixed = {
      {"TXFR", {1, 4}},      {"NETIW02", {1, 2}},   {"NETIW05", {1, 2}},
      {"TRFRW14", {1, 2}},   {"NETRW09", {23, 1}},  {"NETRW10", {23, 1}},
      {"TRFIW01", {23, 1}},  {"TRFRW08", {10, 1}},  {"TRFRW09", {10, 1}},
      {"TRFRW15", {2, 1}},   {"TRFRW01", {2}},      {"PGB", {10}},
      {"TRFRW16", {10}},     {"TRFRW17", {10}},
      {"MPGBS", {10}},       {"PGBNAME", {10}},     {"RUNRW02", {1, 2, 1}},
      {"TLRW07", {1, 2}},    {"TLRW06", {1, 2}},    {"TLBERG2", {2, 1}},
      {"RUNIW01", {1, 3}},   {"HARMTYPE", {10000}}, {"HARMINT2", {10000}},
      {"HARMINT3", {10000}}, {"HARMINT4", {10000}}, {"HARMINT5", {10000}},
      {"HARMINT6", {10000}}, {"HARMINT7", {10000}}, {"HARMINT8", {10000}},
      {"HARMVAL1", {10000}}, {"HARMVAL2", {10000}}, {"HARMVAL3", {10000}},
      {"HARMVAL4", {10000}}, {"HARMVAL5", {10000}}};
  const auto arrays = EngineArrays();
  EXPECT_EQ(arrays.size(), 354u);
  for (const auto& [name, info] : arrays) {
    EXPECT_TRUE(info.allocated) << name;
    const auto f = fixed.find(name);
    // An array that the table does not list must have extent 1 in each of its dimensions, because
    // a raw dimension of 0 is raised to 1.
    const std::vector<int> want =
        f != fixed.end() ? f->second : std::vector<int>(info.extents.size(), 1);
    EXPECT_EQ(info.extents, want) << name;
  }
  // A misspelt name in the table would never be met by the loop above, so each one is looked up
  // here.
  for (const auto& [name, ext] : fixed) EXPECT_TRUE(arrays.count(name)) << name;
}

TEST_F(AllocTest, ExtentsFollowTheirWorkingDimensions) {
  EmptyDimensions();
  // Distinct values within each family of dimensions, so that a transposed
  // or mistaken extent shows.
  const std::map<int, int32_t> raw = {
      {1, 3},  {2, 2},  {3, 4},  {4, 5},  {5, 6},  {6, 7},  {7, 8},  {8, 9},  {10, 11},
      {11, 12}, {12, 13}, {13, 25}, {15, 14}, {16, 15}, {17, 16}, {19, 17}, {21, 18},
      {22, 19}, {23, 20}, {24, 21}, {25, 22}, {26, 23}, {27, 24}, {28, 25}, {29, 26},
      {30, 27}, {31, 28}, {32, 29}, {33, 30}, {34, 31}, {35, 32}, {36, 33}, {37, 34},
      {38, 35}, {41, 2},  {42, 3},  {43, 4},  {44, 5},  {45, 6},  {46, 7},  {47, 8},
      {48, 9},  {49, 10}, {51, 36}, {52, 37}, {53, 2},  {54, 3},  {55, 4},  {56, 5},
      {57, 6},  {58, 3},  {59, 38}, {60, 39}, {61, 40}, {62, 41}, {63, 42}, {64, 43}};
  for (const auto& [k, v] : raw) DIMS.RAW[k] = v;
  ASSERT_EQ(AllocAll(), 0);
  // Dimension 13 is the one whose working value differs from its raw value here: 25 becomes 30.
  // For a number that the raw table lacks, at() throws, so a shape cannot quietly rely on a
  // dimension that was not set.
  auto nd = [&](int k) { return k == 13 ? 30 : raw.at(k); };
  // Shapes in working-dimension numbers; 0 - n stands for the fixed extent n.
  const std::map<std::string, std::vector<int>> shapes = {
      {"GINJ", {1, 2}},           {"NETRW03", {1}},          {"WNDVOLT", {3, 4}},
      {"RUNRW02", {5, -2, 58}},   {"STOR", {10}},            {"VAR", {11}},
      {"CON", {12}},              {"PGB", {13}},             {"TRFYOLD", {3, 3, 4}},
      {"TRFRW01", {-8}},          {"NTRFSS", {2}},           {"MXINV", {2}},
      {"SPINFO3", {19, 2}},       {"NETIW11", {19, 2}},      {"IORV", {15, 2}},
      {"NORTBUS", {1, 2}},        {"NETIW07", {1}},          {"CHATBR2", {15, 2}},
      {"NETIW05", {15, -2}},      {"VSOL", {1}},             {"NETRW05", {15}},
      {"NETRW10", {-23, 4}},      {"TRFRW09", {-10, 4}},     {"NETIW01", {15}},
      {"NODE", {21}},             {"SUBS", {7}},             {"STOIW01", {21}},
      {"TXFR", {22, -4}},         {"STOC", {26}},            {"CX", {16}},
      {"CXMAP", {17}},            {"STXFRF", {59}},          {"STXFRC", {60}},
      {"TRFRW04", {3, 3}},        {"TX", {37}},              {"TXRX", {38}},
      {"RTCC", {64}},             {"TRFRW15", {-8, 3}},      {"TRFRW14", {3, -2}},
      {"TLRW07", {36, -2}},       {"TLTWBUF4", {31}},        {"TLTI", {32}},
      {"STORW02", {33}},          {"TLRW05", {5, 5}},        {"TLXW02", {8}},
      {"TLRCPF5", {34}},          {"TLZSURG1", {35}},        {"TLBERG2", {-2, 6}},
      {"TLMODE03", {32}},         {"TLNAME", {6}},           {"RUNIW01", {58, -3}},
      {"TLRW01", {5, 5, 58}},     {"TLIW05", {41, 43}},      {"TLXW11", {41, 43}},
      {"TLXW07", {43, 41}},       {"TLRW19", {43, 43, 41}},  {"PHSPARSE7", {44}},
      {"PHSPARSE5", {45}},        {"PHSPARSE1", {46}},       {"PHSPARSE2", {47}},
      {"PHSPARSE4", {48}},        {"TLCW03", {49, 43, 41}},  {"TLIW06", {43, 41}},
      {"RUNIW02", {42}},          {"PHNAME", {41}},          {"MFNAME", {53}},
      {"MFNODE2", {54}},          {"TLCW02", {56, 53}},      {"TLCW01", {55, 55, 56, 53}},
      {"TLRW17", {56, 53}},       {"TLRW09", {55, 55, 53}},  {"TLCW12", {8}},
      {"TLCW11", {43, 49}},       {"TLCW10", {43, 43, 49}},  {"TLRW28", {43, 43}},
      {"TLIW09", {5}},            {"TLRW22", {55, 55}},      {"TLRW49", {43, 43, 41}},
      {"TLIW11", {43, 41}},       {"TLRW46", {55, 57, 53}},  {"TLRW42", {55, 53}},
      {"TLCW15", {55, 56}},       {"TLCW14", {55, 57, 56, 53}}, {"TLRW29", {55, 57}},
      {"TLRW30", {55}},           {"MFPOLEXP", {56, 53}},    {"MFRESPF", {55, 55, 56, 53}},
      {"SPLOWER", {19, 2}},      {"SPUPPER", {19, 2}},
      {"SPDIAG", {1, 2}},         {"TRIROW", {1}},           {"FILLROW", {1}}};
  const auto arrays = EngineArrays();
  for (const auto& [name, shape] : shapes) {
    std::vector<int> want;
    // RUNRW02 {5, -2, 58} becomes {6, 2, 3}: dimensions 5 and 58 hold 6 and 3, and -2 is the plain
    // extent 2. TRFRW15 {-8, 3} has its computed 2 x 4 rows written as a plain 8, so that entry
    // must change along with the raw value of dimension 3.
    for (int k : shape) want.push_back(k < 0 ? -k : nd(k));
    // Ends the test on an unknown name, before at() on the next line would throw.
    ASSERT_TRUE(arrays.count(name)) << name;
    EXPECT_EQ(arrays.at(name).extents, want) << name;
  }
}

TEST_F(AllocTest, ArraysStartZeroFilled) {
  EmptyDimensions();
  // Sizes above 1 make the check reach past the first element of the arrays that use them.
  DIMNODES = 4;
  DIMSUBSYS = 3;
  DIMBRANCHES = 5;
  ASSERT_EQ(AllocAll(), 0);
  // The element types differ, so the generic lambda takes T from the array it is given, and T{} is
  // the empty value of that type.
  FOR_EACH_ENGINE_ARRAY([](auto& a, AllocGroup, ClearRule) {
    using T = typename std::remove_reference_t<decltype(a)>::value_type;
    EXPECT_TRUE(AllEqual(a, T{})) << a.name();
  });
  // The empty value of a text is blanks over its full length of 200, not null characters.
  EXPECT_EQ(PGBNAME(1).view(), std::string(200, ' '));
}

TEST_F(AllocTest, ASecondCallAllocatesNothing) {
  EmptyDimensions();
  DIMSTOR = 7;
  ASSERT_EQ(AllocAll(), 0);
  // A marker in the last element: allocating or clearing the array again would lose it.
  STOR(7) = 2.5;
  const DimState first = DIMS;
  DIMSTOR = 70;
  DIMNODES = 9;
  EXPECT_EQ(AllocAll(), 0);
  // The new raw value 70 must not reach the working dimension either, or ND10 would no longer
  // describe the array that exists.
  EXPECT_EQ(ND10, 7);
  EXPECT_EQ(ND1, first.ND[1]);
  EXPECT_EQ(STOR.extent(1), 7);
  EXPECT_EQ(STOR(7), 2.5);
}

TEST_F(AllocTest, AFailureLeavesWhatARunEndCanRelease) {
  // k: the allocation that fails; the array that then does not exist.
  const struct {
    int k;
    const char* first_missing;
  } cases[] = {{1, "GINJ"},     {14, "STOR"},     {33, "TLXW06"}, {186, "MXINV"},
               {187, "SPINFO3"}, {214, "CHATND2"}, {352, "TRFRW14"},
               {354, "TRFRW17"}};
  for (const auto& c : cases) {
    // ALLOC_ALL does nothing once its arrays exist, so each case starts from a reset engine.
    ENGINE_RESET();
    EmptyDimensions();
    // Makes the k-th allocation from here fail. It acts once: the second AllocAll of the same pass
    // succeeds without the countdown being set back.
    FARRAY_FAIL_COUNTDOWN = c.k;
    EXPECT_NE(AllocAll(), 0) << c.k;
    // Allocation stops at the failure, so just the arrays before it exist: none when GINJ fails,
    // 353 when TRFRW17 does.
    EXPECT_EQ(CountAllocated(), c.k - 1) << c.k;
    EXPECT_FALSE(EngineArrays().at(c.first_missing).allocated) << c.k;
    // The stand-alone abnormal end releases what was made.
    EXPECT_EQ(ExitStatus([] { ABNORMAL_END("RDDIM", 1); }), 0);
    EXPECT_EQ(CountAllocated(), 0) << c.k;
    // A later allocation starts afresh.
    EXPECT_EQ(AllocAll(), 0) << c.k;
    EXPECT_EQ(CountAllocated(), 354) << c.k;
  }
}

TEST_F(AllocTest, SizesBeyondTheAddressSpaceFailCleanly) {
  // The first array, GINJ (NODES x SUBSYS reals), cannot be addressed.
  EmptyDimensions();
  // (2^31 - 1) squared is about 4.6e18 elements, or 3.7e19 bytes at 8 bytes each. That is more
  // than 2^64, so a plain 64-bit product would wrap to a smaller size.
  DIMNODES = INT32_MAX;
  DIMSUBSYS = INT32_MAX;
  EXPECT_EQ(AllocAll(), 4);
  EXPECT_EQ(CountAllocated(), 0);
}

TEST_F(AllocTest, ExtentsComputedFromDimensionsDoNotWrap) {
  // TRFRW15 has 2 x WINDINGS rows: 3,000,000,000 for 1.5e9 windings, which
  // a 32-bit product would wrap to a negative or small extent.
  ND3 = 1500000000;
  // The working dimensions are set directly and ALLOC_RTC is called by itself, so that no array of
  // another group meets the huge ND3 first.
  ND61 = ND62 = ND63 = ND64 = 1;
  // Wrapped to 32 bits, 3,000,000,000 would become -1,294,967,296. Status 4 shows that the true
  // size was judged; a negative extent gives 3.
  EXPECT_EQ(ALLOC_RTC(), 4);
  EXPECT_TRUE(RTCC.allocated());
  // RTCC comes before the failing array and stays; TRFRW14 comes after it and is not made.
  EXPECT_FALSE(TRFRW15.allocated());
  EXPECT_FALSE(TRFRW14.allocated());
}

TEST_F(AllocTest, ArrayAllocationStatus) {
  FArray<double, 3> a{"A"};
  // 4 x (2^31 - 1)^2 is just below 2^64, so the number of elements still fits 64 bits and only the
  // 8 bytes of each take it over.
  EXPECT_EQ(a.allocate(INT32_MAX, INT32_MAX, 4), 4);
  EXPECT_EQ(a.allocate(3000000000LL, 1, 1), 4);
  // A negative extent has a status of its own. None of these failures leaves the array allocated,
  // so the next call can still succeed.
  EXPECT_EQ(a.allocate(-1, 1, 1), 3);
  EXPECT_FALSE(a.allocated());
  EXPECT_EQ(a.allocate(INT32_MAX, 0, INT32_MAX), 0);  // empty: nothing to address
  EXPECT_EQ(a.size(), 0u);
  // The empty array made above counts as allocated, so another allocate gets status 1 although the
  // array holds no elements.
  EXPECT_EQ(a.allocate(1, 1, 1), 1);
}

}  // namespace
}  // namespace kavro::test
