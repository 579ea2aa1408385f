// The names of the snapshot files: the base of a name and its suffix,
// numbered names and their recycling, the names of the host's snapshots,
// the input snapshot's name, and the list of a run's snapshot files.
#include <filesystem>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

class SnapNames : public EngineTest {
 protected:
  // The name of the next output snapshot; the file is opened and closed.
  std::string Next() {
    EXPECT_EQ(ExitStatus([] { OPENSNAP(3); }), -1) << Console();
    CLOSEFILE();
    return std::string(SNAPFILE.trimmed());
  }
  // The name the input snapshot is opened under.
  std::string Input(const std::string& start) {
    STARTFILE = start;
    EXPECT_EQ(ExitStatus([] { OPENSNAP(1); }), -1) << Console();
    CLOSEFILE();
    return std::string(SNAPFILE.trimmed());
  }
};

TEST_F(SnapNames, TheBaseAndItsSuffix) {
  fs::create_directories("sub");
  fs::create_directories("runs");
  struct Case {
    const char* name;
    bool numbered;
    const char* file;
  };
  const Case cases[] = {
      {"snap.snp", false, "snap.snp"},
      {"snap", false, "snap.snp"},
      {"case.snapshot", false, "case.snp"},
      {"my run.snp", false, "my.snp"},
      // The dots of a folder are not the suffix.
      {"./snap.snp", false, "./snap.snp"},
      {"sub/../runs/x.snp", false, "sub/../runs/x.snp"},
      {"sub/../runs/x", true, "sub/../runs/x_01.snp"},
      // A base without a blank or "." in 28 characters is cut there; a
      // numbered name keeps room for "_NN.snp" in its 34 characters.
      {"abcdefghijklmnopqrstuvwxyzABCD", false, "abcdefghijklmnopqrstuvwxyzAB.snp"},
      {"abcdefghijklmnopqrstuvwxyzAB", true, "abcdefghijklmnopqrstuvwxyzA_01.snp"},
      {"abcdefghijklmnopqrstuvwxyz", true, "abcdefghijklmnopqrstuvwxyz_01.snp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RUNIV06 = 0;
    SNAPNAME = c.name;
    SNAPREPEAT = LVAL(c.numbered);
    EXPECT_EQ(Next(), c.file);
    EXPECT_TRUE(fs::exists(c.file));
    EXPECT_EQ(RUNIV06, 1);
  }
}

TEST_F(SnapNames, NumberedNamesAreRecycledAfterTen) {
  SNAPNAME = "snap.snp";
  SNAPREPEAT = LTRUE;
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Next(), "snap_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".snp");
  }
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(Next(), "snap_01.snp");
  EXPECT_EQ(Console(),
            " Maximum # of incremental snapshot files reached.\n Snapshot file names will be recycled.\n");
  EXPECT_EQ(Next(), "snap_02.snp");
  EXPECT_EQ(RUNIV06, 12);
}

TEST_F(SnapNames, TheHostsSnapshotsHaveTheirOwnNameAndCount) {
  SNAPNAME = "snap.snp";
  RUNIV11 = "runtime.snp";
  for (bool numbered : {false, true}) {
    SCOPED_TRACE(numbered);
    RUNIV06 = RUNIV07 = 0;
    SNAPREPEAT = LVAL(numbered);
    RUNIV08 = LTRUE;
    EXPECT_EQ(Next(), numbered ? "runtime_01.snp" : "runtime.snp");
    EXPECT_EQ(Next(), numbered ? "runtime_02.snp" : "runtime.snp");
    RUNIV08 = LFALSE;
    EXPECT_EQ(Next(), numbered ? "snap_01.snp" : "snap.snp");
    EXPECT_EQ(RUNIV07, 2);
    EXPECT_EQ(RUNIV06, 1);
  }
}

TEST_F(SnapNames, TheInputSnapshot) {
  for (const char* f : {"input_snap", "mycase.snp", "case.snp", "abcdefghijklmnopqrstuvwxyz_01.snp",
                        "abcdefghijklmnopqrstuvwxyzA_01.snp", "a.b.snp"})
    WriteFile(f, "");
  struct Case {
    const char* start;
    const char* file;
  };
  const Case cases[] = {
      {"input_snap", "input_snap"},
      {"mycase.snp", "mycase.snp"},
      {"mycase", "mycase.snp"},
      {"case.snapshot", "case.snp"},
      // A numbered name opens as it stands, whatever the length of its base.
      {"abcdefghijklmnopqrstuvwxyz_01.snp", "abcdefghijklmnopqrstuvwxyz_01.snp"},
      {"abcdefghijklmnopqrstuvwxyzA_01.snp", "abcdefghijklmnopqrstuvwxyzA_01.snp"},
      {"a.b.snp", "a.b.snp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(Input(c.start), c.file);
  }
  // A snapshot that is not there.
  STARTFILE = "absent";
  EXPECT_EQ(ExitStatus([] { OPENSNAP(1); }), 0);
  EXPECT_NE(Console().find("KAVRO: Error while opening file for read: absent.snp"), std::string::npos);
}

TEST_F(SnapNames, TheListOfTheRunsSnapshots) {
  const std::string timed = "           Snapshot: ";
  struct Case {
    const char* what;
    bool numbered;
    int32_t timed;
    int32_t host;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"none", true, 0, 0, {}},
      {"thirteen numbered: the ten on disk, the oldest first", true, 13, 0,
       {"", timed + Pad("snap_04.snp", 20), "", timed + Pad("snap_05.snp", 20), "", timed + Pad("snap_06.snp", 20),
        "", timed + Pad("snap_07.snp", 20), "", timed + Pad("snap_08.snp", 20), "", timed + Pad("snap_09.snp", 20),
        "", timed + Pad("snap_10.snp", 20), "", timed + Pad("snap_01.snp", 20), "", timed + Pad("snap_02.snp", 20),
        "", timed + Pad("snap_03.snp", 20)}},
      {"two numbered and the host's", true, 2, 1,
       {"", timed + Pad("snap_01.snp", 20), "", timed + Pad("snap_02.snp", 20), "", " Manual snapshot(s): Taken"}},
      {"one file and the host's", false, 4, 2,
       {"", timed + Pad("snap.snp", 20), "", "    Manual snapshot: " + Pad("runtime.snp", 20)}},
      {"only the host's", false, 0, 1, {"", "    Manual snapshot: " + Pad("runtime.snp", 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearConsole();
    SNAPNAME = "snap.snp";
    RUNIV11 = "runtime.snp";
    SNAPREPEAT = LVAL(c.numbered);
    RUNIV06 = c.timed;
    RUNIV07 = c.host;
    const int32_t unit = MAPUNIT;
    OPENSNAP(0);
    EXPECT_EQ(ConsoleLines(), c.lines);
    EXPECT_EQ(MAPUNIT, unit);  // nothing opened
  }
}

}  // namespace
}  // namespace kavro::test
