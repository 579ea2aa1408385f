// A compensator run restarted from a snapshot goes on as if it had never
// stopped: the compensator case run through the engine main program for 2M
// steps with a snapshot after M, then restarted from that snapshot for M
// more, gives the same node voltages, branch currents, compensator storage
// and stage counts step for step, to the bit, in both forms of the
// compensator. The snapshot falls in a stage switching asked for shortly
// before it, and a stage leaves again after the restart.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/state.h"
#include "support/engine_test.h"
#include "support/restart_dialog.h"
#include "support/svc_case.h"

namespace kavro::test {
namespace {

constexpr int32_t M = 600;

// A form of the compensator and how the run it is compared with reaches
// the restart's network: with chatter removal off the uninterrupted run
// itself; with it on, the restart's first step refactors every row and
// asks for a chatter removal's half step there, which the uninterrupted
// run then takes too.
struct Row {
  const char* what;
  SvcForm form;
  const char* parameters;
  bool effects;
};

// What element k of a record is.
std::string Element(const SvcCase& c, std::size_t k) {
  if (k < c.branches_at) return "voltage of node " + std::to_string(k + 1);
  if (k < c.storage_at) return "current of branch " + std::to_string(k - c.branches_at + 1);
  if (k < c.stages_at) return "storage slot " + std::to_string(k - c.storage_at + 1);
  return k == c.stages_at ? "stages" : "direction";
}

// The first element in which two records differ bit for bit (-1: none).
long FirstDifference(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::memcmp(&a[k], &b[k], sizeof(double)) != 0) return static_cast<long>(k);
  return -1;
}

class SvcSnapshotTest : public EngineTest {};

TEST_F(SvcSnapshotTest, RestartGoesOnBitForBit) {
  const Row rows[] = {
      {"from the ratings, chatter removal on", SvcForm::RATINGS, "", true},
      {"from the ratings, chatter removal off", SvcForm::RATINGS, "REMOVE_CHATTER = NO\n", false},
      {"from the data section, chatter removal on", SvcForm::FILE, "", true},
      {"from the data section, chatter removal off", SvcForm::FILE, "REMOVE_CHATTER = NO\n", false},
  };
  const double t1 = M * SVCCASE_DT, finish = 2 * M * SVCCASE_DT;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SvcCaseData data{.form = row.form, .stage_up = M - 20, .stage_down = M + 300};
    std::filesystem::remove("snap.snp");
    SVCCASE_FILES(row.form, finish, row.parameters);
    ENGINE_RESET();
    ClearConsole();
    SvcCase whole(data);
    if (row.effects) whole.restart_effects_at = M + 1;
    ASSERT_EQ(RUN_ENGINE(DataStart(Timed("1", t1, "snap"), "a")), -1) << Console();
    ASSERT_TRUE(std::filesystem::exists("snap.snp")) << Console();
    ASSERT_EQ(whole.records.size(), static_cast<std::size_t>(2 * M + 1));
    const std::size_t stages = whole.stages_at, direction = stages + 1;
    // The snapshot falls in the stage switching.
    EXPECT_EQ(whole.records[M].state[direction], 1.0);

    ENGINE_RESET();
    ClearConsole();
    SvcCase restart(data);
    ASSERT_EQ(RUN_ENGINE(SnapStart("snap.snp", finish - t1, "0", "b")), -1) << Console();
    const std::vector<SvcCase::Record>& r = restart.records;
    ASSERT_EQ(r.size(), static_cast<std::size_t>(M));
    for (std::size_t j = 0; j < r.size(); ++j) {
      const SvcCase::Record& w = whole.records[M + 1 + j];
      ASSERT_EQ(r[j].step, w.step);
      const long k = FirstDifference(r[j].state, w.state);
      ASSERT_EQ(k, -1) << "step " << w.step << ", " << Element(whole, static_cast<std::size_t>(k));
    }
    // The restart finished the switching to three stages, and later took one
    // stage out again.
    const auto reached = [&](double n) {
      return std::any_of(r.begin(), r.end(), [&](const SvcCase::Record& x) {
        return x.state[stages] == n && x.state[direction] == 0.0;
      });
    };
    EXPECT_TRUE(reached(3.0));
    EXPECT_EQ(r.back().state[stages], 2.0);
    EXPECT_EQ(r.back().state[direction], 0.0);
  }
}

}  // namespace
}  // namespace kavro::test
