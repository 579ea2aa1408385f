// The case reader.
#pragma once

namespace kavro {

// Reads the map file named by STARTFILE and, through its MAP: lines, the page
// data files into the engine's arrays (allocating storage on the first run).
// Returns with the case file closed, MAPUNIT at 49 and CURLINE "ENDCASE:".
// The case reader stands here because it hands the TRANSFORMERS: sections
// to DSMINT (and the line sections to the line reader below).
void READDATA();

}  // namespace kavro
