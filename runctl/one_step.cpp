// One time step, and the storage-pointer resets around the case's two parts.
#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

void reset_transfer_pointers() {
  NSTXFRL = 1;
  NSTXFRI = 1;
  NSTXFRF = 1;
  NSTXFRC = 1;
}

// The counters that both parts of the case code start afresh.
void reset_case_counters() {
  MODCNT1 = 0;
  NNODE = 0;
  NSUBS = 0;
  NTXFR = 0;
  MODCNT2 = 0;
  MODCNT3 = 1;
  for (int32_t s = 1; s <= NSS; ++s) NBRCH(s) = 0;
  reset_transfer_pointers();
}


}  // namespace

void DYNAMICS_RESET() {
  NSTOL = 0;
  NSTOI = 0;
  NSTOF = 0;
  NSTOC = 0;
  NVAR = 0;
  RUNIV09 = 0;
  NEXC = 0;
  NSTORL = 1;
  NSTORI = 1;
  NSTORF = 1;
  NSTORC = 1;
  LASTTHISBR = 1;
  NRTCL = 1;
  NRTCI = 1;
  NRTCF = 1;
  NRTCC = 1;
  reset_case_counters();
  // Only the nodes listed in NORTBUS are cleared; this reset leaves other entries of GINJ and
  // CURINJ as they were.
  for (int32_t s = 1; s <= NSS; ++s) {
    const int32_t nn = NNORTON(s);
    for (int32_t j = 1; j <= nn; ++j) {
      const int32_t k = NORTBUS(j, s);
      GINJ(k, s) = 0.0;
      CURINJ(k, s) = 0.0;
    }
  }
}

// The storage counters (NSTOL, NSTORL, NRTCL and their like) are not reset here, so they run on
// from STATIONDYN into STATIONOUT.
void OUTPUT_RESET() { reset_case_counters(); }

void ONE_STEP() {
  DYNAMICS_RESET();
  NETIV01 = LTRUE;
  STATIONDYN();
  CHKTXFRS();
  // Must be set before OUTPUTFILE, which picks its channels by it: NPGB in the last run, NMPGBS
  // before.
  LASTRUN = LVAL(NRUN == NRUNS);
  if (NSS > 0) {
    if (LTEST(FIRSTSTEP))
      for (int32_t s = 1; s <= NSS; ++s) GM_DIAGONAL_TO_SUMS(s);
    NETSOLVE();
  }
  NETIV01 = LTRUE;
  // Runs before the last open files only when NMPGBS is above 0; the OUTOPENED test stops a second
  // opening on later steps.
  if (LTEST(OUTFILES) && (LTEST(LASTRUN) || NMPGBS > 0) && OUTOPENED == 0) OUTPUTFILE(1);
  OUTPUT_RESET();
  STATIONOUT();
  if (LTEST(RUNSTEP1)) CHKSTOR();
  CHKNEXC();
  CHKNRTC();
  CHKTXFRS();
  if (LTEST(HOSTCONN)) HOSTMONITOR();
}

}  // namespace kavro
