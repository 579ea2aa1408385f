// A study case for snapshot and restart tests, run from its own map and page
// files through the engine main program: a 50 Hz source behind 0.5 ohm,
// R-L-C branches, a breaker that closes and then opens at a current zero, the
// fixture valve rectifying into an R-C load, an ideal branch, and a model
// inductor to ground that reaches the network as a Norton injection. Its
// code keeps state in every storage kind (STOR, STORL to STORC, the signals
// STOL to STOC, the transfer slots, run-time constants written only by the
// initialisation) and puts six channels on the output files.
//
//   node 1 --[ 0.5 ohm, E(t) ]-- ground        branch 1
//   node 1 --[ 1 ohm, 10 mH ]-- node 2         branch 2
//   node 2 --[ 50 uF ]-- ground                branch 3
//   node 2 --[ breaker ]-- node 3              branch 4
//   node 3 --[ 5 ohm, 5 mH ]-- ground          branch 5
//   node 3 --[ valve ]-- node 4                branch 6
//   node 4 --[ 10 ohm, 20 uF ]-- ground        branch 7
//   node 4 --[ ideal ]-- node 5                branch 8
//   node 5 --[ 20 ohm ]-- ground               branch 9
//   node 2 --[ model inductor 50 mH ]-- ground (Norton injection)
//
// Free of the test framework.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runctl/studycase.h"

namespace kavro::test {

constexpr double SNAPCASE_DT = 5.0E-5;
constexpr int32_t SNAPCASE_BREAKER_ON = 40;     // the breaker closes in this step
constexpr int32_t SNAPCASE_BREAKER_TRIP = 200;  // and opens at the next current zero from this step
constexpr int32_t SNAPCASE_CHANNELS = 6;

// The map file and the page file; print_step in seconds, finish in seconds,
// parameters further PARAMETERS: lines. The map's dimensions are the ones
// the case uses, as a restart compares them with the snapshot's; `nodes`,
// when above the page's 5, gives the subsystem room for more (NODES and its
// SUBSYSDIM: size).
std::string SNAPCASE_MAP(double print_step, double finish, const std::string& parameters = "",
                         int32_t nodes = 5);
std::string SNAPCASE_PAGE();
// Writes both (case.map, page.dta) into the current folder.
void SNAPCASE_FILES(double print_step = 4 * SNAPCASE_DT, double finish = 0.03,
                    const std::string& parameters = "", int32_t nodes = 5);

// One step's channels as the output part left them.
struct SnapCaseRecord {
  int32_t run;
  int32_t step;
  std::vector<double> channels;
};

class SnapshotCase {
 public:
  SnapshotCase();
  ~SnapshotCase();
  SnapshotCase(const SnapshotCase&) = delete;
  SnapshotCase& operator=(const SnapshotCase&) = delete;
  // Makes the case the registered one again (after ENGINE_RESET).
  void Register();

  // In this step (from the case files or from a snapshot) the dynamics part
  // first does to the network what the start of a run from a snapshot does
  // (every row refactored, the chatter detector afresh, the switching count
  // from 0), so that the run can be compared with a restart bit for bit.
  int32_t restart_effects_at = -1;
  // After this run's last step no engine array may be allocated any more:
  // the next allocation fails (FARRAY_FAIL_COUNTDOWN).
  int32_t no_allocation_after_run = 0;
  // Called at the start of the dynamics part of every step.
  std::function<void()> at_step;

  std::vector<SnapCaseRecord> records;

 private:
  StudyCaseEntries previous_;
};

}  // namespace kavro::test
