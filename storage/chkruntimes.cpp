// The checks of a run's times before the run is counted in steps: a time
// step that the network can be solved with, finite times, and a finish time
// that the step counter can reach.
#include <cmath>
#include <string>

#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

[[noreturn]] void fail(std::string_view routine, int32_t code, const FmtArgs& line) {
  WRITE_LIST(OUTUNIT, line);
  ABNORMAL_END(routine, code);
}

void check_finite(std::string_view routine, int32_t code, std::string_view key, double t) {
  if (!std::isfinite(t))
    fail(routine, code, {"ERROR: Undefined or infinite time: " + std::string(key) + " =", t});
}

}  // namespace

int64_t LASTSTEP() {
  const double q = std::round(FINTIM / DELT);
  // Beyond the 64-bit range (or NaN) is beyond any step counter.
  if (!(std::fabs(q) < 9.0e18)) return INT64_MAX;
  return static_cast<int64_t>(q);
}

void CHKTIMESTEP(std::string_view routine, int32_t code) {
  if (DELT > 0.0 && std::isnormal(DELT)) return;
  fail(routine, code, {"ERROR: Too small or infinite time-step: TIME_STEP =", DELT});
}

void CHKRUNTIMES(std::string_view routine, int32_t code) {
  CHKTIMESTEP(routine, code);
  check_finite(routine, code, "PRINT_STEP", PRINT_STEP);
  check_finite(routine, code, "FINISH_TIME", FINTIM);
  check_finite(routine, code, "SNAP_TIME", TIME);
  // A run from a snapshot starts at the step after the snapshot's.
  if (SNAP_IIISNP >= LASTSTEP_MAX)
    fail(routine, code, {"ERROR: Snapshot step beyond the step counter: SNAP_IIISNP =", SNAP_IIISNP});
  if (LASTSTEP() <= LASTSTEP_MAX) return;
  WRITE_LIST(OUTUNIT, {"ERROR: Too many time-steps: FINISH_TIME =", FINTIM, "at TIME_STEP =", DELT,
                       "ends at step", FINTIM / DELT});
  fail(routine, code, {"The step counter goes no further than step", LASTSTEP_MAX});
}

}  // namespace kavro
