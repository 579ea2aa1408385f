// The node map: MAP: records in both modes, the lookups of page nodes, the
// subsystem checks, and the SUBS: and SUBSYSDIM: sections.
#include <functional>
#include <string>
#include <vector>

#include "case_fixture.h"

namespace kavro::test {
namespace {

// Checks how page node numbers are turned into subsystem nodes and subsystem numbers. A test opens
// text at its key line, a reader fills the engine's global tables, and the lookups then work from
// those tables. NODELKUP appends one block per page to NODE and hands back the offsets, so it must
// run before any lookup that involves a page, and RDCMNT must take the next key line between two
// pages. Because the tables grow from page to page, cases that read records start from a reset
// engine. ExitStatus separates the outcomes: -1 when the call returned, 0 when it ended the run.
class NodeMapTest : public CaseTest {
 protected:
  void SetUp() override {
    CaseTest::SetUp();
    Fresh();
  }
  // A clean engine with NODES 10, 3 subsystems, NNODES 20, SUBSYSPAGE 4.
  void Fresh() {
    // The reset comes before Allocate, which sizes the arrays anew. Without it NNODE and NSUBS
    // would carry over from the previous case and shift every expected offset.
    ENGINE_RESET();
    ClearConsole();
    Allocate({{1, 10}, {2, 3}, {21, 20}, {7, 4}});
  }
  // Reads the MAP: records that follow the key line just read.
  void Lookup() {
    // No valid offset is -1, so a value left from an earlier page cannot pass for one that
    // NODELKUP set.
    base_ = -1;
    sbase_ = -1;
    NODELKUP(base_, sbase_);
  }
  // Copies the first n entries of NODE, which counts from 1. A page's block is two header entries,
  // the first being the page subsystem, followed by one node number per page node.
  static std::vector<int32_t> NodeTable(int n) {
    std::vector<int32_t> v;
    for (int i = 1; i <= n; ++i) v.push_back(NODE(i));
    return v;
  }
  int32_t base_ = 0;
  int32_t sbase_ = 0;
};

// Record 1 holds the page subsystem, the node count and the nodes. Page subsystem 0 with nodes
// calls for record 2, which holds an entry count, the number of distinct subsystems and one
// subsystem per page node. That gives mode NEW; a page with its own subsystem needs one record and
// gives OLD.
TEST_F(NodeMapTest, TwoPagesInBothModesGiveTheirBlocks) {
  OpenAtKey(
      "MAP: page1.dta\n"
      " 0 3 5 6 7\n"
      " 0 2 1 1 2\n"
      "MAP: page2.dta\n"
      " 2 2 8 9\n"
      "ENDCASE:\n",
      "case.map");
  ASSERT_EQ(ExitStatus([this] { Lookup(); }), -1) << Console();
  EXPECT_EQ(NodeTable(5), (std::vector<int32_t>{0, 0, 5, 6, 7}));
  // The offset points just behind the two header entries, so page node k is at NODE(base_ + k).
  // Here it is 0 + 2 = 2, and page node 3 is NODE(5) = 7.
  EXPECT_EQ(base_, 2);
  EXPECT_EQ(sbase_, 0);
  EXPECT_EQ(NNODE, 5);
  EXPECT_TRUE(MAPMODE == "NEW");
  EXPECT_EQ((std::vector<int32_t>{STOIW01(1), STOIW01(2), STOIW01(3)}),
            (std::vector<int32_t>{1, 1, 2}));
  // An entry count of 0 in record 2 means the number of distinct subsystems is taken instead: 2
  // here, although the page has three nodes.
  EXPECT_EQ(NSUBS, 2);
  // Page nodes of the first page find their subsystem nodes and subsystems.
  int32_t g = -1;
  KAVRO_NODE(base_, 3, g);
  EXPECT_EQ(g, 7);
  KAVRO_NODE(base_, 1, g);
  EXPECT_EQ(g, 5);
  EXPECT_EQ(SSNUM(base_, 3), 2);
  // NBUS keeps the highest node looked up in each subsystem: 5 in subsystem 1 and 7 in subsystem
  // 2. Node 6 was never looked up and leaves no trace.
  EXPECT_EQ((std::vector<int32_t>{NBUS(1), NBUS(2), NBUS(3)}), (std::vector<int32_t>{5, 7, 0}));

  RDCMNT();
  ASSERT_TRUE(CURLINE == "MAP:");
  EXPECT_EQ(DATAFILE.trimmed(), "page2.dta");
  ASSERT_EQ(ExitStatus([this] { Lookup(); }), -1) << Console();
  EXPECT_EQ(NodeTable(9), (std::vector<int32_t>{0, 0, 5, 6, 7, 2, 0, 8, 9}));
  // The second block starts behind the 5 entries in use, so the offset is 5 + 2 = 7. The other
  // offset is the NSUBS found on entry, 2, and an OLD page adds nothing to NSUBS.
  EXPECT_EQ(base_, 7);
  EXPECT_EQ(sbase_, 2);
  EXPECT_EQ(NNODE, 9);
  EXPECT_TRUE(MAPMODE == "OLD");
  EXPECT_EQ(NSUBS, 2);
  KAVRO_NODE(base_, 2, g);
  EXPECT_EQ(g, 9);
  // Page node 2 of the second page is NODE(7 + 2) = 9 in page subsystem 2, which raises that
  // subsystem's mark from 7 to 9.
  EXPECT_EQ(NBUS(2), 9);
  EXPECT_EQ(Console(), "");
}

TEST_F(NodeMapTest, RecordsMayRunOverSeveralLinesAndGiveTheirOwnSubsystemCount) {
  struct Case {
    const char* what;
    std::string records;
    std::vector<int32_t> table;
    int32_t nnode;
    const char* mode;
    int32_t nsubs;
  };
  // Numbers are collected across line ends until the record is complete. In the case with its own
  // entry count, 4 is what NSUBS grows by, while still only two subsystems are read, one for each
  // page node.
  const std::vector<Case> cases = {
      {"record 1 over three lines", " 1 3\n 4 5\n 6\n", {1, 0, 4, 5, 6}, 5, "OLD", 0},
      {"a page without nodes", " 3 0\n", {3, 0}, 2, "OLD", 0},
      {"a page subsystem 0 without nodes", " 0 0\n", {0, 0}, 2, "OLD", 0},
      {"record 2 with its own count of entries", " 0 2 1 2\n 4 1 3 3\n", {0, 0, 1, 2}, 4, "NEW", 4},
      {"record 2 over two lines", " 0 2 1 2\n 0\n 2 1 3\n", {0, 0, 1, 2}, 4, "NEW", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    OpenAtKey("MAP: p.dta\n" + c.records + "ENDCASE:\n");
    ASSERT_EQ(ExitStatus([this] { Lookup(); }), -1) << Console();
    EXPECT_EQ(NodeTable(static_cast<int>(c.table.size())), c.table);
    EXPECT_EQ(NNODE, c.nnode);
    EXPECT_TRUE(MAPMODE == c.mode);
    EXPECT_EQ(NSUBS, c.nsubs);
    // The reader must stop right behind its last record. Had it read too far or too little, the
    // next key line would not be ENDCASE: here.
    RDCMNT();
    EXPECT_TRUE(CURLINE == "ENDCASE:");
  }
}

TEST_F(NodeMapTest, BadRecordsEndTheRun) {
  struct Case {
    const char* what;
    std::string records;
    std::string messages;
    std::string last;  // the last line read
  };
  // Each text breaks one rule, and the echoed last line shows how far reading got. The room of 18
  // comes from NNODES 20 less the two header entries. Bad node numbers are all listed before the
  // run ends, so one run shows every wrong entry of the record.
  const std::vector<Case> cases = {
      {"a key line in place of record 1", "BRANCHES:\n", " Unexpected end of node mapping\n",
       "BRANCHES:"},
      {"the next MAP: line in place of record 1", "MAP: q.dta\n 1 0\n",
       " Unexpected end of node mapping\n", "MAP: q.dta"},
      {"a key line in place of record 2", " 0 2 1 2\nMAP: q.dta\n 1 0\n",
       " Unexpected end of node mapping\n", "MAP: q.dta"},
      {"page subsystem above the subsystems", " 4 0\n", " Out of range subsystem # 4\n", " 4 0"},
      {"negative page subsystem", " -1 0\n", " Out of range subsystem # -1\n", " -1 0"},
      {"negative node count", " 1 -2\n", " Negative number of nodes:  -2\n", " 1 -2"},
      {"node numbers outside the node dimension", " 1 3 4 11 -1\n",
       " Invalid node number:  11\n Invalid node number:  -1\n"
       " Errors occurred in PAGES section of map file\n",
       " 1 3 4 11 -1"},
      {"more page nodes than the node map holds", " 1 19\n",
       " MAP: record has more page nodes than NNODES leaves room for: 19 > 18\n", " 1 19"},
      {"the page subsystem is checked before the room", " 4 19\n", " Out of range subsystem # 4\n",
       " 4 19"},
      {"a node number that is no number", " 1 2 4 x\n", " Error reading map file\n", " 1 2 4 x"},
      {"a record cut short by the next key line", " 1 3 4\n", " Error reading map file\n", " 1 3 4"},
      {"subsystem count above the subsystems", " 0 2 1 2\n 0 4 1 2\n",
       " Out of range # of subsystems in map file 4\n", " 0 4 1 2"},
      {"node subsystem above the subsystems", " 0 2 1 2\n 0 2 1 4\n",
       " Out of range subsystem # in map file 4\n", " 0 2 1 4"},
      {"three distinct subsystems counted as two", " 0 3 5 6 7\n 0 2 1 2 3\n",
       " Incorrect subsystem count in map file 2\n", " 0 2 1 2 3"},
      {"a node subsystem that is no number", " 0 2 1 2\n 0 2 1 x\n",
       " Error reading Subsystem information in map file\n", " 0 2 1 x"},
      // SUBS holds SUBSYSPAGE (4) entries for all pages together.
      {"more subsystem entries than SUBSYSPAGE", " 0 2 1 2\n 5 2 1 3\n",
       " Out of range # of subsystem entries in map file 5\n", " 5 2 1 3"},
      {"a negative count of subsystem entries", " 0 2 1 2\n -1 2 1 3\n",
       " Out of range # of subsystem entries in map file -1\n", " -1 2 1 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    OpenAtKey("MAP: p.dta\n" + c.records + "ENDCASE:\n");
    EXPECT_EQ(ExitStatus([this] { Lookup(); }), 0);
    EXPECT_EQ(Console(), c.messages + Frame("NODELKUP", 2, c.last, "case.map"));
  }
}

TEST_F(NodeMapTest, SubsystemEntriesOfAllPagesFitSubsysPage) {
  // The first page claims 3 entries by its own count. The second gives 0 and so needs its 2
  // distinct subsystems, and 3 + 2 = 5 exceeds the 4 of SUBSYSPAGE. The message names the 2 of the
  // refused record, not the sum.
  OpenAtKey("MAP: p.dta\n 0 2 1 2\n 3 2 1 3\nMAP: q.dta\n 0 2 1 2\n 0 2 2 3\nENDCASE:\n");
  ASSERT_EQ(ExitStatus([this] { Lookup(); }), -1) << Console();
  EXPECT_EQ(NSUBS, 3);
  RDCMNT();
  ASSERT_TRUE(CURLINE == "MAP:");
  EXPECT_EQ(ExitStatus([this] { Lookup(); }), 0);
  EXPECT_EQ(Console(), " Out of range # of subsystem entries in map file 2\n" +
                           Frame("NODELKUP", 2, " 0 2 2 3", "case.map"));
}

TEST_F(NodeMapTest, FullNodeMapTakesNoFurtherRecord) {
  // Two header entries would make 21. The check comes before record 1 is read, which is why the
  // echoed line is still the MAP: line.
  NNODE = 19;  // NNODES is 20: no room for the two entries of another page
  OpenAtKey("MAP: p.dta\n 1 0\nENDCASE:\n");
  EXPECT_EQ(ExitStatus([this] { Lookup(); }), 0);
  EXPECT_EQ(Console(), " Node map is full: no room for another MAP: record in NNODES = 20\n" +
                           Frame("NODELKUP", 2, "MAP: p.dta", "case.map"));
}

TEST_F(NodeMapTest, PageNodeLookups) {
  // Page subsystem 1: page node 1 is node 4, page node 2 is ground, page
  // node 3 is node 6. The last line read is ENDCASE:.
  const auto page = [this] {
    Fresh();
    OpenAtKey("MAP: p.dta\n 1 3 4 0 6\nENDCASE:\n");
    ASSERT_EQ(ExitStatus([this] { Lookup(); }), -1) << Console();
    RDCMNT();
    // Set by hand because the messages name the section from CURLINE, whereas the frame echoes the
    // line last read. The two differ on purpose, so a mix-up between them would show.
    CURLINE = "VOLTAGES:";
  };
  struct Case {
    const char* what;
    // 2 is the offset of the page opened above; 0 stands for no page, where k is already a
    // subsystem node.
    int32_t base;
    int32_t k;
    int32_t g;            // when it returns
    int32_t nbus_before;  // NBUS(1) before the lookup
    int32_t nbus_after;   // and after it
    std::string console;  // when the run ends
  };
  // Registering only ever raises the mark: looking up node 4 leaves an NBUS of 6 alone. A negative
  // number is reported under the name NODENUM even though KAVRO_NODE was called, since the check
  // is made there.
  const std::vector<Case> cases = {
      {"page node 0 is ground, nothing registered", 2, 0, 0, 0, 0, ""},
      {"a page node mapped to ground", 2, 2, 0, 0, 0, ""},
      {"a page node is registered in its subsystem", 2, 3, 6, 0, 6, ""},
      {"a page node below the highest leaves it", 2, 1, 4, 6, 6, ""},
      {"without a page the number stands and nothing is registered", 0, 9, 9, 0, 0, ""},
      {"a negative node", 2, -1, 0, 0, 0,
       " Negative node number encountered\n" + Frame("NODENUM", 1, "ENDCASE:", "p.dta")},
      {"a page node beyond its page", 2, 4, 0, 0, 0,
       " Page node  4  is beyond the  3  nodes of its page in section VOLTAGES:\n" +
           Frame("KAVRO_NODE", 1, "ENDCASE:", "p.dta")},
      {"a node beyond the node dimension", 0, 11, 0, 0, 0,
       " Branch node  11 => 11 is >  10\n" + Frame("KAVRO_NODE", 1, "ENDCASE:", "p.dta")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page();
    NBUS(1) = c.nbus_before;
    // No case expects -7, so a lookup that returns without setting g fails.
    int32_t g = -7;
    const int status = ExitStatus([&] { KAVRO_NODE(c.base, c.k, g); });
    if (c.console.empty()) {
      ASSERT_EQ(status, -1) << Console();
      EXPECT_EQ(g, c.g);
      EXPECT_EQ(NBUS(1), c.nbus_after);
      EXPECT_EQ(NBUS(2) + NBUS(3), 0);
      // NODENUM has to give the same node as KAVRO_NODE. It is called after the NBUS checks, so
      // those see the effect of KAVRO_NODE alone.
      EXPECT_EQ(NODENUM(c.base, c.k), c.g);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Console(), c.console);
    }
  }
}

TEST_F(NodeMapTest, SubsystemOfAPageNode) {
  struct Case {
    const char* what;
    std::string map;  // MAP: records, none for a case without them
    int32_t nss;
    bool blank_map_name;
    int32_t k;
    int32_t subsystem;    // when it returns
    std::string console;  // when the run ends
  };
  // The subsystem comes from the page when its header names one, otherwise from the node's own
  // entry: nodes 4 and 5 with subsystems 3 and 1 give 3 for page node 1. A page subsystem of 0
  // without nodes passes NODELKUP and is caught only at the lookup, by CHECKSSN.
  const std::vector<Case> cases = {
      {"no map file read: one subsystem", "", 3, true, 5, 1, ""},
      {"no MAP: record and one subsystem", "", 1, false, 5, 1, ""},
      {"no MAP: record and several subsystems", "", 3, false, 5, 0,
       " No MAP: record gives the subsystem of node  5  in section VOLTAGES:\n"
       " The case has  3  subsystems\n" +
           Frame("SSNUM", 1, "", "")},
      {"the page subsystem", " 2 1 4\n", 3, false, 1, 2, ""},
      {"a node subsystem", " 0 2 4 5\n 0 2 3 1\n", 3, false, 1, 3, ""},
      {"a node beyond a page with node subsystems", " 0 2 4 5\n 0 2 3 1\n", 3, false, 3, 0,
       " Page node  3  is beyond the  2  nodes of its page in section VOLTAGES:\n" +
           Frame("SSNUM", 1, " 0 2 3 1", "p.dta")},
      {"page subsystem 0", " 0 0\n", 3, false, 1, 0,
       " Zero subsystem # encountered\n Check for missmatch between map file and datafile\n" +
           Frame("CHECKSSN", 1, " 0 0", "p.dta")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    // Allocates directly instead of through Fresh, because the number of subsystems varies by
    // case.
    Allocate({{1, 10}, {2, c.nss}, {21, 20}, {7, 4}});
    int32_t base = 0;
    if (!c.map.empty()) {
      OpenAtKey("MAP: p.dta\n" + c.map + "ENDCASE:\n");
      int32_t sbase = 0;
      ASSERT_EQ(ExitStatus([&] { NODELKUP(base, sbase); }), -1) << Console();
    }
    // Has to follow Allocate, which fills in the map file name.
    if (c.blank_map_name) STOSV01.blank();
    CURLINE = "VOLTAGES:";
    int32_t e = -1;
    const int status = ExitStatus([&] { e = SSNUM(base, c.k); });
    if (c.console.empty()) {
      ASSERT_EQ(status, -1) << Console();
      EXPECT_EQ(e, c.subsystem);
      // The lookup has a side effect here: without a map file it reduces NSS from 3 to 1.
      if (c.blank_map_name) {
      EXPECT_EQ(NSS, 1);
    }
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Console(), c.console);
    }
  }
}

TEST_F(NodeMapTest, CheckssnTellsEachKindOfBadSubsystem) {
  struct Case {
    int32_t s;
    std::string messages;
  };
  const std::vector<Case> cases = {
      {4, " Subsystem #  4  is > max. subsystems to be used\n"
          " Check for missmatches in mapfile and datafiles\n"},
      {0, " Zero subsystem # encountered\n Check for missmatch between map file and datafile\n"},
      {-2, " Negative subsystem # encountered\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { CHECKSSN(c.s); }), 0);
    EXPECT_EQ(Console(), c.messages + Frame("CHECKSSN", 1, "", ""));
  }
  // Both ends of the valid range, 1 and the 3 subsystems of the fixture, must be accepted.
  for (int32_t s = 1; s <= 3; ++s) EXPECT_EQ(ExitStatus([s] { CHECKSSN(s); }), -1);
}

TEST_F(NodeMapTest, SubsAndSubsysdimSections) {
  struct Case {
    const char* what;
    std::string text;  // the section, its key line first
    std::function<void()> read;
    // Left null where the run ends, since it is called only after a normal return.
    std::function<void()> check;  // when it returns
    std::string console;          // when the run ends
    const char* routine = "";
    std::string last = "";
  };
  // Callers ask for all 4 entries that SUBSYSPAGE allows, so entries a record should leave at 0
  // are checked too.
  const auto subs = [](int n) {
    std::vector<int32_t> v;
    for (int i = 1; i <= n; ++i) v.push_back(SUBS(i));
    return v;
  };
  // SUBS: numbers may run from 0 to the record's own count, so 3 is valid in a record of three and
  // refused in a record of two. SUBSYSDIM: sizes may run from 0 to the node dimension 10, both
  // included.
  const std::vector<Case> cases = {
      {"a SUBS: record", "SUBS:\n 3 1 0\n 3\n", SETSUBS,
       [&] { EXPECT_EQ(subs(4), (std::vector<int32_t>{1, 0, 3, 0})); }, ""},
      {"a SUBS: count of 0 stores nothing", "SUBS:\n 0\n", SETSUBS,
       [&] { EXPECT_EQ(subs(4), (std::vector<int32_t>{0, 0, 0, 0})); }, ""},
      {"a SUBS: count above SUBSYSPAGE", "SUBS:\n 5 1 1 1 1 1\n", SETSUBS, nullptr,
       " Invalid # of local subsystems:  5\n", "SETSUBS", " 5 1 1 1 1 1"},
      {"a negative SUBS: count", "SUBS:\n -1\n", SETSUBS, nullptr,
       " Invalid # of local subsystems:  -1\n", "SETSUBS", " -1"},
      {"SUBS: numbers outside 0 to the count", "SUBS:\n 2 3 -1\n", SETSUBS, nullptr,
       " Invalid local subsystem number:  3\n Invalid local subsystem number:  -1\n"
       " Errors occurred in SUBS section of map file\n",
       "SETSUBS", " 2 3 -1"},
      {"an empty SUBS: section", "SUBS:\nBRANCHES:\n", SETSUBS, nullptr,
       " Unexpected end of subsystem mapping\n", "SETSUBS", "BRANCHES:"},
      {"a SUBS: number that is no number", "SUBS:\n 2 1 x\n", SETSUBS, nullptr,
       " Error reading Subsystem information in map file\n", "SETSUBS", " 2 1 x"},
      {"a SUBSYSDIM: record", "SUBSYSDIM:\n 3 4 10 0\n", READSSDIM,
       [] {
         EXPECT_EQ((std::vector<int32_t>{SUBSYSDIM(1), SUBSYSDIM(2), SUBSYSDIM(3)}),
                   (std::vector<int32_t>{4, 10, 0}));
       },
       ""},
      {"a SUBSYSDIM: count above the subsystems", "SUBSYSDIM:\n 4 1 1 1 1\n", READSSDIM, nullptr,
       " Invalid number of subsystems specified:  4\n", "READSSDIM", " 4 1 1 1 1"},
      {"SUBSYSDIM: sizes outside the node dimension", "SUBSYSDIM:\n 2 11 -1\n", READSSDIM, nullptr,
       " Subsystem dimension size is out of range:  11\n"
       " Subsystem dimension size is out of range:  -1\n"
       " Errors occurred in SUBSYSDIM section of map file\n",
       "READSSDIM", " 2 11 -1"},
      {"a SUBSYSDIM: record cut short", "SUBSYSDIM:\n 3 4\n", READSSDIM, nullptr,
       " Unexpected End_Of_File\n", "READSSDIM", " 3 4"},
      {"a SUBSYSDIM: size that is no number", "SUBSYSDIM:\n 2 4 y\n", READSSDIM, nullptr,
       " Error reading SUBSYSDIM information in map file\n", "READSSDIM", " 2 4 y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const bool ends = !c.console.empty();
    // ENDCASE: is added only where the reader should return and leave that key in CURLINE. The
    // faulty texts stop where they are, so the SUBSYSDIM: record cut short meets the end of the
    // file.
    OpenAtKey(c.text + (ends ? "" : "ENDCASE:\n"));
    const int status = ExitStatus(c.read);
    if (!ends) {
      ASSERT_EQ(status, -1) << Console();
      c.check();
      EXPECT_TRUE(CURLINE == "ENDCASE:");
      EXPECT_EQ(Console(), "");
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Console(), c.console + Frame(c.routine, 2, c.last, "case.map"));
    }
  }
}

}  // namespace
}  // namespace kavro::test
