// SKIPCMNT: passes over comment and blank lines of a unit.
#include <string>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

// Reads record by record until the first character of the first word, as GET_KEY gives it, is
// neither "!" nor blank.
void SKIPCMNT(int32_t unit) {
  for (;;) {
    std::string record;
    const int status = UNIT_READ(unit, record);
    if (status == IO_END) {
      WRITE_LIST(OUTUNIT, {"SKIPCMNT: Unexpected End_Of_File"});
      return;
    }
    if (status != IO_OK) {
      WRITE_LIST(OUTUNIT, {"SKIPCMNT: Error while reading data"});
      return;
    }
    const char first = GET_KEY(Text72(record)).at(1);
    if (first == '!' || first == ' ') continue;
    // That record has already been consumed, so the unit steps back for the caller to read it.
    UNIT_BACK(unit);
    return;
  }
}

}  // namespace kavro
