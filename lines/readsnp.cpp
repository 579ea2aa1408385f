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
  // Every line of the three families has its row in the table of all
  // lines; the file carries the rows but not their count, which the
  // clearing has set to 0.
  NTLTERM = NTLINE + NTLPHASE + NTLMFDTD;
}

}  // namespace kavro
