// OPENFILE1: opens DATAFILE on the next unit of the stack for reading, for
// writing a new file, or for writing whether the file exists or not.
#include <cstring>
#include <string>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

int open_on_top(int32_t mode) {
  const std::string_view path = DATAFILE.trimmed();
  if (mode == 1) return UNIT_OPEN_READ(MAPUNIT, path);
  return UNIT_OPEN_WRITE(MAPUNIT, path, mode == 2);
}

// Column of the "." that begins a ".tlo" or ".clo" extension, searched from
// the end of the name; 0 when there is none.
int constants_extension() {
  for (int c = 72; c >= 2; --c) {
    if (DATAFILE.at(c) != '.' || c > 69) continue;
    const std::string_view ext = DATAFILE.sub(c, c + 3);
    if (ext == ".tlo" || ext == ".clo") return c;
  }
  return 0;
}

void constants_advice(int c) {
  WRITE_LIST(OUTUNIT, {"KAVRO: Line/Cable Constants has not been"});
  WRITE_LIST(OUTUNIT, {"       solved for Line/Cable:", DATAFILE.sub(1, c - 1)});
  WRITE_LIST(OUTUNIT, {"From MERIX:"});
  WRITE_LIST(OUTUNIT, {"  - Edit the Transmission Line or Cable."});
  WRITE_LIST(OUTUNIT, {"  - Edit the sub-page."});
  WRITE_LIST(OUTUNIT, {"  - Confirm Line Model Selection and Data."});
  WRITE_LIST(OUTUNIT, {"  - Use the right button menu:"});
  WRITE_LIST(OUTUNIT, {"     - Create Input File"});
  WRITE_LIST(OUTUNIT, {"     - Solve Constants"});
  WRITE_LIST(OUTUNIT, {"     - Check for and Correct Errors."});
}

}  // namespace

void OPENFILE1(int32_t mode) {
  MAPUNIT = MAPUNIT + 1;
  const int status = open_on_top(mode);
  if (status == 0) return;
  if (mode == 1) {
    NONSTD_MSG(CMPID1, CMPID2, 1, "KAVRO: Error while opening file for read: " + DATAFILE.str());
    const int c = constants_extension();
    if (c > 0) constants_advice(c);
  } else {
    const char* what = mode == 2 ? "KAVRO: Error while opening file for write: "
                                 : "KAVRO: Error while opening file: ";
    NONSTD_MSG(CMPID1, CMPID2, 1, what + DATAFILE.str());
    // The reason matters for a file to be written: a full disk, a missing
    // folder or the limit of open files each need another remedy.
    WRITE_LIST(OUTUNIT, {"       " + std::string(std::strerror(status))});
  }
  ABNORMAL_END("OPENFILE1", 0);
}

}  // namespace kavro
