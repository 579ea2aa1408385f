// The small sections: initial node voltages, radio links, signal storage,
// the host's controls and their map, and the output-channel lists.
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "case_fixture.h"

namespace kavro::test {
namespace {

class MapSectionsTest : public CaseTest {
 protected:
  void SetUp() override {
    CaseTest::SetUp();
    Fresh();
  }
  // NODES 10, 2 subsystems, NNODES 20, TX 4, TXRX 5, STOL to STOC 3, CX 3,
  // CXMAP 4, PGBS as given.
  void Fresh(int32_t pgbs = 3) {
    ENGINE_RESET();
    ClearConsole();
    Allocate({{1, 10}, {2, 2}, {21, 20}, {37, 4}, {38, 5}, {23, 3}, {24, 3}, {25, 3}, {26, 3},
              {16, 3}, {17, 4}, {13, pgbs}});
  }
  // Runs a section reader as the dispatch does: again while it leaves its own
  // key (the list readers read one record per call).
  static int Dispatch(const std::function<void()>& reader, const char* key) {
    return ExitStatus([&] {
      do reader();
      while (CURLINE == key);
    });
  }
  template <class T>
  static std::vector<T> Table(FArray<T, 1>& a, int n) {
    std::vector<T> v;
    for (int i = 1; i <= n; ++i) v.push_back(a(i));
    return v;
  }
};

TEST_F(MapSectionsTest, VoltagesGoToTheSubsystemNodesOfThePage) {
  // Page subsystem 2: page nodes 1, 2, 3 are nodes 4, ground, 6.
  OpenAtKey(
      "MAP: p.dta\n 2 3 4 0 6\n"
      "VOLTAGES:\n 1 1.5\n! a comment between records\n 3 -2.25\n 2 9.0\n 0 7.0\n"
      "BRANCHES:\n");
  int32_t base = 0;
  int32_t sbase = 0;
  NODELKUP(base, sbase);
  RDCMNT();
  ASSERT_TRUE(CURLINE == "VOLTAGES:");
  ASSERT_EQ(ExitStatus([base] { RDVOLTS(base); }), -1) << Console();
  EXPECT_EQ(VNODE(4, 2), 1.5);
  EXPECT_EQ(VNODE(6, 2), -2.25);
  EXPECT_EQ(NBUS(2), 6);
  // Node 0 of the page is only warned about; the node mapped to ground
  // stores nothing.
  double others = 0.0;
  for (int n = 1; n <= 10; ++n) others += std::abs(VNODE(n, 1)) + (n == 4 || n == 6 ? 0.0 : std::abs(VNODE(n, 2)));
  EXPECT_EQ(others, 0.0);
  EXPECT_EQ(Console(), " RDVOLTS: Invalid node #[ 0 : 0 ]\n"
                       " WARNING: RDVOLTS: Invalid node # on data line:\n"
                       "  0 7.0" + std::string(44, ' ') + "\n"
                        " in data file p.dta       ...Data ignored\n");
  EXPECT_TRUE(CURLINE == "BRANCHES:");
}

TEST_F(MapSectionsTest, EmptyVoltagesSectionAndAFaultyRecord) {
  OpenAtKey("VOLTAGES:\nSTOF:\n");
  ASSERT_EQ(ExitStatus([] { RDVOLTS(0); }), -1);
  EXPECT_TRUE(CURLINE == "STOF:");
  Fresh();
  OpenAtKey("VOLTAGES:\n 1 one\n");
  EXPECT_EQ(ExitStatus([] { RDVOLTS(0); }), 0);
  EXPECT_EQ(Console(), " Error while reading data\n" + Frame("RDVOLTS", 1, " 1 one"));
}

TEST_F(MapSectionsTest, RadioLinksAreAppendedInFileOrder) {
  OpenAtKey("RADIOLINKS:\n 2 1 2\n 3 4\n 4 3\n 0\nENDCASE:\n");
  ASSERT_EQ(ExitStatus(SET_RADIO), -1) << Console();
  EXPECT_EQ(Table(TXRX, 5), (std::vector<int32_t>{1, 2, 4, 4, 3}));
  EXPECT_TRUE(CURLINE == "ENDCASE:");
}

TEST_F(MapSectionsTest, FaultyRadioLinks) {
  struct Case {
    const char* what;
    std::string records;
    std::string messages;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"an empty section", "ENDCASE:\n", " Unexpected end of radio link mapping\n", "ENDCASE:"},
      {"a count above TXRX", " 6 1 1 1 1 1 1\n", " Invalid # of wireless radio links:  6\n",
       " 6 1 1 1 1 1 1"},
      {"a second record beyond TXRX", " 3 1 1 1\n 3 1 1 1\n",
       " Invalid # of wireless radio links:  3\n", " 3 1 1 1"},
      {"a negative count", " -1\n", " Invalid # of wireless radio links:  -1\n", " -1"},
      {"indices outside the transmitters", " 3 0 2 5\n",
       " Invalid wireless radio link index:  0\n Invalid wireless radio link index:  5\n"
       " Errors occurred in RADIOLINKS section of mapfile\n",
       " 3 0 2 5"},
      {"an index that is no number", " 2 1 x\n",
       " Error reading radio link information in map file\n", " 2 1 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    OpenAtKey("RADIOLINKS:\n" + c.records + "ENDCASE:\n");
    EXPECT_EQ(ExitStatus(SET_RADIO), 0);
    EXPECT_EQ(Console(), c.messages + Frame("SET_RADIO", 2, c.last, "case.map"));
  }
}

TEST_F(MapSectionsTest, StorageSectionsInAnyOrderTakeCommentsBehindEachKey) {
  OpenAtKey(
      "STOF:\n 1 2.5\n! a comment between records\n 3 -1.0E3\n"
      "STOC:\n! a comment right after a later key\n 2 (1.5,-0.5)\n"
      "STOL:\n 1 T\n 2 F\n"
      "STOI:\n"  // empty, directly followed by the next key
      "STOF:\n 2 4.0\n"
      "STOI:\n 3\n -7\n"
      "ENDCASE:\n");
  STOL(2) = LTRUE;
  ASSERT_EQ(ExitStatus(RDSTOX), -1) << Console();
  EXPECT_EQ(Table(STOF, 3), (std::vector<double>{2.5, 4.0, -1.0E3}));
  EXPECT_EQ(STOC(2), std::complex<double>(1.5, -0.5));
  EXPECT_EQ(Table(STOL, 3), (std::vector<int32_t>{LTRUE, LFALSE, LFALSE}));
  EXPECT_EQ(Table(STOI, 3), (std::vector<int32_t>{0, 0, -7}));
  EXPECT_TRUE(CURLINE == "ENDCASE:");
  EXPECT_EQ(Console(), "");
}

TEST_F(MapSectionsTest, ControlValuesAndTheirMap) {
  OpenAtKey(
      "CX:\n 1 0.5\n 3 -2\n"
      "CXMAP:\n! a comment right after a later key\n 2 5 6\n 2\n 7 8\n"
      "CX:\n 2 1.25\n"
      "ENDCASE:\n");
  ASSERT_EQ(ExitStatus(RDCXMAPPING), -1) << Console();
  EXPECT_EQ(Table(CX, 3), (std::vector<double>{0.5, 1.25, -2.0}));
  EXPECT_EQ(Table(CXMAP, 4), (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_TRUE(CURLINE == "ENDCASE:");
}

TEST_F(MapSectionsTest, FaultyStorageAndControlRecords) {
  struct Case {
    std::string section;
    std::string message;
    int code;
    std::string last;
  };
  const std::vector<Case> storage = {
      {"STOL:\n 4 T\n", "STOL Dimension out of bounds in MAP file", 0, ""},
      {"STOI:\n 0 5\n", "STOI Dimension out of bounds in MAP file", 0, ""},
      {"STOF:\n -1 1.0\n", "STOF Dimension out of bounds in MAP file", 0, ""},
      {"STOC:\n 4 (1.0,1.0)\n", "STOC Dimension out of bounds in MAP file", 0, ""},
      {"STOI:\n 1 2.5\n", "Error while reading data", 1, " 1 2.5"},
      {"STOC:\n 1 1.0\n", "Error while reading data", 1, " 1 1.0"},
  };
  const std::vector<Case> control = {
      {"CX:\n 4 1.0\n", "CX Dimension out of bounds in MAP file", 0, ""},
      {"CX:\n 0 1.0\n", "CX Dimension out of bounds in MAP file", 0, ""},
      {"CXMAP:\n 0\n", "CXMAP Dimension out of bounds in MAP file", 0, ""},
      {"CXMAP:\n 3 1 1 1\n 2 1 1\n", "CXMAP Dimension out of bounds in MAP file", 0, ""},
      {"CX:\n 1 high\n", "Error while reading data", 1, " 1 high"},
  };
  const auto run = [this](const std::vector<Case>& cases, void (*reader)(), const char* routine) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.section);
      Fresh();
      OpenAtKey(c.section + "ENDCASE:\n");
      EXPECT_EQ(ExitStatus(reader), 0);
      EXPECT_EQ(Console(), " " + c.message + "\n" + Frame(routine, c.code, c.last));
    }
  };
  run(storage, RDSTOX, "RDSTOX");
  run(control, RDCXMAPPING, "RDCXMAPPING");
}

TEST_F(MapSectionsTest, MultipleRunChannelList) {
  // Each record replaces the list.
  OpenAtKey("MPGBS:\n 3 3 1\n 2\n 1 2\nENDCASE:\n");
  ASSERT_EQ(Dispatch(RDMPGB, "MPGBS:"), -1) << Console();
  EXPECT_EQ(NMPGBS, 1);
  EXPECT_EQ(MPGBS(1), 2);
  EXPECT_TRUE(CURLINE == "ENDCASE:");

  // PGBS 3 gives room for 10 channels.
  Fresh();
  OpenAtKey("MPGBS:\n 11 1 2 3 4 5 6 7 8 9 10 11\nENDCASE:\n");
  EXPECT_EQ(Dispatch(RDMPGB, "MPGBS:"), 0);
  EXPECT_EQ(Console(), " MPGBS: Number of multiple-run channels 11 exceeds PGBS 10\n" +
                           Frame("RDMPGB", 1, " 11 1 2 3 4 5 6 7 8 9 10 11"));

  // Every entry must be one of the NPGB (3) channels: a channel beyond them
  // would be written as zeros in the runs before the last.
  Fresh();
  OpenAtKey("MPGBS:\n 4 1 4 0 3\nENDCASE:\n");
  EXPECT_EQ(Dispatch(RDMPGB, "MPGBS:"), 0);
  EXPECT_EQ(Console(), " Invalid multiple-run channel number:  4\n"
                       " Invalid multiple-run channel number:  0\n"
                       " Errors occurred in MPGBS section of map file\n" +
                           Frame("RDMPGB", 1, " 4 1 4 0 3"));
  EXPECT_EQ(NMPGBS, 0);
}

TEST_F(MapSectionsTest, ChannelNamesAreWholeLines) {
  // Names that look like a comment or a key line are names all the same.
  OpenAtKey("PGBList:\nCurrent in phase A\nVa:rms\n! not a comment here\nENDCASE:\n");
  ASSERT_EQ(Dispatch(RDPGBLIST, "PGBList:"), -1) << Console();
  EXPECT_EQ(PGBNAME(1).view(), Pad("Current in phase A", 200));
  EXPECT_EQ(PGBNAME(2).view(), Pad("Va:rms", 200));
  EXPECT_EQ(PGBNAME(3).view(), Pad("! not a comment here", 200));
  EXPECT_EQ(PGBNAME(4).view(), Pad("PGB", 200));
  EXPECT_TRUE(CURLINE == "ENDCASE:");
  EXPECT_EQ(Console(), "");

  Fresh();
  OpenAtKey("PGBList:\nIa\n");
  EXPECT_EQ(Dispatch(RDPGBLIST, "PGBList:"), 0);
  EXPECT_EQ(Console(), " Unexpected End_Of_File\n" + Frame("RDPGBLIST", 1, "PGBList:"));
}

// A list that stops short at a section key leaves that key to the
// dispatch, so that no section is lost among the names.
TEST_F(MapSectionsTest, ChannelNamesEndEarlyAtASectionKey) {
  struct Case {
    const char* what;
    std::string text;
    int32_t named;
    std::string next;  // the key left for the dispatch
  };
  const std::vector<Case> cases = {
      {"an empty list", "PGBList:\nMPGBS:\n 1 2\nENDCASE:\n", 0, "MPGBS:"},
      {"two of three names", "PGBList:\nIa\nIb\nENDCASE:\n", 2, "ENDCASE:"},
      {"a name, then the end of a page", "PGBList:\nIa\nENDPAGE\nENDCASE:\n", 1, "ENDCASE:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    WriteFile(Dir() / "page.dta", c.text);
    // The map file below the page, for the case whose page ends.
    OpenAtKey("MAP: page.dta\nENDCASE:\n");
    DATAFILE = "page.dta";
    OPENFILE();
    RDCMNT();
    ASSERT_TRUE(CURLINE == "PGBList:");
    ASSERT_EQ(Dispatch(RDPGBLIST, "PGBList:"), -1) << Console();
    EXPECT_EQ(CURLINE.trimmed(), c.next);
    EXPECT_EQ(Console(), " WARNING: PGBList: section names " + std::to_string(c.named) +
                             " of the 3 output channels\n");
    const std::vector<std::string> names = {"Ia", "Ib"};
    for (int32_t i = 1; i <= 3; ++i)
      EXPECT_EQ(PGBNAME(i).trimmed(), i <= c.named ? names[static_cast<std::size_t>(i - 1)] : "PGB")
          << i;
  }
  // The MPGBS: record behind an empty list is read.
  Fresh();
  OpenAtKey("PGBList:\nMPGBS:\n 1 2\nENDCASE:\n");
  ASSERT_EQ(Dispatch(RDPGBLIST, "PGBList:"), -1);
  ASSERT_EQ(Dispatch(RDMPGB, "MPGBS:"), -1) << Console();
  EXPECT_EQ(NMPGBS, 1);
  EXPECT_EQ(MPGBS(1), 2);
}

// A key line that repeats the section's own key starts the section again:
// a comment line behind it is passed over like any other.
TEST_F(MapSectionsTest, RepeatedKeyLineOfASection) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void()> read;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"VOLTAGES:", "VOLTAGES:\n 1 1.5\nVOLTAGES:\n! page node 3 next\n 3 2.5\nENDCASE:\n",
       [] { RDVOLTS(0); },
       [] {
         EXPECT_EQ(VNODE(1, 1), 1.5);
         EXPECT_EQ(VNODE(3, 1), 2.5);
       }},
      {"VOLTAGES: right after its key", "VOLTAGES:\nVOLTAGES:\nC a comment\n 2 0.5\nENDCASE:\n",
       [] { RDVOLTS(0); }, [] { EXPECT_EQ(VNODE(2, 1), 0.5); }},
      {"RADIOLINKS:", "RADIOLINKS:\n 1 2\nRADIOLINKS:\n! more\n 2 3 4\nENDCASE:\n", SET_RADIO,
       [] { EXPECT_EQ(Table(TXRX, 3), (std::vector<int32_t>{2, 3, 4})); }},
      {"SUBS:", "SUBS:\nSUBS:\n! the list\n 1 1\nENDCASE:\n",
       [] {
         do SETSUBS();
         while (CURLINE == "SUBS:");
       },
       [] { EXPECT_EQ(SUBS(1), 1); }},
      {"SUBSYSDIM:", "SUBSYSDIM:\n 2 4 4\nSUBSYSDIM:\n! sizes again\n 2 3 5\nENDCASE:\n",
       [] {
         do READSSDIM();
         while (CURLINE == "SUBSYSDIM:");
       },
       [] { EXPECT_EQ(Table(SUBSYSDIM, 2), (std::vector<int32_t>{3, 5})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // One subsystem and no map file read: the page nodes are the nodes.
    NSS = 1;
    STOSV01.blank();
    OpenAtKey(c.text);
    ASSERT_EQ(ExitStatus(c.read), -1) << Console();
    c.check();
    EXPECT_TRUE(CURLINE == "ENDCASE:");
  }
}

TEST_F(MapSectionsTest, ChannelNamesWithoutChannelsArePassedOver) {
  Fresh(0);
  ASSERT_EQ(NPGB, 0);
  OpenAtKey("PGBList:\n Ia\n Ib\nENDCASE:\n");
  ASSERT_EQ(Dispatch(RDPGBLIST, "PGBList:"), -1) << Console();
  EXPECT_TRUE(CURLINE == "ENDCASE:");
  EXPECT_EQ(Console(), " READDATA: Unknown data file section: " + Pad("PGBList:", 72) + "\n");
}

}  // namespace
}  // namespace kavro::test
