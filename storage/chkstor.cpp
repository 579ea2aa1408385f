// CHKSTOR: the storage that the first step of a run used, written into the
// DIMENSIONS values and tested against the working dimensions.
#include <algorithm>

#include "storage/runstate.h"
#include "storage/ssmat.h"
#include "storage/storage.h"

namespace kavro {

void STOR_EXCEEDED(std::string_view array, int64_t required) {
  WRITE_LIST(OUTUNIT, {"KAVRO: ", array, " array dimension exceeded"});
  WRITE_LIST(OUTUNIT, {"Required Dimension:", static_cast<long long>(required)});
}

void STOR_OVERFLOW_END() {
  WRITE_LIST(OUTUNIT, {"The storage is set by MERIX by adding up"});
  WRITE_LIST(OUTUNIT, {"the storage requirements as specified by"});
  WRITE_LIST(OUTUNIT, {"the #STORAGE: syntax in each component."});
  ABNORMAL_END("CHKSTOR", 0);
}

namespace {

// The usage of the step as the DIMENSIONS values show it.
void record_usage() {
  DIMSUBSYS = NSS;
  // A subsystem has the nodes its branches reach, but at least the size its
  // SUBSYSDIM: entry gives it (where the size list holds one): a snapshot
  // start sizes the node arrays by this value and takes the SUBSYSDIM:
  // sizes back only within it.
  int32_t nodes = 0;
  for (int32_t s = 1; s <= NSS; ++s) {
    nodes = std::max(nodes, NBUS(s));
    if (s <= SUBSYSDIM.extent(1)) nodes = std::max(nodes, SUBSYSDIM(s));
  }
  DIMNODES = nodes;
  DIMTRAFOS = NTRF;
  int32_t windings = 0;
  for (int32_t t = 1; t <= NTRF; ++t) windings = std::max(windings, NWIND(t));
  DIMWINDINGS = windings;
  DIMSTOR = NEXC;
  DIMSTORL = NSTORL - 1;
  DIMSTORI = NSTORI - 1;
  DIMSTORF = NSTORF - 1;
  DIMSTORC = NSTORC - 1;
  DIMSTXFRL = NSTXFRL - 1;
  DIMSTXFRI = NSTXFRI - 1;
  DIMSTXFRF = NSTXFRF - 1;
  DIMSTXFRC = NSTXFRC - 1;
  DIMRTCL = NRTCL - 1;
  DIMRTCI = NRTCI - 1;
  DIMRTCF = NRTCF - 1;
  DIMRTCC = NRTCC - 1;
}

}  // namespace

void CHKSTOR() {
  // The usage just recorded, against the working dimensions.
  record_usage();
  const struct {
    const char* array;
    int32_t used;
    int32_t dim;
  } storages[] = {{"STOR", DIMSTOR, ND10},
                  {"STORL", DIMSTORL, ND27},
                  {"STORI", DIMSTORI, ND28},
                  {"STORF", DIMSTORF, ND29},
                  {"STORC", DIMSTORC, ND30}};
  bool exceeded = false;
  for (const auto& s : storages) {
    if (s.used <= s.dim) continue;
    STOR_EXCEEDED(s.array, s.used);
    exceeded = true;
  }
  if (exceeded) STOR_OVERFLOW_END();
}

}  // namespace kavro
