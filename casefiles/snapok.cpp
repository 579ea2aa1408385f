// Snapshot check before a snapshot start. Snapshots cannot be read by this
// build yet, so a snapshot start ends the run here with a clear message.
#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void SNAP_OK(int32_t& ok, double& time) {
  ok = LFALSE;
  time = 0.0;
  WRITE_LIST(OUTUNIT, {"KAVRO: This build cannot start from a snapshot."});
  ABNORMAL_END("SNAP_OK", 0);
}

}  // namespace kavro
