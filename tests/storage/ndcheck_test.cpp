// The check that a run's dimensions fit the arrays of the first run.
#include <climits>
#include <string>
#include <vector>

#include "dims_cases.h"

namespace kavro::test {
namespace {

// One dimension: its number, the value the run needs, the extent allocated.
struct Row {
  int n;
  int32_t raw;
  int32_t avail;
};

// Drives NDCHECK directly on hand-set DIMS.RAW (what the run needs) and DIMS.ND (what is
// allocated), so most tests here need no start file.
class NdcheckTest : public DimsTest {
 protected:
  void SetUp() override {
    DimsTest::SetUp();
    // Arrays of the floor size; the last line read was a dimension.
    for (int n = 1; n <= NDIMS; ++n) DIMS.ND[n] = 1;
    // The closing frame quotes RUNSV03, so Tail() must name the same text that is set here.
    STOSV01 = "case.map";
    RUNSV03 = "NODES = 8";
  }
  // Gives -1 when NDCHECK returns, which means that every checked dimension fits, and 0 when it
  // ended the run.
  static int Check() {
    return ExitStatus([] { NDCHECK(); });
  }
  // What follows the last shortfall: a rule of 33 carets, the NDCHECK line and the error frame. It
  // is written once, however many dimensions fall short.
  static std::string Tail() {
    return " " + std::string(33, '^') + "\n NDCHECK: Report this problem. \n" +
           Frame("NDCHECK", 2, "NODES = 8");
  }
};

TEST_F(NdcheckTest, ShortfallsAreReportedThenTheRunEnds) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    std::string report;
  };
  // Numbers are shown in five columns, so 60000 just fits and 150000 becomes asterisks. The third
  // case lists 51 before 61 in its rows but expects 61 first: the report follows NDCHECK's own
  // order, not the order in which the values were set.
  const std::vector<Case> cases = {
      {"two rows, one with a two-line message",
       {{1, 8, 5}, {38, 3, 1}},
       " ERROR: Insufficient # of nodes (ND1):\n"
       " Required:    8;   Available:    5\n"
       " ERROR: Insufficient wireless\n"
       "        transmitters and receivers (ND38):\n"
       " Required:    3;   Available:    1\n"},
      {"a value over five digits",
       {{10, 150000, 60000}},
       " ERROR: Insufficient STOR array size (ND10):\n"
       " Required:*****;   Available:60000\n"},
      {"the run-time constants are reported before the STXFR storage",
       {{51, 2, 1}, {61, 4, 3}},
       " ERROR: Insufficient RTCL array size (ND61):\n"
       " Required:    4;   Available:    3\n"
       " ERROR: Insufficient STXFRL array size (ND51):\n"
       " Required:    2;   Available:    1\n"},
      {"one more than available",
       {{13, 31, 30}},
       " ERROR: Insufficient PGB array size (ND13):\n"
       " Required:   31;   Available:   30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearConsole();
    // Clear the whole table first, or the shortfalls of the case before would be reported again.
    for (int n = 1; n <= NDIMS; ++n) {
      DIMS.RAW[n] = 0;
      DIMS.ND[n] = 1;
    }
    for (const Row& r : c.rows) {
      DIMS.RAW[r.n] = r.raw;
      DIMS.ND[r.n] = r.avail;
    }
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Console(), c.report + Tail());
  }
}

TEST_F(NdcheckTest, ValuesThatFitPass) {
  // A dimension passes when the need is at most the extent, so 5 against 5 fits. The rows for 9,
  // 19, 58 and 14 do fall short and pass only because NDCHECK skips those numbers. The last row
  // holds the comparison at the largest integer.
  const std::vector<Row> rows = {
      {1, 5, 5},         // equal
      {13, 25, 30},      // below
      {10, 0, 1},        // zero
      {9, 50, 10},       // UMEC is not checked
      {19, 999, 1},      // nor SPARSITY
      {58, 3, 1},        // nor TLINES-TOTAL
      {14, 2, 1},        // nor a number without a key
      {64, INT32_MAX, INT32_MAX},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    DIMS.RAW[r.n] = r.raw;
    DIMS.ND[r.n] = r.avail;
    EXPECT_EQ(Check(), -1);
    // Back to a need of 0 against an extent of 1, so that the next row is tested alone.
    DIMS.RAW[r.n] = 0;
    DIMS.ND[r.n] = 1;
  }
  // The console is not cleared between rows, so this one test covers them all.
  EXPECT_EQ(Console(), "");
}

TEST_F(NdcheckTest, EveryCheckedDimensionIsReportedInOrder) {
  // A need of 2 against the extent of 1 from SetUp makes every checked dimension fall short by
  // one.
  for (int n = 1; n <= NDIMS; ++n) DIMS.RAW[n] = 2;
  EXPECT_EQ(Check(), 0);
  std::vector<int> order;
  const std::string text = Console();
  // Each report carries its number once, as "(ND38)"; skipping three characters leaves the digits,
  // and stoi stops at the bracket.
  for (std::size_t p = text.find("(ND"); p != std::string::npos; p = text.find("(ND", p + 1))
    order.push_back(std::stoi(text.substr(p + 3)));
  // Numbers absent here, such as 9, 14, 19 and 58, are not checked. 61 to 64 come before 51, 52,
  // 59 and 60.
  const std::vector<int> expected = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 15, 16,
                                     17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                     34, 35, 36, 37, 38, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                                     53, 54, 55, 56, 57, 61, 62, 63, 64, 51, 52, 59, 60};
  EXPECT_EQ(order, expected);
  std::size_t pairs = 0;
  for (std::size_t p = text.find(" Required:    2;   Available:    1\n"); p != std::string::npos;
       p = text.find(" Required:    2;   Available:    1\n", p + 1))
    ++pairs;
  EXPECT_EQ(pairs, expected.size());
}

TEST_F(NdcheckTest, LaterRunWithLargerDimensionsEnds) {
  // The first run allocates. STOR = 500 gets an extent of 10500, a headroom of 10000, while NODES
  // gets exactly 5.
  OpenStart("DIMENSIONS:\nNODES = 5\nSUBSYS = 1\nSTOR = 500\nPARAMETERS:\nTIME_STEP = 5.0E-5\n"
            "ENDCASE:\n");
  ASSERT_EQ(ReadDims(), -1) << Console();
  // The same sizes again fit, headroom included.
  OpenStart("DIMENSIONS:\nNODES = 5\nSUBSYS = 1\nSTOR = 500\nPARAMETERS:\nENDCASE:\n", "DATA", 2);
  ASSERT_EQ(ReadDims(), -1) << Console();
  // Larger ones do not.
  OpenStart("DIMENSIONS:\nNODES = 8\nSUBSYS = 1\nSTOR = 501\nPARAMETERS:\nENDCASE:\n", "DATA", 3);
  // STOR = 501 needs 10501 with the same headroom added, one more than the first run allocated, so
  // the headroom does not hide the growth.
  EXPECT_EQ(ReadDims(), 0);
  EXPECT_EQ(Console(),
            " ERROR: Insufficient # of nodes (ND1):\n"
            " Required:    8;   Available:    5\n"
            " ERROR: Insufficient STOR array size (ND10):\n"
            " Required:10501;   Available:10500\n"
            " " + std::string(33, '^') + "\n NDCHECK: Report this problem. \n" +
                Frame("NDCHECK", 2, "PARAMETERS:"));
}

}  // namespace
}  // namespace kavro::test
