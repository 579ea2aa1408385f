// A study case for restart tests of converters, run from its own map and
// page files through the engine main program: a six-pulse thyristor bridge
// fired at 30 degrees, on sources of 1 kV at 60 Hz evaluated inside the
// step behind 0.5 mH, into 2 ohm and 50 mH. The page's branches:
//
//   ground --[ 0.5 mH, E ]-- node k, k = 1 to 3      branches 1 to 3
//   node k --[ valve ]-- node 4 (plus)               branches 4, 6, 8
//   node 5 (minus) --[ valve ]-- node k              branches 5, 7, 9
//   node 4 --[ 2 ohm, 50 mH ]-- node 5               branch 10
//
// Its records hold, step by step, the node voltages, the branch currents
// and the valves' last turn-on and turn-off instants. Free of the test
// framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runctl/studycase.h"

namespace kavro::test {

constexpr double BRIDGECASE_DT = 1.0 / (60.0 * 343.0);

// Writes case.map and page.dta into the current folder for a run to
// `finish` seconds.
void BRIDGECASE_FILES(double finish);

class BridgeCase {
 public:
  BridgeCase();
  ~BridgeCase();
  BridgeCase(const BridgeCase&) = delete;
  BridgeCase& operator=(const BridgeCase&) = delete;

  // In this step the dynamics part first does to the network what the
  // start of a run from a snapshot does (every row refactored, the chatter
  // detector afresh), so that the run can be compared with a restart.
  int32_t restart_effects_at = -1;

  struct Record {
    int32_t step;
    std::vector<double> state;
  };
  std::vector<Record> records;

 private:
  StudyCaseEntries previous_;
};

}  // namespace kavro::test
