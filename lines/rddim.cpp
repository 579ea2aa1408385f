// The DIMENSIONS: section of the map or snapshot file: the raw dimension
// table, on the first run the scan of the case and the allocation of every
// engine array, on every run the check that the case fits them.
#include <algorithm>
#include <cstdint>
#include <string>

#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "storage/dimkeys.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "RDDIM       ";

[[noreturn]] void read_failed(int status) {
  if (status == IO_END)
    WRITE_LIST(OUTUNIT, {"End_Of_File reached while reading map file"});
  else
    WRITE_LIST(OUTUNIT, {"Error while reading map file", STARTFILE});
  ABNORMAL_END(RNAME, 2);
}

// The data line that RDCMNT stepped back, as one 72-character record.
Text72 read_data_line() {
  std::string rec;
  const int status = UNIT_READ(MAPUNIT, rec);
  if (status != IO_OK) read_failed(status);
  return Text72(rec);
}

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }

// The SPARSITY that NODES implies: the node pairs of n nodes, plus one.
int32_t sparsity_default(int32_t n) {
  return clamp32(int64_t{n} * (int64_t{n} - 1) / 2 + 1);
}

// One line of the section: key = value.
void read_dimension(const Text72& line, bool from_case) {
  const Text72 key = GET_KEY(line);
  const Text72 text = GET_VALUE(line);
  if (text.is_blank()) {
    WRITE_LIST(OUTUNIT, {"Empty dimension for ", key});
    ABNORMAL_END(RNAME, 2);
  }
  int32_t value = 0;
  const int status = READ_LIST_TEXT(text.view(), {value});
  if (status != IO_OK) read_failed(status);
  if (value < 0) {
    WRITE_LIST(OUTUNIT, {"Negative dimesion ", value, " for ", key});
    ABNORMAL_END(RNAME, 2);
  }
  if (const DimKey* k = DIMKEY_BY_NAME(key.view())) {
    DIMS.RAW[k->number] = clamp32(int64_t{value} + (from_case ? k->headroom : 0));
    if (k->number == 1) DIMSPARSITY = sparsity_default(value);
    return;
  }
  if (key == "HARM_N") return;
  NONSTD_MSG(0, 0, 1, "Unknown Dimension in map/snap file");
  WRITE_LIST(OUTUNIT, {"WARNING: Unknown dimension: ", key});
  WRITE_LIST(OUTUNIT, {"or in-line data in map file: ", STARTFILE});
  WRITE_LIST(OUTUNIT, {"Continuing reading map file"});
}

// TIME_STEP of the PARAMETERS: section, which the line sizing needs. A value
// that does not read as a number leaves DELT as it was.
void read_time_step(const Text72& line) {
  double d = 0.0;
  if (READ_LIST_TEXT(GET_VALUE(line).view(), {d}) == IO_OK) DELT = d;
  if (!(DELT > 0.0)) {
    WRITE_LIST(OUTUNIT, {"ERROR: Undefined, Zero or Negative time-step"});
    ABNORMAL_END(RNAME, 1);
  }
  CHKTIMESTEP(RNAME, 1);
}

// Scans the whole case once, page files and line sections included, then
// reopens the case file and positions it after its PARAMETERS: key line.
// Every key is acted on as RDCMNT returns it; a line is read and dropped only
// when RDCMNT stopped at a data line.
void scan_case() {
  const int32_t base = MAPUNIT;
  Text72 key = CURLINE;
  for (;;) {
    if (key == "ENDCASE:") break;
    if (key == "TLINES:" || key == "GLOBAL_TLINES:") {
      TLINEDIM();
      key = CURLINE;  // the key that ended the line section
      continue;
    }
    Text72 section = key;
    if (key == "MAP:") {
      OPENFILE();
    } else if (key == "ENDFILE:") {
      CLOSEFILE();
      section = BLANKLINE();  // the rest of the file below is passed over
    }
    while (RDCMNT_DATA()) {
      const Text72 line = read_data_line();
      if (section == "PARAMETERS:" && GET_KEY(line) == "TIME_STEP") read_time_step(line);
    }
    key = CURLINE;
  }

  // Close what the scan left open and reopen the case file on its unit.
  while (MAPUNIT >= base) CLOSEFILE();
  DATAFILE = STARTFILE;
  OPENFILE();
  for (;;) {
    if (RDCMNT_DATA()) {
      read_data_line();
      continue;
    }
    if (CURLINE == "PARAMETERS:" || CURLINE == "ENDCASE:") break;
  }
}

}  // namespace

void RDDIM() {
  std::fill(std::begin(DIMS.RAW), std::end(DIMS.RAW), 0);
  DIMUMEC = 5;
  NSS = 0;
  CMPID1 = 0;
  CMPID2 = 0;

  RDCMNT();
  if (!(CURLINE == "DIMENSIONS:")) {
    WRITE_LIST(OUTUNIT, {"First section in map/snap file must be DIMENSIONS:"});
    ABNORMAL_END(RNAME, 2);
  }
  const bool from_case = STARTSRC == "DATA";
  // The section runs while the key stays DIMENSIONS:; only a line that
  // RDCMNT left as data is a dimension (a repeated key line is not).
  for (bool data = RDCMNT_DATA(); CURLINE == "DIMENSIONS:"; data = RDCMNT_DATA())
    if (data) read_dimension(read_data_line(), from_case);

  if (DIMTRAFOS > 0 && DIMWINDINGS < 2) {
    NONSTD_MSG(0, 0, 4, "WARNING: Detected inconsistency between the number of transformers");
    NONSTD_MSG(0, 0, 0, "and the maximum number of windings per transformer.");
    NONSTD_MSG(0, 0, 0, "The likely cause is an incorrect usage of the script directives");
    NONSTD_MSG(0, 0, -1, "#TRANSFORMERS and #WINDINGS in custom models.");
  }

  if (NRUN == 1) {
    if (from_case) scan_case();
    // The storage of the working dimensions must fit the memory before any
    // of it is allocated (and zero-filled).
    if (!LTEST(STOARR.ALLOCATED)) {
      SET_WORKDIMS();
      CHKMEMORY(RNAME, 2);
    }
    int32_t fail = 0;
    ALLOC_ALL(fail);
    int32_t status = 0;
    ALLOC_SSLIST(ND2, status);
    if (fail != 0 || status != 0) {
      WRITE_LIST(OUTUNIT, {"Problems in dynamic allocation from data file"});
      ABNORMAL_END(RNAME, 1);
    }
  }
  NDCHECK();
  NSS = DIMSUBSYS;
  NPGB = DIMPGBS;
}

}  // namespace kavro
