// Transmission lines and cables: the line and cable data reader, the line
// sizing scan and the travelling-wave line models. The line tables and the
// reader's counters are engine arrays (storage/arrays_tl.h).
#pragma once

#include <cstdint>

namespace kavro {

// Reads the DIMENSIONS: section of the map or snapshot file on the current
// unit; on the first run scans the case (start from the case files) and
// allocates every engine array; on every run checks that the case fits. It
// stands with the lines because the scan sizes them through TLINEDIM.
void RDDIM();

// Line sizing of the case scan: called with CURLINE holding "TLINES:" or
// "GLOBAL_TLINES:" and the current unit after that key line (returns at once
// for any other key); passes over the section's line records up to a key
// line other than those two, which it leaves in CURLINE.
void TLINEDIM();
// Reads a TLINES: or GLOBAL_TLINES: section (CURLINE holds its key) of the
// page whose node base and subsystem base are given (0 and 0 for subsystem
// node numbers), and the constants files that it names; returns with CURLINE
// holding the key line that ended the section.
void DSLINT(int32_t nodebase, int32_t subsbase);

// The lines' history injections into TLINJ before the network solution of a
// step (called when the case has lines), and their line-end update after it
// (called on every step).
void TLINE_STEP();
void TLINE_VOLTS();

}  // namespace kavro
