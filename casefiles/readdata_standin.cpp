// STAND-IN until the case reader lands: reads the DIMENSIONS: section (which
// sizes and allocates the storage), clears the arrays, takes TIME_STEP,
// PRINT_STEP, FINISH_TIME and PRINT_DIMENSIONS from PARAMETERS:, the lists
// of SUBSYSDIM: (then allocating the subsystem matrices), SUBS: and MPGBS:,
// and passes over every other section up to ENDCASE:. The map-file reader replaces this
// file.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

void read_parameter(const Text72& line) {
  const Text72 key = GET_KEY(line);
  const Text72 value = GET_VALUE(line);
  double x = 0.0;
  if (key == "PRINT_DIMENSIONS") {
    PRINT_DIMENSIONS = LVAL(GET_KEY(value) == "YES");
    return;
  }
  if (READ_LIST_TEXT(value.view(), {x}) != IO_OK) return;
  if (key == "TIME_STEP") DELT = x;
  if (key == "PRINT_STEP") PRINT_STEP = x;
  if (key == "FINISH_TIME") FINTIM = x;
}

// One record "n v1 .. vn" of the current section, n from 0 to `bound`.
std::vector<int32_t> read_count_list(std::string_view routine, int32_t bound) {
  std::string rec;
  int32_t n = 0;
  if (UNIT_READ(MAPUNIT, rec) != IO_OK || READ_LIST_TEXT(rec, {n}) != IO_OK || n < 0 ||
      n > bound)
    ABNORMAL_END(routine, 2);
  std::vector<int32_t> list(static_cast<std::size_t>(n) + 1);
  if (READ_LIST_TEXT(rec, {list[0], std::span<int32_t>(list).subspan(1)}) != IO_OK)
    ABNORMAL_END(routine, 2);
  return list;
}

// The records of a section of such lists, each stored from entry 1 over
// the one before.
template <class Store>
void read_list_section(std::string_view key, std::string_view routine, int32_t bound,
                       Store store) {
  for (;;) {
    RDCMNT();
    if (!(CURLINE == key)) return;
    store(read_count_list(routine, bound));
  }
}

void read_section(const std::string& key) {
  if (key == "SUBSYSDIM:") {
    read_list_section(key, "READSSDIM", ND2, [](const std::vector<int32_t>& v) {
      for (std::size_t s = 1; s < v.size(); ++s) SUBSYSDIM(static_cast<int32_t>(s)) = v[s];
      int32_t status = 0;
      ALLOC_SSMAT(ND2, SUBSYSDIM, status);
    });
  } else if (key == "SUBS:") {
    read_list_section(key, "SETSUBS", ND7, [](const std::vector<int32_t>& v) {
      for (std::size_t k = 1; k < v.size(); ++k) SUBS(static_cast<int32_t>(k)) = v[k];
    });
  } else if (key == "MPGBS:") {
    read_list_section(key, "RDMPGB", ND13, [](const std::vector<int32_t>& v) {
      NMPGBS = static_cast<int32_t>(v.size()) - 1;
      for (std::size_t j = 1; j < v.size(); ++j) MPGBS(static_cast<int32_t>(j)) = v[j];
    });
  } else {
    NEXTKEY();
  }
}

}  // namespace

void READDATA() {
  DELT = -1.0;
  PRINT_STEP = -1.0;
  FINTIM = -1.0;
  CURLINE = "MAINPAGE:";
  STOSV01 = STARTFILE;
  DATAFILE = STARTFILE;
  OPENFILE();
  RDDIM();
  CLEARARRAYS();
  for (;;) {
    if (CURLINE == "ENDCASE:") break;
    if (CURLINE == "PARAMETERS:") {
      for (;;) {
        RDCMNT();
        if (!(CURLINE == "PARAMETERS:")) break;
        std::string rec;
        if (UNIT_READ(MAPUNIT, rec) != IO_OK) ABNORMAL_END("RDPARM", 1);
        read_parameter(Text72(rec));
      }
      continue;
    }
    read_section(CURLINE.trim_str());
  }
  if (!(DELT > 0.0)) DELT = 5.0e-5;
  if (DELT > PRINT_STEP) PRINT_STEP = DELT;
  if (PRINT_STEP > FINTIM) FINTIM = PRINT_STEP;
  while (MAPUNIT > UNIT_STACK_BASE) CLOSEFILE();
}

}  // namespace kavro
