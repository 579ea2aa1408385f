// CX: and CXMAP: the host's control values and their map.
#include <array>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "RDCXMAPPING";

[[noreturn]] void out_of_bounds(std::string_view text) {
  WRITE_LIST(OUTUNIT, {text});
  ABNORMAL_END(RNAME, 0);
}

void read_cx() {
  int32_t i = 0;
  double v = 0.0;
  CHECK_READ(READ_LIST(MAPUNIT, {i, v}), RNAME);
  if (i < 1 || i > ND16) out_of_bounds("CX Dimension out of bounds in MAP file");
  CX(i) = v;
}

// A count k and k entries, appended after the b entries stored so far.
void read_cxmap(int32_t& b) {
  std::array<int32_t, 1> count{0};
  std::vector<int32_t> entries;
  CHECK_READ(READ_COUNTED(MAPUNIT, count, entries, ND17 - b), RNAME);
  const int32_t k = count[0];
  if (k < 1 || k > ND17 - b) out_of_bounds("CXMAP Dimension out of bounds in MAP file");
  STORE_COUNTED(CXMAP, b, entries);
  b += k;
}

}  // namespace

void RDCXMAPPING() {
  int32_t b = 0;
  // As in the storage sections, the line reader runs again after each key
  // line before a record is read.
  for (;;) {
    if (RDCMNT_DATA()) {
      if (CURLINE == "CX:")
        read_cx();
      else
        read_cxmap(b);
    } else if (!(CURLINE == "CX:" || CURLINE == "CXMAP:")) {
      return;
    }
  }
}

}  // namespace kavro
