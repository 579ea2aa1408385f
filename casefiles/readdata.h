// Reading a case: the map file with its page data files, and the
// PARAMETERS: section.
#pragma once

#include <cstdint>

namespace kavro {

// Reads the map file named by STARTFILE and, through its MAP: lines, the page
// data files into the engine's arrays (allocating storage on the first run).
void READDATA();
// Reads the PARAMETERS: section of the map or snapshot file on the current
// unit.
void RDPARM();
// Writes the PARAMETERS: section (as a snapshot carries it) to the unit.
void WRITEPARM(int unit);

}  // namespace kavro
