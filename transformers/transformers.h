// Transformers: the TRANSFORMERS: section reader, the transformer set-up and
// models, the UMEC core. The transformer and winding tables and NTRF are
// engine arrays (storage/arrays_trf.h).
#pragma once

#include <cstdint>

namespace kavro {

// Reads a TRANSFORMERS: section of the page whose node base is `nodebase`;
// called with CURLINE = "TRANSFORMERS:", returns with CURLINE holding the key
// line that ended the section.
void DSMINT(int32_t nodebase);

}  // namespace kavro
