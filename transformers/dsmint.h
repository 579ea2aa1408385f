// The TRANSFORMERS: section reader.
#pragma once

#include <cstdint>

namespace kavro {

// Reads a TRANSFORMERS: section of the page whose node base is `nodebase`;
// called with CURLINE = "TRANSFORMERS:", returns with CURLINE holding the key
// line that ended the section. Each record becomes the next transformer
// (NTRF), its windings' nodes and subsystem, its companion matrices and its
// stamp in the subsystem's stored conductance matrix. A record of type 1 is
// a magnetic-core transformer: its core lines are read, its B-H curve
// checked, and its winding matrix comes from its core's circuit. Bad data
// end the run.
void DSMINT(int32_t nodebase);

}  // namespace kavro
