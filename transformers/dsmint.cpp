// The TRANSFORMERS: section reader. The transformer models do not exist
// yet, so the section is passed over: no transformer is defined and NTRF
// stays as it was.
#include "casefiles/casefiles.h"
#include "transformers/transformers.h"

namespace kavro {

void DSMINT(int32_t /*nodebase*/) {
  while (CURLINE == "TRANSFORMERS:") NEXTKEY();
}

}  // namespace kavro
