// The run settings before the host's start-up messages or the console
// dialogue set them.
#include "runctl/dialog.h"
#include "storage/dims.h"
#include "storage/parameters.h"
#include "storage/runstate.h"

namespace kavro {

void RUN_DEFAULTS() {
  STARTSRC = "DATA";
  STARTFILE = "datafile";
  SNAPRELTIME = LFALSE;
  FINTIM = 0.5;
  NPGB = 10;  // the case files set the real number
  OUTFILES = LFALSE;
  OUTNAME = "out";
  PLOTON = LFALSE;
  SNAPON = LFALSE;
  TSNAP = 1e6;
  RUNRV01 = 1e6;
  SNAPNAME = "snap.snp";
  RUNIV11 = "runtime.snp";
  SNAPREPEAT = LFALSE;
  MULTIRUN = LFALSE;
  RUNONREQ = LFALSE;
  NRUNS = 1;
  MRUNNAME = "mrun";
}

}  // namespace kavro
