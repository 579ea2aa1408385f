// Transformers: the TRANSFORMERS: section reader, the transformer set-up and
// models, the UMEC core. The transformer and winding tables and NTRF are
// engine arrays (storage/arrays_trf.h).
#pragma once

#include <cstdint>

namespace kavro {

// Reads the map file named by STARTFILE and, through its MAP: lines, the page
// data files into the engine's arrays (allocating storage on the first run).
// Returns with the case file closed, MAPUNIT at 49 and CURLINE "ENDCASE:".
// The case reader stands here because it hands the TRANSFORMERS: sections
// to DSMINT (and the line sections to the line reader below).
void READDATA();

// Reads a TRANSFORMERS: section of the page whose node base is `nodebase`;
// called with CURLINE = "TRANSFORMERS:", returns with CURLINE holding the key
// line that ended the section.
void DSMINT(int32_t nodebase);

}  // namespace kavro
