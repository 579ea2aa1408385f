// A study case for restart tests of the static var compensator, run from
// its own map and page files through the engine main program: the
// compensator of svc_bench.h (100 MVA, 115/10 kV, four stages a group, two
// of them in at the start) fired at 120 degrees on a stiff 115 kV, 60 Hz
// source of 0.01 ohm a phase that rises to its voltage over the first
// 10 ms. One stage more is asked for in step STAGE_UP, one less in step
// STAGE_DOWN. The page's branches, in the form set up from the ratings:
//
//   ground --[ 0.01 ohm, E ]-- node k, k = 1 to 3      branches 1 to 3
//   ground --[ model-defined ]-- node k                branches 4 to 6
//   node k --[ damping R-C ]-- ground                  branches 7 to 9
//
// In the form whose data the page's data section holds, the compensator
// injects at nodes 1 to 3 and the page has the source branches alone.
//
// Its records hold, step by step, the node voltages, the branch currents,
// every slot of the compensator's storage and the stages it reports.
// Free of the test framework.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runctl/studycase.h"
#include "support/svc_bench.h"

namespace kavro::test {

constexpr double SVCCASE_DT = 50.0E-6;

enum class SvcForm { RATINGS, FILE };

struct SvcCaseData {
  SvcForm form = SvcForm::RATINGS;
  int32_t stage_up = -1;    // the step that asks for one stage more (-1: none)
  int32_t stage_down = -1;  // ... for one stage less
};

// Writes case.map and page.dta into the current folder for a run to
// `finish` seconds; parameters are further PARAMETERS: lines.
void SVCCASE_FILES(SvcForm form, double finish, const std::string& parameters = "");

// The compensator's data in the case (the same in both forms).
SvcData SVCCASE_SVC();

class SvcCase {
 public:
  explicit SvcCase(const SvcCaseData& data);
  ~SvcCase();
  SvcCase(const SvcCase&) = delete;
  SvcCase& operator=(const SvcCase&) = delete;

  SvcCaseData data;
  // In this step the dynamics part first does to the network what the
  // start of a run from a snapshot does (every row refactored, the chatter
  // detector afresh), so that the run can be compared with a restart.
  int32_t restart_effects_at = -1;
  // What the compensator reported in the present step.
  SvcControls controls;

  struct Record {
    int32_t step;
    std::vector<double> state;
  };
  std::vector<Record> records;
  // Where a record's parts begin: node voltages, branch currents, storage,
  // then the stages reached and the switching direction.
  std::size_t branches_at = 0, storage_at = 0, stages_at = 0;

 private:
  StudyCaseEntries previous_;
};

}  // namespace kavro::test
