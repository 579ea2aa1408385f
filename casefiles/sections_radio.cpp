// RADIOLINKS: the transmitter that each wireless receiver of the case uses.
#include <array>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {
[[noreturn]] void radio_error(const FmtArgs& line) {
  WRITE_LIST(OUTUNIT, line);
  ABNORMAL_END("SET_RADIO", 2);
}
}  // namespace

void SET_RADIO() {
  if (!NEXT_RECORD("RADIOLINKS:")) radio_error({"Unexpected end of radio link mapping"});
  // Entries of TXRX stored so far by this section.
  int32_t c = 0;
  do {
    std::array<int32_t, 1> count{0};
    std::vector<int32_t> index;
    const int status = READ_COUNTED(MAPUNIT, count, index, ND38 - c);
    if (status == IO_END) radio_error({"Unexpected End_Of_File"});
    if (status != IO_OK) radio_error({"Error reading radio link information in map file"});
    const int32_t k = count[0];
    if (k < 0 || k > ND38 - c) radio_error({"Invalid # of wireless radio links: ", k});
    if (CHECK_RANGE(index, 1, ND37, "Invalid wireless radio link index: ") > 0)
      radio_error({"Errors occurred in RADIOLINKS section of mapfile"});
    STORE_COUNTED(TXRX, c, index);
    c += k;
  } while (NEXT_RECORD("RADIOLINKS:"));
}

}  // namespace kavro
