// The unit stack: a file opened on the unit above the top, the top closed.
#include <string>

#include "casefiles/linereader.h"
#include "storage/messages.h"
#include "storage/units.h"

namespace kavro {

void OPENFILE() {
  MAPUNIT = MAPUNIT + 1;
  if (UNIT_OPEN_READ(MAPUNIT, DATAFILE.trimmed()) == 0) return;
  const std::string text = "KAVRO: Error while opening file for read: " + DATAFILE.str();
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END("OPENFILE", 0);
}

void CLOSEFILE() {
  UNIT_CLOSE(MAPUNIT);
  MAPUNIT = MAPUNIT - 1;
}

}  // namespace kavro
