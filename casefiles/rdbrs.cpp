// The BRANCHES: section reader. The branch reader does not exist yet, so the
// section is passed over: no branch is defined.
#include "casefiles/branches.h"
#include "casefiles/casefiles.h"

namespace kavro {

void RDBRS(int32_t /*pos*/) {
  while (CURLINE == "BRANCHES:") NEXTKEY();
}

}  // namespace kavro
