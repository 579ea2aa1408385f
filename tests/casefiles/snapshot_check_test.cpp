// The check of a snapshot before a start from it (SNAP_OK): the version of
// its header line, the hints for files of earlier engines, headers that
// cannot be read, the time and time step it takes, the snapshot time it
// moves on; and the map file named like a page file (MAPNAME_WARN).
#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

class SnapCheck : public EngineTest {
 protected:
  // SNAP_OK on a file whose first data line is `header`; the exit status,
  // or -1 with ok and the time it gave.
  int Check(const std::string& header, double& time) {
    WriteFile("s.snp", "! KAVRO SNAP-SHOT - Version, Time, Delt\n" + header + "\n! title\n");
    STARTFILE = "s.snp";
    int32_t ok = LFALSE;
    time = -1.0;
    const int status = ExitStatus([&] { SNAP_OK(ok, time); });
    if (status == -1) {
      EXPECT_TRUE(LTEST(ok));
    }
    return status;
  }
};

TEST_F(SnapCheck, TheVersionMustBeThisEnginesWithinOneMillionth) {
  struct Case {
    const char* header;
    bool accepted;
  };
  const Case cases[] = {
      {" 4.5000000000000000E+000  5.0000000000000000E-001  5.0000000000000002E-005", true},
      {" 4.5000005000000000E+000  5.0000000000000000E-001  5.0000000000000002E-005", true},
      {" 4.4999995000000000E+000  5.0000000000000000E-001  5.0000000000000002E-005", true},
      // A file of before: 16 digits in G form.
      {"   4.500000000000000      0.5000000000000000      0.5000000000000000E-004", true},
      {" 4.5000020000000000E+000  5.0000000000000000E-001  5.0000000000000002E-005", false},
      {" 4.4999980000000000E+000  5.0000000000000000E-001  5.0000000000000002E-005", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ENGINE_RESET();
    ClearConsole();
    DELT = 1.0;
    double time = 0.0;
    if (c.accepted) {
      ASSERT_EQ(Check(c.header, time), -1) << Console();
      EXPECT_EQ(time, 0.5);
      EXPECT_EQ(TIME, 0.5);
      EXPECT_EQ(DELT, 5.0E-5);
      EXPECT_EQ(Console(), "");
      EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);  // closed again
      continue;
    }
    EXPECT_EQ(Check(c.header, time), 0);
    // The first 10 characters of the name.
    EXPECT_NE(Console().find(" **** INCOMPATIBLE SNAP-SHOT FILE " + Pad("s.snp", 10) + " ! ****"),
              std::string::npos)
        << Console();
    EXPECT_NE(Console().find(AbortLine("SNAP_OK")), std::string::npos);
  }
}

TEST_F(SnapCheck, FilesOfOtherEnginesAndHeadersThatCannotBeRead) {
  struct Case {
    const char* header;
    std::vector<std::string> lines;  // before the abnormal end
  };
  const std::string incompatible = " ERROR: KAVRO: Incompatible snap-shot file";
  const std::vector<Case> cases = {
      {" 3.2 0.5 5.0E-5", {incompatible, " Seems like a MERIX V3 snap-shot file"}},
      {" ****** 0.5 5.0E-5", {incompatible, " Seems like a MERIX V2 snap-shot file"}},
      {" 5.0 0.5 5.0E-5", {incompatible}},
      // It begins with 4, but is no number.
      {" 4x 0.5 5.0E-5", {" KAVRO: Error while reading snap file:"}},
      {" 4.5 T 5.0E-5", {" KAVRO: Error while reading snap file:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ENGINE_RESET();
    ClearConsole();
    double time = 0.0;
    EXPECT_EQ(Check(c.header, time), 0);
    std::vector<std::string> lines = ConsoleLines();
    ASSERT_GE(lines.size(), c.lines.size());
    lines.resize(c.lines.size());
    EXPECT_EQ(lines, c.lines);
    EXPECT_NE(Console().find(AbortLine("SNAP_OK")), std::string::npos);
  }
  // The header line ends before its three values: the file ends there.
  ENGINE_RESET();
  ClearConsole();
  WriteFile("s.snp", "! KAVRO SNAP-SHOT - Version, Time, Delt\n 4.5 0.5\n");
  STARTFILE = "s.snp";
  int32_t ok = LFALSE;
  double time = 0.0;
  EXPECT_EQ(ExitStatus([&] { SNAP_OK(ok, time); }), 0);
  EXPECT_EQ(ConsoleLines().at(0), " KAVRO: Unexpected End_Of_File");
}

TEST_F(SnapCheck, ASnapshotTimeCountsFromTheSnapshot) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    ENGINE_RESET();
    SNAPON = LVAL(on);
    TSNAP = 0.2;
    double time = 0.0;
    ASSERT_EQ(Check(" 4.5000000000000000E+000  5.0000000000000000E-001  5.0000000000000002E-005", time), -1);
    EXPECT_DOUBLE_EQ(TSNAP, on ? 0.7 : 0.2);
  }
}

TEST_F(SnapCheck, MapNameLikeAPageFile) {
  struct Case {
    const char* entered;
    const char* taken;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"case.dta", "case.map", {" Warning: case.dta has been interpreted as", "      >>> case.map <<<"}},
      {"case.dat", "case.map", {" Warning: case.dat has been interpreted as", "      >>> case.map <<<"}},
      // The first match only.
      {"a.dat.dta", "a.map.dta", {" Warning: a.dat has been interpreted as", "      >>> a.map <<<"}},
      {"case.DAT", "case.DAT", {}},
      {"case.map", "case.map", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    ClearConsole();
    STARTFILE = c.entered;
    MAPNAME_WARN();
    EXPECT_EQ(STARTFILE, c.taken);
    EXPECT_EQ(ConsoleLines(), c.lines);
  }
}

}  // namespace
}  // namespace kavro::test
