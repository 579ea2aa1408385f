// The travelling-wave lines around the network solution. This build has no
// line models: a case without lines passes through.
#include "lines/lines.h"

namespace kavro {

void TLINE_STEP() {}

void TLINE_VOLTS() {}

}  // namespace kavro
