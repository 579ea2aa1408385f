// The storage that the working dimensions ask for, counted before anything
// is allocated, against the memory the engine may take: the count against
// what the allocation then takes, a map file with one dimension at the
// integer limit, a total beyond any address space, a large case that fits,
// and the machine's own limit.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "dims_cases.h"
#include "storage/ssmat.h"

namespace kavro::test {
namespace {

// The line is head, a size in MiB with one decimal ("123.4"), then tail.
bool IsSizeLine(const std::string& line, const std::string& head, const std::string& tail) {
  if (line.size() < head.size() + tail.size() + 3) return false;
  if (line.compare(0, head.size(), head) != 0) return false;
  if (line.compare(line.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::string mid = line.substr(head.size(), line.size() - head.size() - tail.size());
  const size_t dot = mid.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 2 != mid.size()) return false;
  for (size_t k = 0; k < mid.size(); ++k)
    if (k != dot && (mid[k] < '0' || mid[k] > '9')) return false;
  return true;
}

constexpr double MIB = 1048576.0;
constexpr double GIB = 1024.0 * MIB;

// Bytes held by the engine arrays that exist.
double AllocatedBytes() {
  double bytes = 0.0;
  FOR_EACH_ENGINE_ARRAY([&](auto& a, AllocGroup, ClearRule) {
    using T = typename std::remove_reference_t<decltype(a)>::value_type;
    bytes += static_cast<double>(a.size()) * sizeof(T);
  });
  return bytes;
}

class MemCheckTest : public DimsTest {};

TEST_F(MemCheckTest, CountedBytesAreWhatTheAllocationTakes) {
  // Every group and every element type (texts, complex, logicals) has
  // arrays of its own extents here; a count that missed an array or took
  // the wrong element size would differ from what the arrays hold.
  for (int32_t& v : DIMS.RAW) v = 0;
  const std::vector<std::pair<int, int32_t>> raw = {
      {1, 40},  {2, 3},   {3, 3},   {4, 2},   {5, 3},   {6, 2},   {7, 4},  {8, 5},
      {10, 90}, {11, 7},  {12, 8},  {13, 25}, {15, 70}, {16, 6},  {17, 5}, {19, 300},
      {21, 50}, {22, 4},  {23, 3},  {24, 4},  {25, 5},  {26, 6},  {27, 7}, {28, 8},
      {29, 9},  {30, 10}, {31, 20}, {32, 3},  {33, 4},  {34, 5},  {35, 6}, {36, 7},
      {37, 2},  {38, 3},  {41, 2},  {42, 3},  {43, 3},  {44, 9},  {45, 4}, {46, 5},
      {47, 6},  {48, 7},  {49, 4},  {51, 5},  {52, 6},  {53, 2},  {54, 3}, {55, 3},
      {56, 4},  {57, 5},  {58, 6},  {59, 7},  {60, 8},  {61, 9},  {62, 10}, {63, 11},
      {64, 12}};
  for (const auto& [n, v] : raw) DIMS.RAW[n] = v;
  SET_WORKDIMS();
  const double counted = ENGINE_BYTES();
  EXPECT_EQ(AllocatedBytes(), 0.0);  // counting allocates nothing
  int32_t fail = -1;
  ALLOC_ALL(fail);
  ASSERT_EQ(fail, 0);
  EXPECT_EQ(counted, AllocatedBytes());
}

TEST_F(MemCheckTest, OneDimensionAtTheIntegerLimitIsRefusedBeforeAnythingIsAllocated) {
  // A limit that every case here passes by far and any sound case keeps
  // under, stated so that the outcome is the same on every machine.
  for (const char* key : {"SUBSYSPAGE", "NODES", "BRANCHES"}) {
    SCOPED_TRACE(key);
    ENGINE_RESET();
    MEMORY_LIMIT_STATED = 4.0 * GIB;
    ClearConsole();
    OpenStart("DIMENSIONS:\nNODES = 20\nSUBSYS = 1\nBRANCHES = 30\n" + std::string(key) +
              " = 2147483647\nPARAMETERS:\nTIME_STEP = 5.0E-5\nENDCASE:\n");
    FARRAY_FAIL_COUNTDOWN = 1000;  // counts down at every allocation made
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadDims(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(FARRAY_FAIL_COUNTDOWN, 1000);
    const std::vector<std::string> lines = ConsoleLines();
    ASSERT_GE(lines.size(), 3u) << Console();
    EXPECT_TRUE(IsSizeLine(lines[0], " ERROR: The dimensions ask for ",
                           " MiB of storage, more than 4096.0 MiB, the stated limit"))
        << lines[0];
    EXPECT_EQ(lines[1], " The dimensions whose storage weighs most:");
    // The dimension at the limit weighs most.
    EXPECT_EQ(lines[2].rfind("   " + std::string(key) + " = 2147483647: ", 0), 0u) << lines[2];
    EXPECT_NE(Console().find(Frame("RDDIM", 2, "PARAMETERS:")), std::string::npos) << Console();
  }
}

TEST_F(MemCheckTest, StorageBeyondAnyAddressSpaceIsRefusedBeforeAnythingIsAllocated) {
  // WINDINGS at the integer limit sizes matrices of windings squared, which
  // no address space holds; the arrays made before them (the winding
  // voltages, 16 GiB) would be zero-filled first. The dimensions of a
  // snapshot pass the same check.
  for (const char* source : {"DATA", "SNAP"}) {
    SCOPED_TRACE(source);
    ENGINE_RESET();
    MEMORY_LIMIT_STATED = 4.0 * GIB;
    ClearConsole();
    OpenStart("DIMENSIONS:\nNODES = 20\nSUBSYS = 1\nTRAFOS = 1\nWINDINGS = 2147483647\n"
              "PARAMETERS:\nTIME_STEP = 5.0E-5\nENDCASE:\n",
              source);
    FARRAY_FAIL_COUNTDOWN = 1;  // the first array made would fail
    EXPECT_EQ(ReadDims(), 0);
    EXPECT_EQ(FARRAY_FAIL_COUNTDOWN, 1);
    const std::vector<std::string> lines = ConsoleLines();
    ASSERT_GE(lines.size(), 3u) << Console();
    EXPECT_TRUE(IsSizeLine(lines[0], " ERROR: The dimensions ask for ",
                           " MiB of storage, more than 4096.0 MiB, the stated limit"))
        << lines[0];
    EXPECT_EQ(lines[2].rfind("   WINDINGS = 2147483647: ", 0), 0u) << lines[2];
    EXPECT_NE(Console().find(Frame("RDDIM", 2, "PARAMETERS:")), std::string::npos) << Console();
  }
}

TEST_F(MemCheckTest, TheWeightOfADimensionIsTheStorageItSizes) {
  // SUBSYSPAGE sizes SUBS (4-byte integers) and nothing else: its weight is
  // 4 bytes for every entry above the one it has at its least.
  MEMORY_LIMIT_STATED = 1.0 * GIB;
  OpenStart("DIMENSIONS:\nSUBSYSPAGE = 300000000\nPARAMETERS:\nTIME_STEP = 5.0E-5\nENDCASE:\n");
  EXPECT_EQ(ReadDims(), 0);
  const std::vector<std::string> lines = ConsoleLines();
  ASSERT_GE(lines.size(), 3u) << Console();
  char want[64];
  std::snprintf(want, sizeof want, "   SUBSYSPAGE = 300000000: %.1f MiB", 4.0 * 299999999 / MIB);
  EXPECT_EQ(lines[2], want);
}

TEST_F(MemCheckTest, ALargeCaseThatFitsIsNotRefused) {
  // Under the machine's own limit: 1500 nodes in one subsystem, whose
  // default sparsity lists and full matrices take some 70 MB.
  OpenStart("DIMENSIONS:\nNODES = 1500\nSUBSYS = 1\nBRANCHES = 3000\nPARAMETERS:\n"
            "TIME_STEP = 5.0E-5\nENDCASE:\n");
  ASSERT_EQ(ReadDims(), -1) << Console();
  EXPECT_TRUE(LTEST(STOARR.ALLOCATED));
  SUBSYSDIM(1) = 1500;
  int32_t status = 0;
  ASSERT_EQ(ExitStatus([&] { ALLOC_SSMAT(ND2, SUBSYSDIM, status); }), -1) << Console();
  EXPECT_TRUE(GM_ALL.allocated());
  EXPECT_GT(AllocatedBytes() + 18.0 * 1500 * 1500, 60.0e6);
  EXPECT_EQ(Console(), "");
}

TEST(MemoryLimit, IsThePhysicalMemoryOfTheMachineUnlessTheProcessHasLess) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  double kib = 0.0;
  while (meminfo >> key && key != "MemTotal:") meminfo.ignore(256, '\n');
  if (!(meminfo >> kib)) GTEST_SKIP() << "no /proc/meminfo";
  ENGINE_RESET();
  const double physical = kib * 1024.0;
  bool limited = false;
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit r{};
    limited |= getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY &&
               static_cast<double>(r.rlim_cur) < physical;
  }
  if (limited)
    EXPECT_LT(MEMORY_LIMIT(), physical);
  else
    EXPECT_EQ(MEMORY_LIMIT(), physical);
  MEMORY_LIMIT_STATED = 12345.0;
  EXPECT_EQ(MEMORY_LIMIT(), 12345.0);
  ENGINE_RESET();
  EXPECT_NE(MEMORY_LIMIT(), 12345.0);
}

}  // namespace
}  // namespace kavro::test
