// Snapshot files: the whole state of a run at one time step.
#pragma once

#include <cstdint>

namespace kavro {

// What the snapshot reader tells the run control about the snapshot read
// (its step count is the run parameter SNAP_IIISNP).
struct SnapState {
  int32_t PGBSAME = 0;  // output channels that the snapshot held
};

extern SnapState SNAPSTATE;
inline int32_t& PGBSAME = SNAPSTATE.PGBSAME;

// Checks the snapshot STARTFILE once before the first run: ok true and time
// the snapshot's TIME when it can be used.
void SNAP_OK(int32_t& ok, double& time);
// Reads the snapshot STARTFILE into the engine's arrays.
void READSNP();
// Writes a snapshot of the present state.
void WRITESNP();
// Builds the snapshot file names; mode 0 lists the snapshots written in the
// run on the console.
void OPENSNAP(int32_t mode);

}  // namespace kavro
