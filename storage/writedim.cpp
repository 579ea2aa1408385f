// The DIMENSIONS: section as written into the dimensions report and into
// every snapshot: the raw value (used) and the working dimension (available)
// of every key.
#include <algorithm>
#include <string>

#include "storage/runstate.h"
#include "storage/dimkeys.h"
#include "storage/storage.h"

namespace kavro {

namespace {

struct DimGroup {
  std::string_view title;
  std::span<const int32_t> numbers;
};

constexpr int32_t ELECTRICAL[] = {1, 2, 3, 4, 7, 9, 15, 19};
constexpr int32_t CONTROL[] = {10, 11, 12, 13, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                               28, 29, 30, 37, 38, 61, 62, 63, 64, 51, 52, 59, 60};
constexpr int32_t MODAL_LINES[] = {5, 6, 8, 31, 32, 33, 34, 35, 36};
constexpr int32_t PHASE_LINES[] = {41, 42, 43, 44, 45, 46, 47, 48, 49};
constexpr int32_t MFDTD_LINES[] = {53, 54, 55, 56, 57, 58};

constexpr DimGroup GROUPS[] = {
    {"! ELECTRICAL SYSTEM DIMENSIONS", ELECTRICAL},
    {"! CONTROL/SIGNALS DIMENSIONS", CONTROL},
    {"! BERGERON AND MODAL FRE-DEP TLINE DIMENSIONS", MODAL_LINES},
    {"! PHASE DOMAIN FRE-DEP TLINE DIMENSIONS", PHASE_LINES},
    {"! MFDTD TLINE DIMENSIONS", MFDTD_LINES},
};

// Width of an integer field: eight characters, more for a value that needs
// them, so that every value can be read back.
int field_width(int32_t v) { return std::max(8, static_cast<int>(std::to_string(v).size())); }

[[noreturn]] void write_failed(int unit) {
  WRITE_LIST(OUTUNIT, {"Error occurred while writing dimensions to UNIT=", unit});
  ABNORMAL_END("WRITEDIM", 0);
}

}  // namespace

void WRITEDIM(int unit) {
  if (UNIT_WRITE(unit, "") != 0) write_failed(unit);
  if (WRITE_LIST(unit, {"DIMENSIONS:", "                Used       Available"}) != 0)
    write_failed(unit);
  for (const DimGroup& g : GROUPS) {
    if (WRITE_LIST(unit, {g.title}) != 0) write_failed(unit);
    for (int32_t n : g.numbers) {
      const DimKey* k = DIMKEY_BY_NUMBER(n);
      // " KEY", padded so that "=" stands in column 24.
      std::string label = " ";
      label += k->key;
      label.resize(23, ' ');
      label += "= ";
      const int32_t raw = DIMS.RAW[n];
      const int32_t avail = DIMS.ND[n];
      const std::string layout = "(A,T25,I" + std::to_string(field_width(raw)) +
                                 ",T38,'   ',I" + std::to_string(field_width(avail)) + ")";
      WRITE_FMT(unit, layout, {label, raw, avail});
    }
  }
  WRITE_LIST(unit, {" "});
}

}  // namespace kavro
