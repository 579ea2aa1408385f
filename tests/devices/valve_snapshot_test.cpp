// A converter run restarted from a snapshot goes on as if it had never
// stopped: the thyristor bridge case run through the engine main program
// for 2M steps with a snapshot after M, then restarted from that snapshot
// for M more, gives the same node voltages, branch currents and valve
// switching instants step for step, to the bit. The run it is compared with
// does at the restart's step what the start of a run from a snapshot does
// to the network (every row refactored, the chatter detector afresh).
#include <filesystem>
#include <string>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/bridge_case.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/restart_dialog.h"

namespace kavro::test {
namespace {

constexpr int32_t M = 600;

class ValveSnapshotTest : public EngineTest {};

TEST_F(ValveSnapshotTest, BridgeRestartGoesOnBitForBit) {
  const double t1 = M * BRIDGECASE_DT, finish = 2 * M * BRIDGECASE_DT;
  BRIDGECASE_FILES(finish);
  std::vector<BridgeCase::Record> whole;
  {
    BridgeCase c;
    c.restart_effects_at = M + 1;
    ASSERT_EQ(RUN_ENGINE(DataStart(Timed("1", t1, "snap"), "a")), -1) << Console();
    whole = c.records;
  }
  ASSERT_TRUE(std::filesystem::exists("snap.snp")) << Console();
  ENGINE_RESET();
  ClearConsole();
  std::vector<BridgeCase::Record> restarted;
  {
    BridgeCase c;
    ASSERT_EQ(RUN_ENGINE(SnapStart("snap.snp", finish - t1, "0", "b")), -1) << Console();
    restarted = c.records;
  }
  ASSERT_FALSE(restarted.empty());
  EXPECT_EQ(restarted.front().step, M + 1);
  std::size_t k = 0;
  while (k < whole.size() && whole[k].step <= M) ++k;
  ASSERT_EQ(whole.size() - k, restarted.size());
  for (std::size_t j = 0; j < restarted.size(); ++j, ++k) {
    ASSERT_EQ(restarted[j].step, whole[k].step);
    ASSERT_EQ(restarted[j].state, whole[k].state) << whole[k].step;
  }
  // The valves went on switching after the restart.
  EXPECT_NE(restarted.back().state.back(), restarted.front().state.back());
}

}  // namespace
}  // namespace kavro::test
