// The host's start-up settings, read before the first run.
#include "casefiles/casefiles.h"
#include "runctl/hostfields.h"
#include "runctl/runctl.h"
#include "runctl/startupcodes.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// A timed snapshot that never comes: beyond any finish time.
constexpr double NEVER = 1e12;

// 10: start from the case files of this map file.
void map_file() {
  HostFields f;
  Text34 name;
  if (!f.Text(name)) return HOST_INCOMPLETE(SU_MAPFILE);
  STARTFILE = name;
  STARTSRC = "DATA";
  SNAPRELTIME = LFALSE;
  MAPFILE = STARTFILE;
}

// 11: start from this snapshot and run to the finish time.
void snapshot_start() {
  HostFields f;
  Text34 name;
  int32_t flag = 0;
  double fintim = 0.0;
  f.Text(name);
  f.Int(flag);
  f.Real(fintim);
  if (!f.Complete()) return HOST_INCOMPLETE(SU_SNAPSTART);
  STARTFILE = name;
  FINTIM = fintim;
  STARTSRC = "SNAP";
  SNAPRELTIME = LVAL(flag == 1);
}

// 13: output files under this base name.
void output_files() {
  HostFields f;
  Text34 name;
  if (!f.Text(name)) return HOST_INCOMPLETE(SU_OUTPUT);
  OUTNAME = name;
  OUTFILES = LTRUE;
}

void no_snapshots() {
  SNAPON = LFALSE;
  TSNAP = 1e6;
  RUNRV01 = 1e6;
  SNAPREPEAT = LFALSE;
}

// 15: snapshots: the file, the time of the first (0: the first step; below
// 0: none timed) and the mode (0 or below one snapshot, 1 one every interval
// to the same file, 2 to numbered files).
void snapshots() {
  HostFields f;
  Text34 name;
  double t = 0.0;
  int32_t mode = 0;
  f.Text(name);
  f.Real(t);
  f.Int(mode);
  if (!f.Complete()) return HOST_INCOMPLETE(SU_SNAPS);
  SNAPNAME = name;
  TSNAP = t > 0.0 ? t : t == 0.0 ? DELT : NEVER + FINTIM;
  SNAPON = LTRUE;
  if (mode <= 0) {
    SNAPREPEAT = LFALSE;
    RUNRV01 = NEVER + FINTIM;
  } else {
    RUNRV01 = TSNAP;
    SNAPREPEAT = LVAL(mode == 2);
  }
}

// 16: the number of runs (0 or below: runs added on request) and the name of
// the multiple-run output.
void runs() {
  HostFields f;
  int32_t n = 0;
  Text34 name;
  f.Int(n);
  f.Text(name);
  if (!f.Complete()) return HOST_INCOMPLETE(SU_RUNS);
  MRUNNAME = name;
  if (n >= 2) {
    MULTIRUN = LTRUE;
    NRUNS = n;
  } else if (n <= 0) {
    MULTIRUN = LTRUE;
    RUNONREQ = LTRUE;
    NRUNS = 2;
  }
}

// Handles one start-up message; false after message 19.
bool startup_message(int32_t code) {
  switch (code) {
    case SU_MAPFILE:
      map_file();
      break;
    case SU_SNAPSTART:
      snapshot_start();
      break;
    case SU_NO_OUTPUT:
      OUTFILES = LFALSE;
      break;
    case SU_OUTPUT:
      output_files();
      break;
    case SU_NO_SNAPS:
      no_snapshots();
      break;
    case SU_SNAPS:
      snapshots();
      break;
    case SU_RUNS:
      runs();
      break;
    case SU_MONTAB:
      MONSETUP();
      break;
    case SU_MONBUS:
      MONBUS();
      break;
    case SU_END:
      return false;
    case SU_MONPOINT:
      MONPOINT();
      break;
    case SU_UNUSED: {
      HostFields f;
      int32_t unused = 0;
      if (!f.Int(unused)) HOST_INCOMPLETE(SU_UNUSED);
      break;
    }
    default:
      break;  // not a start-up setting: ignored
  }
  return true;
}

// The file to start from must be readable; a snapshot start that can be used
// tells the host the snapshot's time. Warnings do not reach the host.
void check_start_file() {
  if (STARTSRC == "DATA") {
    if (UNIT_OPEN_READ(MAPUNIT, STARTFILE.trimmed()) != 0) {
      CATMSG(CAT_WARNINGS, 3, {STARTFILE});
      return;
    }
    UNIT_CLOSE(MAPUNIT);
    return;
  }
  int32_t ok = LFALSE;
  double time = 0.0;
  if (HOSTCMD.SNAPCHECK != nullptr)
    HOSTCMD.SNAPCHECK(ok, time);
  else
    SNAP_OK(ok, time);
  if (!LTEST(ok)) {
    CATMSG(CAT_WARNINGS, 3, {STARTFILE});
    return;
  }
  HOST_PUTINT(0, 17);
  HOST_PUTREAL(0, time);
  HOST_SEND(0);
}

}  // namespace

void HOSTSETUP() {
  RUN_DEFAULTS();
  for (;;) {
    if (!HOST_RECV(0, true)) {
      // The link closed or failed before the settings were complete: there
      // is nobody to run for.
      NRUNS = 0;
      return;
    }
    int32_t code = 0;
    HOST_GETINT(0, code);
    if (!startup_message(code)) break;
  }
  check_start_file();
}

}  // namespace kavro
