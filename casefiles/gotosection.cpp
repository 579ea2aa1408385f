// GOTOSECTION: positions the current file after the key line of a named
// section, passing over the sections before it.
#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void GOTOSECTION() {
  const Text72 wanted = CURLINE;
  CURLINE.blank();
  RDCMNT();
  while (!(CURLINE == "ENDPAGE:")) {
    if (CURLINE == wanted) return;
    NEXTKEY();
  }
  WRITE_LIST(OUTUNIT, {"ERROR: Could not find section: ", wanted});
  ABNORMAL_END("GOTOSECTION", 1);
}

}  // namespace kavro
