// The map-file reader: a whole two-page case, the dispatch of its sections,
// the checks at the end of the case, and the layouts that would otherwise
// go round for ever.
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "case_fixture.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

class ReadDataTest : public CaseTest {
 protected:
  // The files of fixture case `name` copied into the test's folder.
  void CopyCase(const std::string& name) {
    for (const auto& e : fs::directory_iterator(DataPath("cases/" + name)))
      fs::copy_file(e.path(), Dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  // READDATA for run `run` of the case file `map`, as the engine main
  // program starts it. The exit status, or -1.
  static int Read(int32_t run = 1, const char* map = "case.map") {
    STARTSRC = "DATA";
    STARTFILE = map;
    NRUN = run;
    NTRF = 0;
    MAPUNIT = UNIT_STACK_BASE;
    return ExitStatus(READDATA);
  }
  // A map file of 4 nodes and 2 subsystems whose text after the
  // PARAMETERS: section is `rest`.
  void WriteCase(const std::string& rest, const std::string& parameters = "") {
    WriteFile(Dir() / "case.map",
              "DIMENSIONS:\n NODES = 4\n SUBSYS = 2\n NNODES = 20\n BRANCHES = 3\n"
              "PARAMETERS:\n TIME_STEP = 5.0E-5\n PRINT_STEP = 5.0E-5\n FINISH_TIME = 1.0\n" +
                  parameters + rest);
  }
  template <class T>
  static std::vector<T> Table(FArray<T, 1>& a, int n) {
    std::vector<T> v;
    for (int i = 1; i <= n; ++i) v.push_back(a(i));
    return v;
  }
  // What the two-page case leaves, whatever the storage mode.
  void ExpectTwoPageCase() {
    EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
    EXPECT_TRUE(CURLINE == "ENDCASE:");
    EXPECT_FALSE(UNIT_IS_OPEN(UNIT_STACK_BASE + 1));
    EXPECT_EQ(TITLE.trimmed(), "Two page test");
    EXPECT_EQ(DELT, 5.0E-5);
    EXPECT_EQ(PRINT_STEP, 1.0E-3);
    EXPECT_EQ(FINTIM, 0.2);
    EXPECT_EQ(NSS, 2);
    EXPECT_EQ(Table(SUBSYSDIM, 2), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(Table(SUBS, 2), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Table(TXRX, 2), (std::vector<int32_t>{1, 2}));
    // Page 1 with a subsystem per node, page 2 all in subsystem 2.
    EXPECT_EQ(Table(NODE, 9), (std::vector<int32_t>{0, 0, 1, 2, 3, 2, 0, 1, 2}));
    EXPECT_EQ(NNODE, 9);
    EXPECT_EQ(NSUBS, 2);
    EXPECT_EQ(NODEBASE, 7);
    EXPECT_EQ(SUBSBASE, 2);
    EXPECT_TRUE(MAPMODE == "OLD");
    EXPECT_EQ(Table(STOIW01, 4), (std::vector<int32_t>{1, 1, 2, 0}));
    // Page 1's nodes 1 and 3, page 2's node 2.
    EXPECT_EQ(VNODE(1, 1), 1.0);
    EXPECT_EQ(VNODE(3, 2), 3.0);
    EXPECT_EQ(VNODE(2, 2), -4.0);
    // Page 1's branch joins nodes 1 and 2 of subsystem 1.
    EXPECT_EQ(Table(NBUS, 2), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(NBRANCH(1), 1);
    EXPECT_DOUBLE_EQ(GET_GM(1)(1, 2), 0.1);
    EXPECT_DOUBLE_EQ(GET_GM(1)(2, 1), 0.1);
    // Page 2's transformer: one winding from its node 1 to its node 2.
    EXPECT_EQ(NTRF, 1);
    EXPECT_EQ(TRFSS(1), 2);
    EXPECT_EQ(WNDNODE1(1, 1), 1);
    EXPECT_EQ(WNDNODE2(1, 1), 2);
    EXPECT_EQ(STOF(1), 2.5);
    EXPECT_EQ(STOC(2), std::complex<double>(1.5, -0.5));
    EXPECT_EQ(CX(2), 0.75);
    EXPECT_EQ(Table(CXMAP, 3), (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(NMPGBS, 1);
    EXPECT_EQ(MPGBS(1), 2);
    EXPECT_EQ(PGBNAME(1).trimmed(), "Current in phase A");
    EXPECT_EQ(PGBNAME(2).trimmed(), "Va:rms");
    // The included file's first data line and the unknown section are
    // passed over with a warning each.
    EXPECT_EQ(Console(), " READDATA: Unknown data file section: " + Pad("INCLUDE:", 72) + "\n" +
                             " READDATA: Unknown data file section: " + Pad("NEWSECTION:", 72) + "\n");
  }
};

TEST_F(ReadDataTest, TwoPageCaseWithOneMatrixBlockPerSubsystem) {
  CopyCase("twopage");
  ASSERT_EQ(Read(), -1) << Console();
  ExpectTwoPageCase();
  EXPECT_EQ(USE_SUBSYSDIM, LTRUE);
  ASSERT_NE(GET_SSBLOCK(1), nullptr);
  EXPECT_EQ(GET_SSBLOCK(1)->GM.extent(1), 4);
  EXPECT_EQ(GET_SSBLOCK(2)->GM.extent(1), 3);
}

TEST_F(ReadDataTest, TwoPageCaseWithCommonMatrices) {
  CopyCase("twopage");
  std::string map = ReadFile(Dir() / "case.map");
  map.replace(map.find("USE_SUBSYSDIM = YES"), 19, "USE_SUBSYSDIM = NO");
  WriteFile(Dir() / "case.map", map);
  ASSERT_EQ(Read(), -1) << Console();
  ExpectTwoPageCase();
  EXPECT_EQ(GET_SSBLOCK(1), nullptr);
  EXPECT_EQ(GM_ALL.extent(1), 6);
  EXPECT_EQ(GM_ALL.extent(3), 2);
}

TEST_F(ReadDataTest, SecondRunReadsTheCaseAgainFromItsStartingValues) {
  CopyCase("twopage");
  ASSERT_EQ(Read(1), -1) << Console();
  // What the run made of the tables must not carry over.
  VNODE.fill(9.0);
  NBUS.fill(5);
  TITLE = "changed";
  NNODE = 17;
  ClearConsole();
  ASSERT_EQ(Read(2), -1) << Console();
  ExpectTwoPageCase();
}

TEST_F(ReadDataTest, CaseWithoutNodesNeedsNoSubsystem) {
  WriteFile(Dir() / "case.map", "DIMENSIONS:\nPARAMETERS:\n TIME_STEP = 1.0E-4\nENDCASE:\n");
  ASSERT_EQ(Read(), -1) << Console();
  EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
  EXPECT_TRUE(CURLINE == "ENDCASE:");
  EXPECT_EQ(DELT, 1.0E-4);
  EXPECT_EQ(TITLE.trimmed(), "**Untitled**");
}

TEST_F(ReadDataTest, FaultyCasesEndTheRun) {
  struct Case {
    const char* what;
    std::string map;                  // the map file
    std::vector<std::string> pages;   // page1.dta, page2.dta ...
    std::string messages;
    std::string routine;
    int code;
    std::string last;
    std::string file;
  };
  const std::string dims =
      "DIMENSIONS:\n NODES = 4\n SUBSYS = 2\n NNODES = 20\n BRANCHES = 3\n"
      "PARAMETERS:\n TIME_STEP = 5.0E-5\n PRINT_STEP = 5.0E-5\n FINISH_TIME = 1.0\n";
  const std::vector<Case> cases = {
      {"nodes without a subsystem",
       "DIMENSIONS:\n NODES = 3\nPARAMETERS:\n TIME_STEP = 5.0E-5\n PRINT_STEP = 1.0E-4\n"
       " FINISH_TIME = 1.0\nENDCASE:\n",
       {},
       " If you have electrical nodes you must have\n at least one subsystem.\n",
       "ENDCASE",
       1,
       "ENDCASE:",
       "case.map"},
      {"ENDCASE: inside a page file",
       dims + "SUBSYSDIM:\n 2 4 4\nMAP: page1.dta\n 1 1 1\nENDCASE:\n",
       {"VOLTAGES:\n 1 1.0\nENDCASE:\n"},
       " Missplaced ENDCASE: keyword in data file\n Probably this should have been an ENDPAGE:\n",
       "ENDCASE",
       1,
       "ENDCASE:",
       "page1.dta"},
      {"branches before the subsystem matrices are sized",
       dims + "MAP: page1.dta\n 1 1 1\nENDCASE:\n",
       {"BRANCHES:\n 1 0 R 1.0\nENDPAGE\n"},
       " READDATA: BRANCHES: section before the SUBSYSDIM: section\n"
       " The subsystem matrices must be sized before branches are read\n",
       "READDATA",
       1,
       "BRANCHES:",
       "page1.dta"},
      {"a node above its subsystem's matrix",
       dims + " USE_SUBSYSDIM = YES\nSUBSYSDIM:\n 2 2 4\nMAP: page1.dta\n 1 1 3\nENDCASE:\n",
       {"VOLTAGES:\n 1 1.0\nENDPAGE\n"},
       " Subsystem #  1  has  3  nodes but its matrix holds  2\n"
       " Check the SUBSYSDIM: section of the map file\n",
       "READDATA",
       2,
       "ENDCASE:",
       "case.map"},
      {"nodes without a SUBSYSDIM: section",
       dims + "MAP: page1.dta\n 2 1 3\nENDCASE:\n",
       {"VOLTAGES:\n 1 1.0\nENDPAGE\n"},
       " Subsystem #  2  has  3  nodes but its matrix holds  0\n"
       " Check the SUBSYSDIM: section of the map file\n",
       "READDATA",
       2,
       "ENDCASE:",
       "case.map"},
      {"voltages before any MAP: record in a case of two subsystems",
       dims + "SUBSYSDIM:\n 2 4 4\nVOLTAGES:\n 1 1.0\nENDCASE:\n",
       {},
       " No MAP: record gives the subsystem of node  1  in section VOLTAGES:\n"
       " The case has  2  subsystems\n",
       "SSNUM",
       1,
       " 1 1.0",
       "case.map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    WriteFile(Dir() / "case.map", c.map);
    for (std::size_t i = 0; i < c.pages.size(); ++i)
      WriteFile(Dir() / ("page" + std::to_string(i + 1) + ".dta"), c.pages[i]);
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(Console(), c.messages + Frame(c.routine, c.code, c.last, c.file));
  }
}

TEST_F(ReadDataTest, PageEndInTheMapFileItselfEndsTheRun) {
  // The first run's scan meets it on its own; a later run meets it in the
  // dispatch, with the map file closed.
  WriteCase("SUBSYSDIM:\n 2 4 4\nENDCASE:\n");
  ASSERT_EQ(Read(1), -1) << Console();
  WriteCase("SUBSYSDIM:\n 2 4 4\nENDPAGE\nENDCASE:\n");
  ClearConsole();
  EXPECT_EQ(Read(2), 0);
  EXPECT_EQ(Console(), " Extra pages in map file: " + Pad("case.map", 34) + "\n" +
                           Frame("ENDPAGE", 1, "ENDPAGE", "case.map"));
}

TEST_F(ReadDataTest, BranchesOfALaterRunWaitForItsOwnSubsystemSizes) {
  // The matrices of the first run still exist, holding its branches; a later
  // run must have cleared them through its SUBSYSDIM: section first.
  WriteCase("SUBSYSDIM:\n 2 4 4\nMAP: page1.dta\n 1 1 1\nENDCASE:\n");
  WriteFile(Dir() / "page1.dta", "BRANCHES:\n 1 0 R 2.0\nENDPAGE\n");
  ASSERT_EQ(Read(1), -1) << Console();
  EXPECT_DOUBLE_EQ(GET_GM(1)(1, 1), 0.5);
  WriteCase("MAP: page1.dta\n 1 1 1\nSUBSYSDIM:\n 2 4 4\nENDCASE:\n");
  ClearConsole();
  EXPECT_EQ(Read(2), 0);
  EXPECT_EQ(Console(), " READDATA: BRANCHES: section before the SUBSYSDIM: section\n"
                       " The subsystem matrices must be sized before branches are read\n" +
                           Frame("READDATA", 1, "BRANCHES:", "page1.dta"));
}

TEST_F(ReadDataTest, VoltagesBeforeAnyMapRecordGoToTheOnlySubsystem) {
  WriteFile(Dir() / "case.map",
            "DIMENSIONS:\n NODES = 4\n SUBSYS = 1\nPARAMETERS:\n TIME_STEP = 5.0E-5\n"
            "SUBSYSDIM:\n 1 4\nVOLTAGES:\n 3 2.5\nENDCASE:\n");
  ASSERT_EQ(Read(), -1) << Console();
  EXPECT_EQ(VNODE(3, 1), 2.5);
}

TEST_F(ReadDataTest, StrayLinesAreWarnedAboutAndPassedOver) {
  struct Case {
    const char* what;
    std::string map_rest;   // after the SUBSYSDIM: section
    std::string page;       // page1.dta
    std::string key;        // named by the warning
    std::string voltages;   // VNODE(1..2, 1) afterwards
  };
  const std::vector<Case> cases = {
      {"data lines after a page in the map file", "MAP: page1.dta\n 1 2 1 2\n 7 stray\n 8 stray\n"
                                                  "VOLTAGES:\n 2 2.0\nENDCASE:\n",
       "VOLTAGES:\n 1 1.0\nENDPAGE\n", "ENDPAGE:", "1 2"},
      {"an ENDFILE line", "MAP: page1.dta\n 1 2 1 2\nENDCASE:\n",
       "VOLTAGES:\n 1 1.0\nENDFILE\n 5 stray\nVOLTAGES:\n 2 2.0\nENDPAGE\n", "ENDFILE:", "1 2"},
      {"an unknown section", "MAP: page1.dta\n 1 2 1 2\nENDCASE:\n",
       "VOLTAGES:\n 1 1.0\nWIRES:\n 1 2 3\nVOLTAGES:\n 2 2.0\nENDPAGE\n", "WIRES:", "1 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    WriteCase("SUBSYSDIM:\n 2 4 4\n" + c.map_rest);
    WriteFile(Dir() / "page1.dta", c.page);
    ASSERT_EQ(Read(), -1) << Console();
    EXPECT_EQ(Console(), " READDATA: Unknown data file section: " + Pad(c.key, 72) + "\n");
    EXPECT_EQ(std::to_string(static_cast<int>(VNODE(1, 1))) + " " +
                  std::to_string(static_cast<int>(VNODE(2, 1))),
              c.voltages);
    EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
  }
}

TEST_F(ReadDataTest, MissingPageFileEndsTheRun) {
  WriteCase("SUBSYSDIM:\n 2 4 4\nMAP: page1.dta\n 1 1 1\nENDCASE:\n");
  // The first run's scan opens the page too; a later run meets it in the
  // dispatch.
  WriteFile(Dir() / "page1.dta", "ENDPAGE\n");
  ASSERT_EQ(Read(1), -1) << Console();
  fs::remove(Dir() / "page1.dta");
  ClearConsole();
  EXPECT_EQ(Read(2), 0);
  EXPECT_EQ(Console(), " KAVRO: Error while opening file for read: " + Pad("page1.dta", 72) +
                           "[ 0 : 0 ]\n" + Frame("OPENFILE", 0));
}

}  // namespace
}  // namespace kavro::test
