// READSNP: a snapshot read back into the engine's arrays, in the order in
// which WRITESNP wrote it.
#include "casefiles/linereader.h"
#include "casefiles/nodemap.h"
#include "casefiles/parameters.h"
#include "casefiles/readdata.h"
#include "casefiles/snapblocks.h"
#include "casefiles/snapshot.h"
#include "network/ssmat.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/alloc.h"
#include "storage/runstate.h"

namespace kavro {

void READSNP() {
  if (LTEST(RUN1FLAG)) WRITE_LIST(OUTUNIT, {"Reading data for snap file: ", STARTFILE});
  OPENSNAP(1);
  const int32_t u = MAPUNIT;
  snapio::SnapIn in(u, snapio::READSNP_WORDS);

  // The version of the header line is read and not used (SNAP_OK has tested
  // it); the time and the time step come from PARAMETERS:.
  in.heading("! KAVRO SNAP-SHOT - Version, Time, Delt");
  double version = 0.0;
  in.reals({snapio::one(version)});

  RDDIM();
  CLEARARRAYS();
  RDPARM();
  // The transformer and line counts of the component blocks are the
  // snapshot's own dimensions.
  NTRF = DIMTRAFOS;
  NTLINE = DIMTLINES;
  READSSDIM_SNAP();
  int32_t status = 0;
  ALLOC_SSMAT(ND2, SUBSYSDIM, status);
  READSTORS();
  READMAP();
  PGBSAME = NPGB;
  UPDATE_MAP();

  if (NSS > 0) {
    for (int32_t s = 1; s <= NSS; ++s) snapio::SUBSYSTEM_BLOCK(in, s);
    snapio::COMPONENT_BLOCKS(in);
  }
  // A file that ends before its last line was cut short, whatever it holds.
  in.heading("! End of Snap-shot");
  CLOSEFILE();
}

}  // namespace kavro
