// When snapshots are written in a run: the time of the first and the
// interval after it, an interval of 0 or less, the host's snapshots beside
// the timed ones.
#include <filesystem>
#include <string>

#include "casefiles/casefiles.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/host_session.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

// 100 steps of 0.01 s on one subsystem of three nodes, an output every step.
void WriteCase() {
  WriteFile("case.map",
            "DIMENSIONS:\nNODES = 3\nSUBSYS = 1\nPGBS = 1\nPARAMETERS:\nTIME_STEP = 0.01\n"
            "PRINT_STEP = 0.01\nFINISH_TIME = 1.0\nSUBSYSDIM:\n1 3\nENDCASE:\n");
}

// The step a snapshot holds.
int32_t StepOf(const std::string& file) {
  const std::string text = ReadFile(file);
  const std::size_t at = text.find("SNAP_IIISNP    =");
  int32_t step = -1;
  if (at != std::string::npos) PARSE_INT(text.substr(at + 16, 13), step);
  return step;
}

using SnapshotTimes = EngineTest;

// An interval of 0 or less: the first snapshot, at the time the dialogue
// then knows as the finish time (0.5 s), and no other.
TEST_F(SnapshotTimes, AnIntervalOfZeroOrLessWritesOneSnapshot) {
  for (const char* interval : {"0", "-0.1"}) {
    SCOPED_TRACE(interval);
    ENGINE_RESET();
    ClearConsole();
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    WriteCase();
    RecordingCase rc;
    KEYBOARD_SCRIPT(std::string("0\n-2\n") + interval + "\nz\ncase.map\n1\n0\n0\n");
    ASSERT_EQ(ExitStatus([] { ENGINE_MAIN(false, false); }), -1) << Console();
    EXPECT_EQ(Count(Console(), " Warning: Invalid snap time.\n"), 1);
    EXPECT_EQ(Count(Console(), "Snapshot: Time:"), 1);
    EXPECT_EQ(StepOf("z_01.snp"), 50);
    EXPECT_FALSE(fs::exists("z_02.snp"));
  }
}

// The host's snapshot leaves the time of the timed one where it was: both
// are written, the host's at the start of the step it is asked in, the
// timed one after that step.
TEST_F(SnapshotTimes, TheHostsSnapshotLeavesTheTimedOne) {
  WriteCase();
  RecordingCase rc;
  HostSession s({{int32_t{10}, std::string("case.map")},
                 {int32_t{15}, std::string("timed"), 0.3, int32_t{0}},
                 {int32_t{19}}});
  s.policy = [&s](int32_t code, HostMessage& rest) -> std::vector<HostFrame> {
    if (code == 2) return {{int32_t{1}, int32_t{30}}};
    if (code == 4 && rest.Int() == 29) return {{int32_t{15}}, {int32_t{1}, int32_t{1000}}};
    return s.DefaultReply(code, rest);
  };
  ASSERT_EQ(s.Run(), 0) << Console();
  EXPECT_EQ(StepOf("runtime.snp"), 29);
  EXPECT_EQ(StepOf("timed.snp"), 30);
}

}  // namespace
}  // namespace kavro::test
