// READSNP: a snapshot read back into the engine's arrays. It stands with the
// lines because it reads the dimensions as a case start does (RDDIM).
#include "casefiles/readdata.h"
#include "casefiles/snapshot.h"
#include "lines/lines.h"
#include "storage/alloc.h"

namespace kavro {

void READSNP() {
  READSNP_HEADER();
  RDDIM();
  CLEARARRAYS();
  RDPARM();
  READSNP_BLOCKS();
}

}  // namespace kavro
