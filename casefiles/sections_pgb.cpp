// MPGBS: and PGBList: the multiple-run channel list and the names of the
// output channels.
#include <array>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void RDMPGB() {
  RDCMNT();
  if (!(CURLINE == "MPGBS:")) return;
  std::array<int32_t, 1> count{0};
  std::vector<int32_t> channels;
  const int32_t room = MPGBS.extent(1);
  CHECK_READ(READ_COUNTED(MAPUNIT, count, channels, room), "RDMPGB");
  if (count[0] > room) {
    WRITE_LIST(OUTUNIT, {"MPGBS: Number of multiple-run channels", count[0], "exceeds PGBS", room});
    ABNORMAL_END("RDMPGB", 1);
  }
  // Each entry names one of the case's output channels.
  if (CHECK_RANGE(channels, 1, NPGB, "Invalid multiple-run channel number: ") > 0) {
    WRITE_LIST(OUTUNIT, {"Errors occurred in MPGBS section of map file"});
    ABNORMAL_END("RDMPGB", 1);
  }
  // Each record replaces the list from its first entry.
  NMPGBS = count[0];
  STORE_COUNTED(MPGBS, 0, channels);
}

void RDPGBLIST() {
  if (NPGB < 1) {
    // No channel to name: data lines under the key are passed over as an
    // unknown section rather than met again and again.
    RDCMNT();
    if (CURLINE == "PGBList:") SKIP_UNKNOWN();
    return;
  }
  // The names are whole lines, taken as they stand: a name that begins like
  // a comment or holds a colon must not move the list. Only a line that
  // begins with a section key of the case ends the list early; it is left
  // for the dispatch, and the channels after it keep the names they have.
  for (int32_t i = 1; i <= NPGB; ++i) {
    std::string name;
    CHECK_READ(UNIT_READ(MAPUNIT, name), "RDPGBLIST");
    if (IS_CASE_KEY(GET_KEY(Text72(name)))) {
      UNIT_BACK(MAPUNIT);
      WRITE_LIST(OUTUNIT,
                 {"WARNING: PGBList: section names", i - 1, "of the", NPGB, "output channels"});
      break;
    }
    PGBNAME(i) = Text200(name);
  }
  RDCMNT();
}

}  // namespace kavro
