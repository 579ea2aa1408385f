// The unit stack: a file opened on the unit above the top, the top closed.
#include <cstring>
#include <string>
#include <string_view>

#include "casefiles/linereader.h"
#include "storage/messages.h"
#include "storage/units.h"

namespace kavro {

namespace {

// A line or cable constants file that cannot be read has not been solved in
// MERIX; tells the user how to get it.
void constants_hint(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return;
  const std::string_view ext = name.substr(dot);
  if (ext != ".tlo" && ext != ".clo") return;
  NONSTD_MSG(CMPID1, CMPID2, 2, "KAVRO: Line/Cable Constants has not been");
  NONSTD_MSG(CMPID1, CMPID2, 0, "       solved for Line/Cable:" + std::string(name.substr(0, dot)));
  for (const char* line : {"From MERIX:", "  - Edit the Transmission Line or Cable.",
                           "  - Edit the sub-page.", "  - Confirm Line Model Selection and Data.",
                           "  - Use the right button menu:", "     - Create Input File",
                           "     - Solve Constants"})
    NONSTD_MSG(CMPID1, CMPID2, 0, line);
  NONSTD_MSG(CMPID1, CMPID2, -1, "     - Check for and Correct Errors.");
}

}  // namespace

void OPENFILE() {
  MAPUNIT = MAPUNIT + 1;
  if (UNIT_OPEN_READ(MAPUNIT, DATAFILE.trimmed()) == 0) return;
  const std::string text = "KAVRO: Error while opening file for read: " + DATAFILE.str();
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END("OPENFILE", 0);
}

void OPENFILE1(int32_t mode) {
  MAPUNIT = MAPUNIT + 1;
  const std::string_view name = DATAFILE.trimmed();
  if (mode == 1) {
    if (UNIT_OPEN_READ(MAPUNIT, name) == 0) return;
    NONSTD_MSG(CMPID1, CMPID2, 1, "KAVRO: Error while opening file for read: " + DATAFILE.str());
    constants_hint(name);
  } else {
    const int status = UNIT_OPEN_WRITE(MAPUNIT, name, mode == 2);
    if (status == 0) return;
    // The reason matters here: a full disk, a missing folder or the limit of
    // open files each need another remedy.
    NONSTD_MSG(CMPID1, CMPID2, 2, "KAVRO: Error while opening file for write: " + DATAFILE.str());
    NONSTD_MSG(CMPID1, CMPID2, -1, "       " + std::string(std::strerror(status)));
  }
  ABNORMAL_END("OPENFILE1", 0);
}

void CLOSEFILE() {
  UNIT_CLOSE(MAPUNIT);
  MAPUNIT = MAPUNIT - 1;
}

}  // namespace kavro
