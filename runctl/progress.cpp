// Progress lines of a stand-alone run: one each time another tenth of the
// run's steps has been made.
#include "casefiles/casefiles.h"
#include "runctl/dialog.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void PROGRESSMSG(bool connect_mode) {
  if (connect_mode) return;
  const int32_t tenth = NINT(0.1 * NSTEPS);
  if (NRUN != PROGRUN) {
    PROGRUN = NRUN;
    PROGMARK = tenth;
  }
  const int32_t made = NSTEP - SNAP_IIISNP;
  if (made < PROGMARK) return;
  // A run without steps is complete at its only step.
  const int32_t percent = NSTEPS == 0 ? 100 : NINT(made * 100.0 / NSTEPS);
  OUTMSG(219, percent, 0, 0, 0.0, 0.0, "");
  PROGMARK = PROGMARK + tenth;
}

}  // namespace kavro
