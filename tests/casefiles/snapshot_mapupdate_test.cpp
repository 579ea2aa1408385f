// The map update of a snapshot start: the map file the snapshot names gives
// the output channels, their names, the multiple-run list and the print
// settings, once its network has the snapshot's size.
#include "snap_tables.h"

namespace kavro::test {
namespace {

class SnapMapUpdate : public SnapTest {
 protected:
  // A snapshot of 20 channels, valued 1 to 20 and named "old 1" to
  // "old 20", output every 0.5 ms, naming case.map.
  void Snapshot() {
    Allocate({{1, 3}, {2, 1}, {15, 2}, {13, 20}, {21, 4}, {25, 2}}, {3});
    DELT = 5.0E-5;
    PRINT_STEP = 5.0E-4;
    for (int32_t k = 1; k <= 20; ++k) {
      PGB(k) = k;
      PGBNAME(k) = "old " + std::to_string(k);
    }
    MAPFILE = "case.map";
    ASSERT_EQ(Write("s.snp"), -1) << Console();
    ENGINE_RESET();
    ClearConsole();
  }
  // The map file: its dimensions (as the snapshot's unless changed), its
  // parameters, and the sections after them.
  static std::string Map(const std::string& dims, const std::string& params, const std::string& after) {
    return "DIMENSIONS:\nNODES = 3\nSUBSYS = 1\nBRANCHES = 2\nNNODES = 4\nSTOF = 2\n" + dims +
           "PARAMETERS:\nTIME_STEP = 5.0E-5\n" + params + "SUBSYSDIM:\n1 3\n" + after + "ENDCASE:\n";
  }
  static std::string Names(int from, int to) {
    std::string s = "PGBList:\n";
    for (int k = from; k <= to; ++k) s += "new " + std::to_string(k) + "\n";
    return s;
  }
};

TEST_F(SnapMapUpdate, NewNamesAndListKeepTheValues) {
  Snapshot();
  WriteFile("case.map", Map("PGBS = 20\n", "", "MPGBS:\n2 3 5\n" + Names(1, 20) + "MPGBS:\n1 7\n"));
  ASSERT_EQ(Read("s.snp"), -1) << Console();
  EXPECT_EQ(NPGB, 20);
  EXPECT_EQ(PGBSAME, 20);
  EXPECT_EQ(PGBNAME(1), "new 1");
  EXPECT_EQ(PGBNAME(20), "new 20");
  EXPECT_EQ(PGB(7), 7.0);
  // The list before the names is taken, the one after them is not.
  EXPECT_EQ(NMPGBS, 2);
  EXPECT_EQ(MPGBS(1), 3);
  EXPECT_EQ(MPGBS(2), 5);
  EXPECT_EQ(PRINT_STEP, 5.0E-4);
  EXPECT_EQ(MAPFILE, "case.map");
  EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
}

TEST_F(SnapMapUpdate, MoreChannelsGrowTheChannelArrays) {
  Snapshot();
  // 25 channels where the snapshot had 20; the list names 22 of them.
  WriteFile("case.map", Map("PGBS = 25\n", "", Names(1, 22)));
  ASSERT_EQ(Read("s.snp"), -1) << Console();
  EXPECT_EQ(NPGB, 25);
  EXPECT_EQ(PGBSAME, 20);
  EXPECT_EQ(PGB.extent(1), 30);
  EXPECT_EQ(PGBNAME.extent(1), 30);
  for (int32_t k = 1; k <= 25; ++k) EXPECT_EQ(PGB(k), 0.0) << k;
  EXPECT_EQ(PGBNAME(22), "new 22");
  EXPECT_EQ(PGBNAME(23), "PGB");
  EXPECT_EQ(PGBNAME(25), "PGB");

  // A later run of the same start changes only the count.
  WriteFile("case.map", Map("PGBS = 24\n", "", Names(1, 24)));
  ASSERT_EQ(Read("s.snp", 2), -1) << Console();
  EXPECT_EQ(NPGB, 24);
  EXPECT_EQ(PGB.extent(1), 30);
  EXPECT_EQ(PGB(5), 5.0);
}

TEST_F(SnapMapUpdate, PrintSettings) {
  struct Case {
    const char* params;
    double print_step;
    int32_t dimensions;
  };
  const Case cases[] = {
      {"PRINT_STEP = 1.0E-3\n", 1.0E-3, LFALSE},
      {"PRINT_STEP = 1.0E-6\n", 5.0E-5, LFALSE},  // below the time step
      {"PRINT_STEP =\n", 5.0E-4, LFALSE},         // an empty value keeps the snapshot's
      {"PRINT_DIMENSIONS = YES\n", 5.0E-4, LTRUE},
      {"PRINT_DIMENSIONS = YES\nPRINT_DIMENSIONS = NO\n", 5.0E-4, LTRUE},  // NO does not clear it
      {"FINISH_TIME = 9.0\nTIME_STEP = 1.0\n", 5.0E-4, LFALSE},          // the rest stays the snapshot's
  };
  Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    ENGINE_RESET();
    WriteFile("case.map", Map("PGBS = 20\n", c.params, Names(1, 20)));
    ASSERT_EQ(Read("s.snp"), -1) << Console();
    EXPECT_EQ(PRINT_STEP, c.print_step);
    EXPECT_EQ(PRINT_DIMENSIONS, c.dimensions);
    EXPECT_EQ(DELT, 5.0E-5);
  }
}

TEST_F(SnapMapUpdate, NoChannelsEndTheUpdateAfterTheParameters) {
  Snapshot();
  WriteFile("case.map", Map("PGBS = 0\n", "PRINT_STEP = 1.0E-3\n", ""));
  ASSERT_EQ(Read("s.snp"), -1) << Console();
  EXPECT_EQ(NPGB, 0);
  EXPECT_EQ(PRINT_STEP, 1.0E-3);
  EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
}

TEST_F(SnapMapUpdate, AMissingMapFileLeavesTheSnapshotsSettings) {
  Snapshot();
  ASSERT_EQ(Read("s.snp"), -1) << Console();
  const std::vector<std::string> lines = ConsoleLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " Specified Mapfile not found: " + Pad("case.map", 34)),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " Continuing with original parameters."), lines.end());
  EXPECT_EQ(NPGB, 20);
  EXPECT_EQ(PGBNAME(4), "old 4");
  EXPECT_EQ(PGB(4), 4.0);
  EXPECT_EQ(PRINT_STEP, 5.0E-4);
}

TEST_F(SnapMapUpdate, ANetworkOfAnotherSizeIsRefused) {
  struct Case {
    const char* dims;
    std::vector<std::string> lines;
    const char* routine;
  };
  const std::vector<std::string> incompatible = {
      " Snapshot file is incompatible.[ 0 : 0 ]",
      " This may be due to modifications done to the project or the definition",
      " of a component in the project after the Snapshot file created."};
  const std::vector<Case> cases = {
      {"BRANCHES = 3\n", incompatible, "UPDATE_MAP"},
      {"STOF = 1\n", incompatible, "UPDATE_MAP"},
      {"NNODES = 5\n", incompatible, "UPDATE_MAP"},
      {"NODES = x\n", {" Error while reading data from line:"}, "UPDATE_MAP"},
      {"NODES =\n", {" Unexpected End_Of_File"}, "UPDATE_MAP"},
      {"PGBS = -1\n", {" Error while reading data from line:"}, "UPDATE_MAP"},
  };
  Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dims);
    ENGINE_RESET();
    ClearConsole();
    WriteFile("case.map", Map(c.dims, "", Names(1, 20)));
    EXPECT_EQ(Read("s.snp"), 0);
    std::vector<std::string> lines = ConsoleLines();
    const auto at = std::find(lines.begin(), lines.end(), c.lines[0]);
    ASSERT_NE(at, lines.end()) << Console();
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(c.lines.size())), c.lines);
    EXPECT_NE(Console().find(AbortLine(c.routine)), std::string::npos);
  }
}

}  // namespace
}  // namespace kavro::test
