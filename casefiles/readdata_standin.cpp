// STAND-IN until the case reader lands: reads the DIMENSIONS: section (which
// sizes and allocates the storage), clears the arrays, takes TIME_STEP,
// PRINT_STEP, FINISH_TIME and PRINT_DIMENSIONS from PARAMETERS:, allocates
// the subsystem matrices after SUBSYSDIM:, takes the multiple-run channel
// list of MPGBS: and passes over every other section up to ENDCASE:. The map-file reader replaces this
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

void read_subsystem_sizes() {
  RDCMNT();
  std::string rec;
  int32_t c = 0;
  if (UNIT_READ(MAPUNIT, rec) != IO_OK || READ_LIST_TEXT(rec, {c}) != IO_OK || c < 0 || c > ND2)
    ABNORMAL_END("READSSDIM", 2);
  std::vector<int32_t> sizes(static_cast<std::size_t>(c) + 1);
  if (READ_LIST_TEXT(rec, {sizes[0], std::span<int32_t>(sizes).subspan(1)}) != IO_OK)
    ABNORMAL_END("READSSDIM", 2);
  for (int32_t s = 1; s <= c; ++s) SUBSYSDIM(s) = sizes[static_cast<std::size_t>(s)];
  int32_t status = 0;
  ALLOC_SSMAT(ND2, SUBSYSDIM, status);
  RDCMNT();
}

// MPGBS: records "n c1 .. cn", the last one counting.
void read_multirun_channels() {
  for (;;) {
    RDCMNT();
    if (!(CURLINE == "MPGBS:")) return;
    std::string rec;
    int32_t n = 0;
    if (UNIT_READ(MAPUNIT, rec) != IO_OK || READ_LIST_TEXT(rec, {n}) != IO_OK || n > ND13)
      ABNORMAL_END("RDMPGB", 2);
    NMPGBS = n;
    std::vector<int32_t> list(static_cast<std::size_t>(std::max(n, 0)) + 1);
    if (READ_LIST_TEXT(rec, {list[0], std::span<int32_t>(list).subspan(1)}) != IO_OK)
      ABNORMAL_END("RDMPGB", 2);
    for (int32_t j = 1; j <= n; ++j) MPGBS(j) = list[static_cast<std::size_t>(j)];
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
    if (CURLINE == "MPGBS:") {
      read_multirun_channels();
      continue;
    }
    if (CURLINE == "SUBSYSDIM:") {
      read_subsystem_sizes();
      continue;
    }
    NEXTKEY();
  }
  if (!(DELT > 0.0)) DELT = 5.0e-5;
  if (DELT > PRINT_STEP) PRINT_STEP = DELT;
  if (PRINT_STEP > FINTIM) FINTIM = PRINT_STEP;
  while (MAPUNIT > UNIT_STACK_BASE) CLOSEFILE();
}

}  // namespace kavro
