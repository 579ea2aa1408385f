// The two small line helpers of the line reader.
#include "casefiles/linereader.h"

namespace kavro {

Text72 BLANKLINE() { return Text72{}; }

Text72 LASTLINE() { return RUNSV03; }

}  // namespace kavro
