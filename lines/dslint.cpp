// The line and cable data reader. The line models do not exist yet, so the
// section is passed over: no line is defined and the line counters stay as
// they were.
#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "storage/storage.h"

namespace kavro {

void DSLINT(int32_t /*nodebase*/, int32_t /*subsbase*/) {
  CMPID1 = 0;
  CMPID2 = 0;
  while (CURLINE == "TLINES:" || CURLINE == "GLOBAL_TLINES:") NEXTKEY();
}

}  // namespace kavro
