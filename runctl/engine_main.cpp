// The engine main program: settings, start report, banner, the runs of a
// multiple run, the end-of-simulation report and the release of storage.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <string>

#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "transformers/transformers.h"

namespace kavro {

namespace {

void take_start_time() {
  int32_t* t = STARTTIME;
  GETDATETIME(t[0], t[1], t[2], t[3], t[4], t[5]);
}

void banner() {
  WRITE_LIST(OUTUNIT, {"****"});
  WRITE_LIST(OUTUNIT, {"* KAVRO simulation engine for MERIX   ", BUILDTEXT.trimmed()});
  WRITE_LIST(OUTUNIT, {"****"});
}

// Timed snapshots over the run when they go to numbered files: the integer
// part of the run's length over the interval, kept within the integer range.
// An interval of 0 or below writes the first snapshot only (the snapshot
// time stays where that one leaves it), so it counts none.
int32_t repeated_snapshots() {
  if (!(RUNRV01 > 0.0)) return 0;
  const double q = NSTEPS * DELT / RUNRV01;
  if (std::isnan(q)) return 0;
  if (q >= 2147483647.0) return INT32_MAX;
  if (q <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(q);  // the integer part
}

// A snapshot start goes on from the step after the snapshot's, also from a
// snapshot of step 0.
void count_steps() {
  if (STARTSRC == "SNAP") {
    if (NRUN == 1) FINTIM += SNAP_IIISNP * DELT;
    // The snapshot's steps may take the finish time past the step counter.
    CHKRUNTIMES("ENGINE_MAIN", 0);
    NSTEPS = NINT(FINTIM / DELT) - SNAP_IIISNP - 1;
  } else {
    NSTEPS = NINT(FINTIM / DELT);
  }
}

// Too many numbered snapshots are told once per subsystem, then by the
// numbered message.
void first_run_notices() {
  if (NPGB < 1) OUTFILES = LFALSE;
  if (!LTEST(SNAPREPEAT)) return;
  const int32_t n = repeated_snapshots();
  if (n <= 10) return;
  for (int32_t s = 1; s <= NSS; ++s) WRITE_LIST(OUTUNIT, {"Warning: Too many snapshots"});
  OUTMSG(LTEST(MULTIRUN) ? 229 : 230, n, 0, 0, 0.0, 0.0, RUNSV03.view());
}

// One run of the multiple run; false when the host stopped the simulation.
bool make_run(bool connect_mode) {
  SNAP_IIISNP = 0;
  RUNIV10 = 0;
  NTRF = 0;
  MAPUNIT = UNIT_STACK_BASE;
  if (LTEST(MULTIRUN))
    WRITE_FMT(OUTUNIT, "('=> KAVRO Run # ',I5,' of ',I5,' Started...')", {NRUN, NRUNS});
  if (STARTSRC == "DATA")
    READDATA();
  else
    READSNP();

  OUTOPENED = 0;
  CLEAR_BTNSTACK();
  RUN1FLAG = LVAL(NRUN == 1);
  DELT_SAVED = DELT;
  LASTRUN = LVAL(NRUN == NRUNS);
  RUNIV06 = 0;
  RUNIV07 = 0;
  RUNIV08 = LFALSE;
  PRINT_STEP = std::max(DELT, PRINT_STEP);
  count_steps();
  for (int32_t s = 1; s <= NSS; ++s) SUBSYSTEM_RUNSTART(s);
  if (NRUN == 1) first_run_notices();

  bool stop = false;
  RUNLOOP(connect_mode, stop);

  if (LTEST(MULTIRUN) && !connect_mode)
    WRITE_FMT(OUTUNIT, "('=> Completed run # ',I5,' of ',I5)", {NRUN, NRUNS});
  // A run that the host added at the end of this one makes it no longer the
  // last: the counts come with the run that is.
  if (NRUN == NRUNS)
    for (int32_t s = 1; s <= NSS; ++s) OUTMSG(203, s, NETXW04(s), 0, 0.0, 0.0, RUNSV03.view());
  return !stop;
}

void abort_notice() {
  const std::string stars(51, '*');
  WRITE_LIST(OUTUNIT, {" "});
  WRITE_LIST(OUTUNIT, {stars});
  WRITE_LIST(OUTUNIT, {"WARNING: MERIX aborted KAVRO on run", NRUN, " of", NRUNS});
  WRITE_LIST(OUTUNIT, {"KAVRO did not close Multiple-run output file(s)."});
  WRITE_LIST(OUTUNIT, {"This may cause file system error on next run."});
  WRITE_LIST(OUTUNIT, {stars});
  WRITE_LIST(OUTUNIT, {" "});
}

}  // namespace

void ENGINE_MAIN(bool protocol_v4, bool connect_mode, std::string_view, int32_t) {
  BUILDDATE(BUILDTEXT.data(), BUILDTEXT.length);
  RUNSV03.blank();
  RUNIV10 = 0;
  NTLINE = 0;
  NTLPHASE = 0;
  NTLMFDTD = 0;
  RUNQV01 = 1e99;
  RUN1FLAG = LTRUE;
  MAPUNIT = UNIT_STACK_BASE;

  if (connect_mode) {
    HOSTCONN = LTRUE;
    HOSTSETUP();
    INUNIT = KEYBOARD_UNIT;
    OUTUNIT = CONSOLE_UNIT;
    take_start_time();
    CATMSG(CAT_GENERAL, 2, {VERSION});
    CATMSG(CAT_RUNINFO, 83, {STARTTIME[1], STARTTIME[2], STARTTIME[0]});
    CATMSG(CAT_RUNINFO, 84, {STARTTIME[3], STARTTIME[4], STARTTIME[5]});
  } else {
    HOSTCONN = LFALSE;
    INUNIT = KEYBOARD_UNIT;
    OUTUNIT = CONSOLE_UNIT;
    take_start_time();
    OUTMSG(231, 0, 0, 0, VERSION, 0.0, RUNSV03.view());
    OUTMSG(232, STARTTIME[0], STARTTIME[1], STARTTIME[2], 0.0, 0.0, RUNSV03.view());
    OUTMSG(233, STARTTIME[3], STARTTIME[4], STARTTIME[5], 0.0, 0.0, RUNSV03.view());
    DIALOG();
  }
  banner();

  bool stopped = false;
  for (NRUN = 1; NRUN <= NRUNS; ++NRUN) {
    if (!make_run(connect_mode)) {
      stopped = true;
      break;
    }
  }

  if (stopped && LTEST(MULTIRUN)) abort_notice();
  ENDSIM(protocol_v4, STARTTIME);
  FREE_STORAGE();
}

}  // namespace kavro
