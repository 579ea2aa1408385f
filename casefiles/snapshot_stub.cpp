// STAND-IN until the snapshot files land: no snapshot can be written or read.
// A timed snapshot moves TSNAP on as a written one would, so that the run
// goes on as with snapshots. The snapshot writer and reader replace this
// file.
#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {
constexpr std::string_view NOT_AVAILABLE = "Snapshots are not available in this version of KAVRO";
}  // namespace

void WRITESNP() {
  WRITE_LIST(OUTUNIT, {NOT_AVAILABLE});
  if (!LTEST(RUNIV08)) TSNAP += RUNRV01;
}

void READSNP() {
  WRITE_LIST(OUTUNIT, {NOT_AVAILABLE});
  ABNORMAL_END("READSNP", 0);
}

void OPENSNAP(int32_t) {}

}  // namespace kavro
