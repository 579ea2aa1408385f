// The case's section keys: the keys that end the case, a page or an unknown
// section, and the test whether a line begins with a key.
#include <string_view>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The unit of the map file, just above the base of the input stack.
constexpr int32_t MAP_UNIT = UNIT_STACK_BASE + 1;

}  // namespace

void ENDCASE() {
  if (NRUN != 1) {
    CLOSEFILE();
    return;
  }
  if (DIMNODES > 0 && NSS == 0) {
    WRITE_LIST(OUTUNIT, {"If you have electrical nodes you must have"});
    WRITE_LIST(OUTUNIT, {"at least one subsystem."});
    ABNORMAL_END("ENDCASE", 1);
  }
  if (MAPUNIT != MAP_UNIT) {
    WRITE_LIST(OUTUNIT, {"Missplaced ENDCASE: keyword in data file"});
    WRITE_LIST(OUTUNIT, {"Probably this should have been an ENDPAGE:"});
    ABNORMAL_END("ENDCASE", 1);
  }
  UNIT_CLOSE(MAP_UNIT);
  MAPUNIT = UNIT_STACK_BASE;
}

void ENDPAGE() {
  if (MAPUNIT <= UNIT_STACK_BASE) {
    // An ENDPAGE line has closed the map file itself.
    WRITE_LIST(OUTUNIT, {"Extra pages in map file: ", STOSV01});
    ABNORMAL_END("ENDPAGE", 1);
  }
  // The file below a closed page goes on with data lines, which belong to
  // no section.
  SKIP_UNKNOWN();
}

void SKIP_UNKNOWN() {
  WRITE_LIST(OUTUNIT, {"READDATA: Unknown data file section: ", CURLINE});
  NEXTKEY();
}

bool IS_CASE_KEY(const Text72& token) {
  for (std::string_view key : CASE_SECTION_KEYS)
    if (token == key) return true;
  for (std::string_view word : {"ENDPAGE", "ENDCASE", "ENDFILE", "ENDFILE:", "INCLUDE"})
    if (token == word) return true;
  return false;
}

}  // namespace kavro
