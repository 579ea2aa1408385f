// The DIMENSIONS: section reader: raw values, working dimensions, its
// messages, and the scan of the case on the first run.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "dims_cases.h"

namespace kavro::test {
namespace {

// ReadDims gives -1 when the section was accepted and 0 when the run was ended, so the tests
// assert -1 before they look at the results. The console text is compared as a whole in most
// tests, which also shows that nothing further was printed. Tests that loop over cases call
// ENGINE_RESET before each one, because the dimensions are global and would carry over.
class RddimTest : public DimsTest {
 protected:
  // A map file whose DIMENSIONS: section holds `lines`, followed by a
  // PARAMETERS: section with a valid time step.
  static std::string MapWith(const std::string& lines) {
    // With empty `lines` this still leaves a blank line in the section. A test that needs the two
    // key lines directly after each other has to write its own text.
    return "DIMENSIONS:\n" + lines + "\nPARAMETERS:\nTIME_STEP = 5.0E-5\nENDCASE:\n";
  }
  // Every raw entry is `expected` where given, 0 elsewhere (UMEC 5).
  static void ExpectRaw(const std::map<int, int32_t>& expected) {
    // Entries count from 1. Entry 9 is the one with a default other than 0, and the map is looked
    // up after the default is set, so an explicit {9, 0} can still demand 0. Checking all the
    // entries also catches a key that stores into the wrong one.
    for (int n = 1; n <= NDIMS; ++n) {
      int32_t want = n == 9 ? 5 : 0;
      if (auto it = expected.find(n); it != expected.end()) want = it->second;
      EXPECT_EQ(DIMS.RAW[n], want) << "dimension " << n;
    }
  }
};

// The line is cut or padded to 72 columns before the search, and the result is padded to 72 again.
// No "=" and nothing after the "=" therefore look the same to the caller: 72 blanks. Later "="
// signs belong to the value, and the blank after the first one is kept.
TEST(GetValue, TextAfterTheFirstEqualsSign) {
  struct Case {
    std::string line;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"NODES = 10", " 10"},
      {"NODES", ""},
      {"NODES =", ""},
      {"TITLE = 'a = b'", " 'a = b'"},
      {std::string(71, 'K') + "=", ""},        // nothing after column 72
      {std::string(72, 'K') + "= 5", ""},      // an "=" past column 72 is not in the line
      {"=5", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(GET_VALUE(Text72(c.line)).str(), Pad(c.value, 72));
  }
}

// The text is written out here instead of through MapWith so that PARAMETERS: follows DIMENSIONS:
// with no line between. The reader then meets the closing key line at once. Both sources are tried
// because a start from DATA also scans the case and must return to the same position, while a
// start from SNAP does not scan.
TEST_F(RddimTest, EmptySectionGivesZeroRawAndFloorWorkingDimensions) {
  for (const char* source : {"DATA", "SNAP"}) {
    SCOPED_TRACE(source);
    ENGINE_RESET();
    ClearConsole();
    OpenStart("DIMENSIONS:\nPARAMETERS:\nTIME_STEP = 5.0E-5\nENDCASE:\n", source);
    ASSERT_EQ(ReadDims(), -1) << Console();
    ExpectRaw({});
    for (int n = 1; n <= NDIMS; ++n) {
      // A raw 0 becomes a working size of 1, so no such array has zero length. Entries 9 and 13
      // have a floor of 10.
      int32_t want = 1;
      if (n == 9 || n == 13) want = 10;
      if (n == 50 || (n >= 65 && n <= 68)) want = 0;  // monitor tables: not set here
      EXPECT_EQ(DIMS.ND[n], want) << "ND" << n;
    }
    EXPECT_EQ(NSS, 0);
    EXPECT_EQ(NPGB, 0);
    // Positioned after the PARAMETERS: key line, which the empty section
    // must not have lost.
    EXPECT_TRUE(CURLINE == "PARAMETERS:");
    EXPECT_EQ(MAPUNIT, 50);
    // The next record shows the real file position; CURLINE alone would still match if the file
    // had moved on.
    EXPECT_EQ(NextRecord(), "TIME_STEP = 5.0E-5");
    EXPECT_EQ(Console(), "");
  }
}

TEST_F(RddimTest, KeysStoreTheirValues) {
  struct Case {
    const char* what;
    const char* source;
    std::string lines;
    std::map<int, int32_t> raw;
  };
  // NODES = n also stores entry 19 as n(n-1)/2 + 1: for 10 nodes 45 + 1 = 46, for 12 nodes 66 + 1
  // = 67, for 0 or 1 node 1. It does so whenever it is read, so the order of NODES and SPARSITY
  // decides which value stays. Headroom is added to the raw value only on a start from DATA: STOR
  // gets 10000, STORL, STORC and RTCF 1000 each, STXFRI 100, and VARS nothing.
  const std::vector<Case> cases = {
      {"NODES sets the SPARSITY default", "DATA", "NODES = 10", {{1, 10}, {19, 46}}},
      {"a later SPARSITY replaces it", "DATA", "NODES = 10\nSPARSITY = 7", {{1, 10}, {19, 7}}},
      {"an earlier SPARSITY is overwritten", "DATA", "SPARSITY = 7\nNODES = 10",
       {{1, 10}, {19, 46}}},
      {"no nodes", "DATA", "NODES = 0", {{19, 1}}},
      {"one node", "DATA", "NODES = 1", {{1, 1}, {19, 1}}},
      {"headroom on a start from the case files", "DATA",
       "STOR = 500\nSTORL = 2\nSTORC = 0\nRTCF = 3\nSTXFRI = 4\nVARS = 6",
       {{10, 10500}, {27, 1002}, {30, 1000}, {63, 1003}, {52, 104}, {11, 6}}},
      {"no headroom from a snapshot", "SNAP",
       "STOR = 500\nSTORL = 2\nSTORC = 0\nRTCF = 3\nSTXFRI = 4\nVARS = 6",
       {{10, 500}, {27, 2}, {30, 0}, {63, 3}, {52, 4}, {11, 6}}},
      {"a key given twice keeps the later value", "DATA",
       "TRAFOS = 3\nWINDINGS = 2\nTRAFOS = 4", {{4, 4}, {3, 2}}},
      {"the first value of the text counts", "DATA", "NODES = 12 34", {{1, 12}, {19, 67}}},
      {"a line of the dimensions report", "SNAP",
       " CX                     =       7          10", {{16, 7}}},
      {"HARM_N is read and dropped", "DATA", "HARM_N = 5", {}},
      {"UMEC given as 0", "DATA", "UMEC = 0", {{9, 0}}},
      {"comments between the lines", "DATA", "! a comment\nNODES = 3\nc another\n\nPGBS=4",
       {{1, 3}, {19, 4}, {13, 4}}},
      {"keys with a hyphen", "SNAP", "TLINES-TOTAL = 3\nMAXINC-MFDTD = 9\nRTCC = 2",
       {{58, 3}, {57, 9}, {64, 2}}},
      // Only lines that the line reader leaves as data are read as dimensions:
      // a repeated key line is passed over, and so is the comment after it.
      {"the key line repeated", "DATA", "NODES = 3\nDIMENSIONS:\n! a comment\nSUBSYS = 2",
       {{1, 3}, {19, 4}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    OpenStart(MapWith(c.lines), c.source);
    ASSERT_EQ(ReadDims(), -1) << Console();
    ExpectRaw(c.raw);
    EXPECT_EQ(Console(), "");
  }
}

// Entry 13 is raised to the next multiple of ten strictly above the raw value: 9 gives 10, but 10
// gives 20 and 25 gives 30. Entry 9 is max(raw, 10), so 12 stays 12 while 3 and the default 5
// become 10. Other entries here keep the raw value, with 1 as the least.
TEST_F(RddimTest, WorkingDimensionsFollowTheRules) {
  struct Case {
    std::string lines;
    int number;
    int32_t working;
  };
  const std::vector<Case> cases = {
      {"", 13, 10},           {"PGBS = 0", 13, 10},  {"PGBS = 9", 13, 10},
      {"PGBS = 10", 13, 20},  {"PGBS = 25", 13, 30}, {"UMEC = 12", 9, 12},
      {"UMEC = 3", 9, 10},    {"", 9, 10},           {"STOR = 500", 10, 10500},
      {"NODES = 0", 1, 1},    {"NODES = 7", 19, 22}, {"BRANCHES = 4", 15, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    ENGINE_RESET();
    OpenStart(MapWith(c.lines));
    ASSERT_EQ(ReadDims(), -1) << Console();
    EXPECT_EQ(DIMS.ND[c.number], c.working);
  }
}

// NSS and NPGB take the counts as given, while the ND values are the sizes after rounding: PGBS =
// 25 leaves NPGB at 25 and ND13 at 30. Code that loops over channels and code that sizes arrays
// must not swap the two.
TEST_F(RddimTest, SubsystemAndChannelCountsTakenAtExit) {
  OpenStart(MapWith("SUBSYS = 2\nPGBS = 25"));
  ASSERT_EQ(ReadDims(), -1) << Console();
  EXPECT_EQ(NSS, 2);
  EXPECT_EQ(NPGB, 25);
  EXPECT_EQ(ND2, 2);
  EXPECT_EQ(ND13, 30);
}

// SET_WORKDIMS is called directly, without a file. This test does not use the fixture, so it
// resets the engine itself at both ends to keep the 7s and the huge raw value from reaching
// another test.
TEST(SetWorkdims, LeavesTheMonitorSizesAndFloorsTheRest) {
  ENGINE_RESET();
  for (int n : {50, 65, 66, 67, 68}) DIMS.ND[n] = 7;
  DIMS.RAW[1] = 40;
  DIMS.RAW[13] = INT32_MAX;  // the next multiple of ten does not fit 32 bits
  SET_WORKDIMS();
  for (int n : {50, 65, 66, 67, 68}) EXPECT_EQ(DIMS.ND[n], 7) << n;
  EXPECT_EQ(RUNIV13, 7);
  for (int n : {14, 18, 20, 39, 40, 69, 70}) EXPECT_EQ(DIMS.ND[n], 1) << n;
  EXPECT_EQ(ND1, 40);
  EXPECT_EQ(ND9, 10);
  // For 2147483647 the next multiple of ten would be 2147483650, so the result is held at the
  // largest multiple that fits. This is the one case here where the working size is below the raw
  // value.
  EXPECT_EQ(ND13, 2147483640);
  ENGINE_RESET();
}

TEST_F(RddimTest, SparsityOfManyNodesIsComputedIn64Bits) {
  struct Case {
    int32_t nodes;
    int32_t sparsity;
  };
  // For 50000 nodes n(n-1) is 2499950000, above 2147483647, but half of it plus 1 is 1249975001.
  // For 65537 even the half, 2147516416, is too large, so the result is clamped instead of
  // wrapping to a negative size.
  const std::vector<Case> cases = {
      {50000, 1249975001},   // n(n-1) overflows 32 bits, the half does not
      {65536, 2147450881},   // the largest that fits
      {65537, INT32_MAX},    // held at the 32-bit limit
      {2000000, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodes);
    ENGINE_RESET();
    // A later run: nothing is allocated, the check passes against large arrays.
    for (int n = 1; n <= NDIMS; ++n) DIMS.ND[n] = INT32_MAX;
    OpenStart(MapWith("NODES = " + std::to_string(c.nodes)), "SNAP", 2);
    ASSERT_EQ(ReadDims(), -1) << Console();
    EXPECT_EQ(DIMSPARSITY, c.sparsity);
  }
}

// Keys are case-sensitive, so "nodes" is as unknown as FOO. An unknown key with a valid value
// costs a warning and its line is skipped; the NODES line after it must still be stored.
TEST_F(RddimTest, UnknownKeysWarnAndReadingGoesOn) {
  OpenStart(MapWith("nodes = 4\nFOO = 3\nNODES = 2"));
  ASSERT_EQ(ReadDims(), -1) << Console();
  const std::string warning = " Unknown Dimension in map/snap file[ 0 : 0 ]\n";
  const std::string tail = " or in-line data in map file: " + Pad("case.map", 34) +
                           "\n Continuing reading map file\n";
  EXPECT_EQ(Console(), warning + " WARNING: Unknown dimension: " + Pad("nodes", 72) + "\n" + tail +
                           warning + " WARNING: Unknown dimension: " + Pad("FOO", 72) + "\n" +
                           tail);
  ExpectRaw({{1, 2}, {19, 2}});
}

// A missing, blank, negative or unreadable value stops the reading at that line. An unknown key
// does not soften this: FOO = -1 ends the run, whereas FOO = 3 would only warn.
TEST_F(RddimTest, BadValuesEndTheRun) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"NODES", " Empty dimension for " + Pad("NODES", 72)},
      {"NODES =", " Empty dimension for " + Pad("NODES", 72)},
      {"NODES =    ", " Empty dimension for " + Pad("NODES", 72)},
      {"NODES = -3", " Negative dimesion  -3  for " + Pad("NODES", 72)},
      {"NODES = abc", " Error while reading map file" + Pad("case.map", 34)},
      // the value is tested before the key
      {"FOO = -1", " Negative dimesion  -1  for " + Pad("FOO", 72)},
      {"FOO", " Empty dimension for " + Pad("FOO", 72)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ENGINE_RESET();
    ClearConsole();
    // The valid SUBSYS line comes first, so the frame has to show the line that failed and not
    // just the first line of the section.
    OpenStart(MapWith("SUBSYS = 1\n" + c.line));
    EXPECT_EQ(ReadDims(), 0);
    EXPECT_EQ(Console(), c.message + "\n" + Frame("RDDIM", 2, c.line));
  }
}

// A DIMENSIONS: section further down does not help. The reader stops at the first record that is
// something else, key line or data line, and the frame shows that record.
TEST_F(RddimTest, FirstKeyMustBeDimensions) {
  struct Case {
    std::string text;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"PARAMETERS:\nTIME_STEP = 5.0E-5\nDIMENSIONS:\nENDCASE:\n", "PARAMETERS:"},
      {"NODES = 3\nDIMENSIONS:\nPARAMETERS:\nENDCASE:\n", "NODES = 3"},  // a data line first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    ENGINE_RESET();
    ClearConsole();
    OpenStart(c.text);
    EXPECT_EQ(ReadDims(), 0);
    EXPECT_EQ(Console(), " First section in map/snap file must be DIMENSIONS:\n" +
                             Frame("RDDIM", 2, c.last));
  }
}

// The warning needs at least one transformer and fewer than two windings. TRAFOS = 1 alone warns
// because WINDINGS is then 0; WINDINGS = 1 alone does not, as there are no transformers. The run
// goes on either way.
TEST_F(RddimTest, TransformersWithoutWindingsWarn) {
  const std::string warning =
      " WARNING: Detected inconsistency between the number of transformers[ 0 : 0 ]\n"
      " and the maximum number of windings per transformer.\n"
      " The likely cause is an incorrect usage of the script directives\n"
      " #TRANSFORMERS and #WINDINGS in custom models.\n";
  struct Case {
    std::string lines;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"TRAFOS = 2\nWINDINGS = 1", true},
      {"TRAFOS = 1", true},
      {"TRAFOS = 2\nWINDINGS = 2", false},
      {"WINDINGS = 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    ENGINE_RESET();
    ClearConsole();
    OpenStart(MapWith(c.lines));
    ASSERT_EQ(ReadDims(), -1) << Console();
    EXPECT_EQ(Console(), c.warns ? warning : "");
  }
}

// Zero, negative, unreadable and blank values share one message, unlike bad values in the
// DIMENSIONS: section, which have their own texts. The frame shows the TIME_STEP line because the
// scan stops there, before it returns to PARAMETERS:.
TEST_F(RddimTest, TimeStepOfTheScanMustBePositive) {
  for (const char* line :
       {"TIME_STEP = 0", "TIME_STEP = -5.0E-5", "TIME_STEP = abc", "TIME_STEP ="}) {
    SCOPED_TRACE(line);
    ENGINE_RESET();
    ClearConsole();
    OpenStart("DIMENSIONS:\nNODES = 2\nPARAMETERS:\n" + std::string(line) + "\nENDCASE:\n");
    EXPECT_EQ(ReadDims(), 0);
    EXPECT_EQ(Console(),
              " ERROR: Undefined, Zero or Negative time-step\n" + Frame("RDDIM", 1, line));
  }
}

TEST_F(RddimTest, TimeStepOfTheScanMustBeANormalNumber) {
  // The line sizing of the scan divides by the time step: a denormal or an
  // infinite one ends the run before anything is allocated.
  const struct {
    const char* line;
    const char* value;
  } cases[] = {{"TIME_STEP = 1.0E-320", "0.1E-319"}, {"TIME_STEP = inf", "Infinity"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ENGINE_RESET();
    ClearConsole();
    OpenStart("DIMENSIONS:\nNODES = 2\nPARAMETERS:\n" + std::string(c.line) + "\nENDCASE:\n");
    FARRAY_FAIL_COUNTDOWN = 1000;  // counts down at every allocation
    EXPECT_EQ(ReadDims(), 0);
    // An unchanged counter proves that no allocation was tried; a large start value keeps the
    // counter itself from causing a failure.
    EXPECT_EQ(FARRAY_FAIL_COUNTDOWN, 1000);
    EXPECT_EQ(Console(), " ERROR: Too small or infinite time-step: TIME_STEP = " +
                             std::string(c.value) + "\n" + Frame("RDDIM", 1, c.line));
  }
}

TEST_F(RddimTest, OnlyTheFirstRunFromTheCaseFilesIsScanned) {
  // TIME_STEP = 0 serves as the tripwire: a scan would end the run on it and ReadDims would give
  // 0. An untouched DELT of -1.0 shows the same.
  const std::string text = "DIMENSIONS:\nNODES = 2\nPARAMETERS:\nTIME_STEP = 0\nENDCASE:\n";
  // From a snapshot: no scan, so the time step is not looked at.
  OpenStart(text, "SNAP");
  EXPECT_EQ(ReadDims(), -1) << Console();
  EXPECT_DOUBLE_EQ(DELT, -1.0);
  // A later run from the case files: no scan either, and nothing allocated.
  OpenStart(text, "DATA", 2);
  // There is no ENGINE_RESET between the two starts, so the second reading meets the state left by
  // the first, as a later run does.
  EXPECT_EQ(ReadDims(), -1) << Console();
  EXPECT_TRUE(CURLINE == "PARAMETERS:");
  EXPECT_EQ(NextRecord(), "TIME_STEP = 0");
}

// The scan follows MAP: lines into page files and must then restore the map file, its unit and the
// position just after PARAMETERS:. DELT keeps what the scan found, or -1.0 if no TIME_STEP was
// met, which is not an error. In the ENDFILE case the TIME_STEP = 0 behind the marker would end
// the run if it were read.
TEST_F(RddimTest, ScanWalksTheCaseAndComesBackToParameters) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // case.map and the pages
    std::string next;                          // record after PARAMETERS:
    double delt;
  };
  const std::vector<Case> cases = {
      {"empty sections followed by MAP:, ENDPAGE and TLINES:",
       {{"case.map", "DIMENSIONS:\nPARAMETERS:\nMAP: page1.dta\n 1 2 1 2\nMAP: page2.dta\n"
                     " 1 1 3\nENDCASE:\n"},
        {"page1.dta", "BRANCHES:\nENDPAGE\n"},
        {"page2.dta", "TLINES:\nTRANSFORMERS:\nTLINES:\nENDPAGE\n"}},
       "MAP: page1.dta",
       -1.0},
      {"a page closed by ENDFILE: what follows in it is not read",
       {{"case.map", "DIMENSIONS:\nNODES = 2\nSUBSYS = 1\nPARAMETERS:\nTIME_STEP = 2.0E-5\n"
                     "MAP: page1.dta\n 1 2 1 2\nENDCASE:\n"},
        {"page1.dta", "BRANCHES:\n 1 2 1.0 0.0 0.0\nENDFILE\nPARAMETERS:\nTIME_STEP = 0\n"}},
       "TIME_STEP = 2.0E-5",
       2.0E-5},
      {"a line section directly followed by ENDCASE:",
       {{"case.map", "DIMENSIONS:\nPARAMETERS:\nTIME_STEP = 2.0E-5\nTLINES:\nENDCASE:\n"}},
       "TIME_STEP = 2.0E-5",
       2.0E-5},
      {"sections between DIMENSIONS: and PARAMETERS: are passed over",
       {{"case.map", "DIMENSIONS:\nNODES = 1\nIGNORE:\n 1 2 3\nPARAMETERS:\nTIME_STEP = 1.0E-5\n"
                     "ENDCASE:\n"}},
       "TIME_STEP = 1.0E-5",
       1.0E-5},
      {"a time step in a page file",
       {{"case.map", "DIMENSIONS:\nPARAMETERS:\nMAP: page1.dta\n 1 1 1\nENDCASE:\n"},
        {"page1.dta", "PARAMETERS:\nTIME_STEP = 3.0E-6\nENDPAGE\n"}},
       "MAP: page1.dta",
       3.0E-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    // The pages must exist before ReadDims, since the scan opens them by name.
    for (const auto& [name, text] : c.files)
      if (name != "case.map") WriteFile(Dir() / name, text);
    OpenStart(c.files.at("case.map"));
    ASSERT_EQ(ReadDims(), -1) << Console();
    EXPECT_TRUE(CURLINE == "PARAMETERS:");
    EXPECT_EQ(MAPUNIT, 50);
    EXPECT_EQ(NextRecord(), c.next);
    EXPECT_DOUBLE_EQ(DELT, c.delt);
    EXPECT_EQ(Console(), "");
  }
}

// The missing file acts as the probe: if the scan overlooked the MAP: line, ReadDims would
// succeed. The run is ended by OPENFILE here, not by RDDIM, so the test searches for the two
// messages instead of comparing the whole console.
TEST_F(RddimTest, ScanOpensEveryPageItMeets) {
  // Each layout names a page that does not exist: the scan must try to open
  // it, whatever comes before the MAP: line.
  struct Case {
    const char* what;
    std::string map;
    std::string page1;
  };
  const std::vector<Case> cases = {
      {"after an empty PARAMETERS: section",
       "DIMENSIONS:\nPARAMETERS:\nMAP: absent.dta\n 1 1 1\nENDCASE:\n", ""},
      {"right after a line section",
       "DIMENSIONS:\nPARAMETERS:\nTIME_STEP = 5.0E-5\nTLINES:\nMAP: absent.dta\n 1 1 1\nENDCASE:\n",
       ""},
      {"after a page ending in an empty section",
       "DIMENSIONS:\nPARAMETERS:\nMAP: page1.dta\n 1 1 1\nMAP: absent.dta\n 1 1 1\nENDCASE:\n",
       "VOLTAGES:\nENDPAGE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    if (!c.page1.empty()) WriteFile(Dir() / "page1.dta", c.page1);
    OpenStart(c.map);
    EXPECT_EQ(ReadDims(), 0);
    EXPECT_NE(Console().find(" KAVRO: Error while opening file for read: absent.dta"),
              std::string::npos)
        << Console();
    EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by OPENFILE"),
              std::string::npos);
  }
}

TEST_F(RddimTest, FailedAllocationEndsTheRun) {
  OpenStart(MapWith("NODES = 3"));
  // A countdown of 1 makes the very first allocation fail. The frame then shows PARAMETERS:, so
  // the scan has already come back when the arrays are allocated.
  FARRAY_FAIL_COUNTDOWN = 1;
  EXPECT_EQ(ReadDims(), 0);
  EXPECT_EQ(Console(), " Problems in dynamic allocation from data file\n" +
                           Frame("RDDIM", 1, "PARAMETERS:"));
}

}  // namespace
}  // namespace kavro::test
