// UPDATE_MAP: a snapshot start takes its output channels and print settings
// from the map file that the snapshot names, once that file's network has
// the snapshot's size.
#include <algorithm>
#include <string>

#include "casefiles/linereader.h"
#include "casefiles/mapsections.h"
#include "storage/parameters.h"
#include "casefiles/sections.h"
#include "casefiles/snapshot.h"
#include "storage/alloc.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "UPDATE_MAP";

[[noreturn]] void fail(int status) {
  WRITE_LIST(OUTUNIT, {status == IO_END ? "Unexpected End_Of_File" : "Error while reading data from line:"});
  ABNORMAL_END(RNAME, 1);
}

// The data line that the line reader stepped back over.
Text72 next_line() {
  std::string record;
  const int status = UNIT_READ(MAPUNIT, record);
  if (status != IO_OK) fail(status);
  return Text72(record);
}

// The value of a DIMENSIONS: line: a count, never negative.
int32_t dimension(const Text72& line) {
  int32_t v = 0;
  const int status = READ_LIST_TEXT(GET_VALUE(line).view(), {v});
  if (status != IO_OK) fail(status);
  if (v < 0) fail(IO_ERROR);
  return v;
}

[[noreturn]] void incompatible() {
  NONSTD_MSG(0, 0, 3, "Snapshot file is incompatible.");
  NONSTD_MSG(0, 0, 0, "This may be due to modifications done to the project or the definition");
  NONSTD_MSG(0, 0, -1, "of a component in the project after the Snapshot file created.");
  ABNORMAL_END(RNAME, 0);
}

// The sizes of the network and of the signal storage must be the
// snapshot's; the channel count may change.
void take_dimension(const Text72& line) {
  const Text72 key = GET_KEY(line);
  const int32_t v = dimension(line);
  const struct {
    const char* key;
    int32_t raw;
  } same[] = {{"NODES", DIMNODES}, {"SUBSYS", DIMSUBSYS}, {"BRANCHES", DIMBRANCHES},
              {"NNODES", DIMNNODES}, {"STOL", DIMSTOL}, {"STOI", DIMSTOI},
              {"STOF", DIMSTOF}, {"STOC", DIMSTOC}};
  for (const auto& d : same) {
    if (key == d.key && v != d.raw) incompatible();
  }
  if (!(key == "PGBS")) return;
  NPGB = v;
  if (NRUN != 1 || v == DIMPGBS) return;
  // The channel arrays grow by the rule of their working dimension; the
  // channels are 0 and unnamed until PGBList: names them.
  DIMPGBS = v;
  ALLOC_PGB(10 * (std::max(v, int32_t{1}) / 10) + 10);
  for (int32_t k = 1; k <= v; ++k) {
    PGB(k) = 0.0;
    PGBNAME(k) = Text200("PGB");
  }
}

void take_parameter(const Text72& line) {
  const Text72 key = GET_KEY(line);
  const Text72 value = GET_VALUE(line);
  if (key == "PRINT_STEP") {
    if (value.is_blank()) return;
    double step = PRINT_STEP;
    const int status = READ_LIST_TEXT(value.view(), {step});
    if (status != IO_OK) fail(status);
    PRINT_STEP = std::max(step, DELT);
  } else if (key == "PRINT_DIMENSIONS") {
    if (GET_KEY(value) == "YES") PRINT_DIMENSIONS = LTRUE;
  }
}

}  // namespace

void UPDATE_MAP() {
  RDCMNT();
  if (!(CURLINE == "MAP_UPDATE:")) fail(IO_END);
  // The name is the first item of its own line (a blank line names none).
  MAPFILE.blank();
  const int status = READ_LIST_TEXT(next_line().view(), {MAPFILE});
  if (status == IO_ERROR) fail(status);

  if (UNIT_OPEN_READ(MAPUNIT + 1, MAPFILE.trimmed()) != 0) {
    WRITE_LIST(OUTUNIT, {"Specified Mapfile not found: ", MAPFILE});
    WRITE_LIST(OUTUNIT, {"Continuing with original parameters."});
    return;
  }
  MAPUNIT = MAPUNIT + 1;
  const Text72 snapshot = DATAFILE;
  DATAFILE = MAPFILE;

  CURLINE = "DIMENSIONS:";
  GOTOSECTION();
  for (bool data = RDCMNT_DATA(); CURLINE == "DIMENSIONS:"; data = RDCMNT_DATA())
    if (data) take_dimension(next_line());
  if (CURLINE == "PARAMETERS:")
    for (bool data = RDCMNT_DATA(); CURLINE == "PARAMETERS:"; data = RDCMNT_DATA())
      if (data) take_parameter(next_line());

  // The channel lists: a multiple-run list before the names is taken, the
  // names end the search.
  if (NPGB > 0) {
    for (;;) {
      if (CURLINE == "PGBList:") {
        RDPGBLIST();
        break;
      }
      if (CURLINE == "MPGBS:")
        RDMPGB();
      else
        NEXTKEY();
    }
  }
  CLOSEFILE();
  DATAFILE = snapshot;
}

}  // namespace kavro
