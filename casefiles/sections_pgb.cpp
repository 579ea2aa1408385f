// MPGBS: and PGBList: the multiple-run channel list and the names of the
// output channels.
#include <array>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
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
  // Each record replaces the list from its first entry.
  NMPGBS = count[0];
  for (int32_t i = 1; i <= NMPGBS; ++i) MPGBS(i) = channels[static_cast<std::size_t>(i - 1)];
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
  // a comment or a key must not move the list.
  for (int32_t i = 1; i <= NPGB; ++i) {
    std::string name;
    CHECK_READ(UNIT_READ(MAPUNIT, name), "RDPGBLIST");
    PGBNAME(i) = Text200(name);
  }
  RDCMNT();
}

}  // namespace kavro
