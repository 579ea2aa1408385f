// Snapshot files: the whole state of a run at one time step, written on
// time, to numbered files or on the host's request, checked before a start
// from one, and read back by every run of such a start.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

struct SnapState {
  Text34 SNAPFILE;      // the name that OPENSNAP built last
  int32_t PGBSAME = 0;  // output channels that the snapshot read held
};

extern SnapState SNAPSTATE;
inline Text34& SNAPFILE = SNAPSTATE.SNAPFILE;
inline int32_t& PGBSAME = SNAPSTATE.PGBSAME;

// Checks the snapshot STARTFILE once before the first run: its first data
// line must hold the version (within 1e-6 of VERSION), the time and the time
// step, which become TIME and DELT; time is the snapshot's time, and with
// snapshots on TSNAP moves on by it. Returns only with ok true: a file that
// cannot be used ends the run.
void SNAP_OK(int32_t& ok, double& time);
// A map file named like a page data file: the first ".dat" or ".dta" in
// STARTFILE becomes ".map", and the console says so.
void MAPNAME_WARN();

// The parts of the snapshot reader READSNP (lines/lines.h) that read the
// file itself: the notice of the first runs, the opening of STARTFILE and
// its header; then, after the dimensions and parameters, the subsystem
// sizes, storage and map blocks, the map update, the subsystem and
// component blocks and the file's last line, after which the file is
// closed.
void READSNP_HEADER();
void READSNP_BLOCKS();
// Writes a snapshot of the present state to the next snapshot file.
void WRITESNP();
// Mode 1: opens the input snapshot named by STARTFILE; mode 3 (and any mode
// but 0 and 1): opens the next output snapshot for writing; mode 0: lists
// the snapshot files of the run on the console. An opened file is the top
// of the unit stack.
void OPENSNAP(int32_t mode);
// The separator record, "!" and 55 "=".
void WRITELINE(int32_t unit);

// The blocks after PARAMETERS:, each on the snapshot's unit.
void WRITESSYSDIM(int32_t unit);
void WRITESTORS();
void WRITEMAP();
void READSTORS();
void READMAP();
// The map file named after MAP_UPDATE: gives the output channels, their
// names, the multiple-run list and the print settings of a snapshot start,
// once it has been found to describe the snapshot's network.
void UPDATE_MAP();

}  // namespace kavro
