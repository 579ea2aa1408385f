// Opening files on the unit stack by mode, and the reports of a file that
// cannot be opened.
#include <filesystem>
#include <string>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"
#include "support/recording_host.h"

namespace kavro::test {
namespace {

class OpenFile1Test : public EngineTest {};

TEST_F(OpenFile1Test, ModesOpenOnTheNextUnit) {
  WriteFile(Dir() / "old.txt", "old\n");
  const struct {
    int32_t mode;
    const char* name;
    bool opens;
    const char* shows;  // what the console shows when it does not open
  } cases[] = {
      {1, "old.txt", true, ""},
      {1, "none.txt", false, "KAVRO: Error while opening file for read: none.txt"},
      {2, "new.txt", true, ""},
      {2, "old.txt", false, "KAVRO: Error while opening file for write: old.txt"},
      {3, "old.txt", true, ""},
      {3, "nodir/x.out", false, "No such file or directory"},
      {1, "line7.tlo", false, "       solved for Line/Cable:line7\n From MERIX:\n"},
      {1, "cable2.clo", false, "     - Check for and Correct Errors.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.name);
    ENGINE_RESET();
    ClearConsole();
    DATAFILE = c.name;
    EXPECT_EQ(ExitStatus([&] { OPENFILE1(c.mode); }), c.opens ? -1 : 0);
    EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE + 1);
    EXPECT_EQ(UNIT_IS_OPEN(MAPUNIT), c.opens);
    if (!c.opens) {
      EXPECT_NE(Console().find(c.shows), std::string::npos) << Console();
      EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by OPENFILE1"),
                std::string::npos);
    }
  }
  // Mode 3 replaced the old file.
  EXPECT_EQ(std::filesystem::file_size(Dir() / "old.txt"), 0u);
}

// Under the host each failure is one component message of kind 1 with the
// text of its mode and the whole 72-character name; the reason of a failed
// write stays on the console.
TEST_F(OpenFile1Test, FailureUnderTheHostIsOneMessageOfItsMode) {
  WriteFile(Dir() / "old.txt", "old\n");
  const struct {
    int32_t mode;
    const char* name;
    const char* text;
  } cases[] = {
      {1, "none.clo", "KAVRO: Error while opening file for read: "},
      {2, "old.txt", "KAVRO: Error while opening file for write: "},
      {3, "nodir/x.out", "KAVRO: Error while opening file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    RecordingHost host;
    HOSTCONN = LTRUE;
    SETCOMPID(4, 9);
    DATAFILE = c.name;
    EXPECT_EQ(ExitStatus([&] { OPENFILE1(c.mode); }), 2000);
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(FrameText(host.sent[0]),
              FrameText({int32_t{14}, 4, 9, 1, std::string(c.text) + Text72(c.name).str()}));
    EXPECT_EQ(host.sent[1], HostFrame{10});
  }
}

}  // namespace
}  // namespace kavro::test
