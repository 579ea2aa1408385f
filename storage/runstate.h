// Run values and flags of the run control that the whole engine reads.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

struct RunCtlState {
  FixedText<32> BUILDTEXT;     // "Build# yyyymmdd" of the program
  int32_t STARTTIME[6] = {};   // year, month, day, hour, minute, second at start
  double DELT_SAVED = 0.0;     // time step of the run, as the case files gave it
  double RUNQV01 = 0.0;        // shortest line travel time below a step, in microseconds
  int32_t HOSTCONN = LFALSE;   // true when the engine runs under the host
  FixedText<4> STARTSRC{"DATA"};  // "DATA" or "SNAP"
  Text34 STARTFILE;            // file the run starts from
  Text34 MAPFILE;              // map file name
  int32_t RUN1FLAG = LTRUE;    // true while runs 1 and 2 read their start data
  int32_t NRUN = 0;            // present run, 1 for the first
  int32_t NRUNS = 1;           // number of runs
  int32_t NSTEP = 0;           // present step
  int32_t NSTEPS = 0;          // steps of a run
  int32_t NSTEPFIN = 0;        // last step of the run
  int32_t FIRSTSTEP = LFALSE;  // first step of a run from the case files
  int32_t RUNSTEP1 = LFALSE;   // first step of every run
  int32_t ENDSTEPFLAG = LFALSE;  // last step of a run
  int32_t LASTRUN = LFALSE;    // the present run is the last one
  int32_t MULTIRUN = LFALSE;   // more than one run
  int32_t RUNONREQ = LFALSE;   // runs are added on the host's request
  // Snapshot settings.
  int32_t SNAPON = LFALSE;     // snapshots wanted
  double TSNAP = 0.0;          // time of the next timed snapshot, s
  double RUNRV01 = 0.0;        // interval between timed snapshots, s
  Text34 SNAPNAME{"snap.snp"}; // base name of the timed snapshots
  int32_t SNAPREPEAT = LFALSE; // numbered snapshot names
  int32_t SNAPRELTIME = LFALSE;  // after a snapshot start, output times count from the snapshot
  Text34 RUNIV11;              // base name of host-requested snapshots
  int32_t RUNIV06 = 0;         // timed snapshots written in the run
  int32_t RUNIV07 = 0;         // host-requested snapshots written in the run
  int32_t RUNIV08 = LFALSE;    // true while a host-requested snapshot is written
  int32_t OUTUNIT = 6;         // console output unit
  int32_t INUNIT = 5;          // console input unit
  // Output-channel files and the console plot.
  Text34 OUTNAME{"out"};       // base name of the output files
  Text34 MRUNNAME;             // name of the multiple-run output
  int32_t OUTFILES = LFALSE;   // output files wanted
  int32_t OUTOPENED = 0;       // 0: none open; else the unit base of the open files
  int32_t PLOTON = LFALSE;     // console plot of the channels in the last run
  int32_t RUNIV10 = 0;         // wrong answers of the console dialogue
  // Progress lines and the console plot; they last for the whole program.
  int32_t PROGRUN = 0;         // run that the progress mark belongs to
  int32_t PROGMARK = 0;        // steps of the run at which the next progress line is due
  int32_t PLOTHEAD = LTRUE;    // the console plot still has to print its header
};

extern RunCtlState RUNCTL;

inline FixedText<32>& BUILDTEXT = RUNCTL.BUILDTEXT;
inline int32_t (&STARTTIME)[6] = RUNCTL.STARTTIME;
inline double& DELT_SAVED = RUNCTL.DELT_SAVED;
inline double& RUNQV01 = RUNCTL.RUNQV01;
inline int32_t& HOSTCONN = RUNCTL.HOSTCONN;
inline FixedText<4>& STARTSRC = RUNCTL.STARTSRC;
inline Text34& STARTFILE = RUNCTL.STARTFILE;
inline Text34& MAPFILE = RUNCTL.MAPFILE;
inline int32_t& RUN1FLAG = RUNCTL.RUN1FLAG;
inline int32_t& NRUN = RUNCTL.NRUN;
inline int32_t& NRUNS = RUNCTL.NRUNS;
inline int32_t& NSTEP = RUNCTL.NSTEP;
inline int32_t& NSTEPS = RUNCTL.NSTEPS;
inline int32_t& NSTEPFIN = RUNCTL.NSTEPFIN;
inline int32_t& FIRSTSTEP = RUNCTL.FIRSTSTEP;
inline int32_t& RUNSTEP1 = RUNCTL.RUNSTEP1;
inline int32_t& ENDSTEPFLAG = RUNCTL.ENDSTEPFLAG;
inline int32_t& LASTRUN = RUNCTL.LASTRUN;
inline int32_t& MULTIRUN = RUNCTL.MULTIRUN;
inline int32_t& RUNONREQ = RUNCTL.RUNONREQ;
inline int32_t& SNAPON = RUNCTL.SNAPON;
inline double& TSNAP = RUNCTL.TSNAP;
inline double& RUNRV01 = RUNCTL.RUNRV01;
inline Text34& SNAPNAME = RUNCTL.SNAPNAME;
inline int32_t& SNAPREPEAT = RUNCTL.SNAPREPEAT;
inline int32_t& SNAPRELTIME = RUNCTL.SNAPRELTIME;
inline Text34& RUNIV11 = RUNCTL.RUNIV11;
inline int32_t& RUNIV06 = RUNCTL.RUNIV06;
inline int32_t& RUNIV07 = RUNCTL.RUNIV07;
inline int32_t& RUNIV08 = RUNCTL.RUNIV08;
inline int32_t& OUTUNIT = RUNCTL.OUTUNIT;
inline int32_t& INUNIT = RUNCTL.INUNIT;
inline Text34& OUTNAME = RUNCTL.OUTNAME;
inline Text34& MRUNNAME = RUNCTL.MRUNNAME;
inline int32_t& OUTFILES = RUNCTL.OUTFILES;
inline int32_t& OUTOPENED = RUNCTL.OUTOPENED;
inline int32_t& PLOTON = RUNCTL.PLOTON;
inline int32_t& RUNIV10 = RUNCTL.RUNIV10;
inline int32_t& PROGRUN = RUNCTL.PROGRUN;
inline int32_t& PROGMARK = RUNCTL.PROGMARK;
inline int32_t& PLOTHEAD = RUNCTL.PLOTHEAD;

}  // namespace kavro
