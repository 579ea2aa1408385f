// The synchronous machine in its node-coupled form: its data in the page's
// data file, read on the first step of a run from the case files, and its
// coupling through the node arrays of its three terminals instead of three
// branches. It takes no run-time constants; the start-up source's magnitude
// and angle are arguments. Everything else is the branch-coupled machine's.
#pragma once

#include <array>
#include <cstdint>

#include "machines/machines.h"

namespace kavro {

struct SyncmNodalArgs : SyncmControls {
  int32_t SS = 1;
  int32_t NodeA = 0, NodeB = 0, NodeC = 0;  // terminals, not ground
  double E0 = 0.0;      // magnitude of the start-up source, kV RMS
  double theta0 = 0.0;  // its angle at time zero, rad
  std::array<int32_t, 6> MonSlot = {1, 1, 1, 1, 1, 1};  // block slots returned as Mon1-6
  // 1: Ef is the field voltage of the rotor equations, and Ef0 is returned
  // as the field current.
  int32_t FieldUnits = 0;
};

// One step: 375 STOR on every path; adds the terminals' conductance, history
// current and source correction into CURINJ, GINJ and NETXW07.
void SYNCM_NODAL(const SyncmNodalArgs& a, SyncMachineResults& r);

// The machine's nine data records from the current data file into the block
// at NEXC (not advanced), with the circuit of each axis, the saturation curve
// and the initial state prepared as the set-up of the branch-coupled machine
// prepares them.
void SYNCM_RDDATA();

}  // namespace kavro
