// The time-step loop of one run.
#include <algorithm>
#include <cmath>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/hostfields.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

bool from_case_files() { return STARTSRC == "DATA"; }

void close_output_files() {
  if (LTEST(OUTFILES) && OUTOPENED != 0) OUTPUTFILE(2);
}

// Steps per output record; at least 1 for the point count told to the host.
int32_t steps_per_output() { return NINT(PRINT_STEP / DELT); }

// The host's verdict at the end of a run: stop, or go on (perhaps with one
// more run). Steps granted meanwhile are dropped. A link that is closed or
// has failed counts as a stop.
void end_of_run_verdict(bool& stop) {
  SEND_MONITOR();
  SEND_VALUES();
  SEND_STATUS();
  int32_t status = 0;
  while (status == 0) {
    int32_t credit = 0;
    HOST_CMDS(credit, status);
    if (status == 0 && HOST_DEAD(0)) status = 1;
  }
  if (status == 1) {
    stop = true;
  } else if (status == 2) {
    // The host's 22 carries one integer: 1 asks for one more run.
    HostFields f;
    int32_t more = 0;
    if (!f.Int(more)) HOST_INCOMPLETE(22);
    if (LTEST(RUNONREQ) && more == 1) ++NRUNS;
  }
}

}  // namespace

void RUNLOOP(bool connect_mode, bool& stop) {
  int32_t d = steps_per_output();
  double print_step = PRINT_STEP;
  ENDSTEPFLAG = LFALSE;
  stop = false;
  int32_t status = 0;
  RUNSTEP1 = LTRUE;

  int32_t counter = 0;
  if (from_case_files()) {
    FIRSTSTEP = LTRUE;
    counter = d - 1;  // the first step is an output step
  } else {
    FIRSTSTEP = LFALSE;
    counter = 0;
  }
  NSTEP = from_case_files() ? 0 : SNAP_IIISNP + 1;
  NSTEPFIN = NSTEP + NSTEPS;

  int32_t credit = 0;
  if (connect_mode) {
    HOST_PUTINT(0, 2);
    HOST_PUTINT(0, NPGB);
    HOST_PUTINT(0, NSTEPS / std::max(d, 1));
    HOST_PUTINT(0, NRUNS);
    HOST_PUTINT(0, NRUN);
    HOST_SEND(0);
  }

  if (!from_case_files()) {
    CHKNEXC();
    CHKNRTC();
  } else {
    DYNAMICS_RESET();
    NHARM = 0;
    STATIONDYNI();
    OUTPUT_RESET();
    STATIONOUTI();
    CHKNRTC();
  }

  while (NSTEP <= NSTEPFIN) {
    if (PRINT_STEP != print_step) {
      print_step = PRINT_STEP;
      d = steps_per_output();
    }
    bool output_step = false;
    if (++counter >= d) {
      counter = 0;
      output_step = true;
    }

    if (connect_mode) {
      RESTORE_BTNS();
      if (output_step || LTEST(RUNSTEP1)) {
        HOST_CMDS(credit, status);
        if (status == 1 || HOST_DEAD(0)) {
          stop = true;
          close_output_files();
          return;
        }
      }
      if (LTEST(RUNSTEP1) && !LTEST(FIRSTSTEP) && NPGB == PGBSAME) {
        --NSTEP;
        SEND_VALUES();
        ++NSTEP;
      }
    }

    DELT = DELT_SAVED;
    TIME = NSTEP * DELT;
    TPREV = (NSTEP - 1) * DELT;

    ONE_STEP();

    if (LTEST(RUNSTEP1) && LTEST(PRINT_DIMENSIONS)) WRITEDIM(OUTUNIT);
    if (connect_mode && (output_step || LTEST(RUNSTEP1))) {
      SENDPROGRESS();
      SEND_VALUES();
    }
    if (output_step) PROGRESSMSG(connect_mode);
    if (LTEST(LASTRUN) && LTEST(SNAPON) && std::fabs(TSNAP - TIME) < 0.5001 * DELT) WRITESNP();
    if (output_step) {
      if (LTEST(LASTRUN) && LTEST(PLOTON) && !connect_mode) SCREENPLOT();
      if (LTEST(OUTFILES) && OUTOPENED != 0) OUTPUTFILE(3);
    }

    credit = std::max(credit - 1, 0);
    ++NSTEP;
    FIRSTSTEP = LFALSE;
    RUNSTEP1 = LFALSE;
    if (NSTEP == NSTEPFIN) ENDSTEPFLAG = LTRUE;
  }

  if (connect_mode) end_of_run_verdict(stop);
  close_output_files();
}

}  // namespace kavro
