// NEXTKEY: passes over the data lines of the current section up to the next
// key line.
#include <string>

#include "casefiles/linereader.h"
#include "storage/runstate.h"
#include "storage/fmtio.h"
#include "storage/units.h"

namespace kavro {

void NEXTKEY() {
  CURLINE = "NEXTKEY:";
  RDCMNT();
  while (CURLINE == "NEXTKEY:") {
    std::string pending;
    const int status = UNIT_READ(MAPUNIT, pending);
    if (status == IO_END) {
      WRITE_LIST(OUTUNIT, {"NEXTKEY: Unexpected End_Of_File"});
      return;
    }
    if (status != IO_OK) {
      WRITE_LIST(OUTUNIT, {"NEXTKEY: Error while reading data"});
      return;
    }
    RDCMNT();
  }
}

}  // namespace kavro
