// READSNP: a snapshot read back into the engine's arrays. It stands with the
// lines because it reads the dimensions as a case start does (RDDIM).
#include "casefiles/readdata.h"
#include "casefiles/snapshot.h"
#include "lines/lines.h"
#include "storage/alloc.h"
#include "storage/arrays_tl.h"

namespace kavro {

void READSNP() {
  READSNP_HEADER();
  RDDIM();
  CLEARARRAYS();
  RDPARM();
  READSNP_BLOCKS();
  // The table of all lines holds one row for every line of the three
  // families; its count is not written apart.
  NTLTERM = NTLINE + NTLPHASE + NTLMFDTD;
}

}  // namespace kavro
