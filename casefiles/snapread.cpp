// The parts of the snapshot reader that read the file itself: its header,
// and everything after its PARAMETERS: section, in the order in which
// WRITESNP wrote it.
#include "casefiles/linereader.h"
#include "casefiles/nodemap.h"
#include "casefiles/snapblocks.h"
#include "casefiles/snapshot.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"

namespace kavro {

void READSNP_HEADER() {
  if (LTEST(RUN1FLAG)) WRITE_LIST(OUTUNIT, {"Reading data for snap file: ", STARTFILE});
  OPENSNAP(1);
  snapio::SnapIn in(MAPUNIT, snapio::READSNP_WORDS);
  // The version is read and not used (SNAP_OK has tested it); the time and
  // the time step come from PARAMETERS:.
  in.heading("! KAVRO SNAP-SHOT - Version, Time, Delt");
  double version = 0.0;
  in.reals({snapio::one(version)});
}

void READSNP_BLOCKS() {
  const int32_t u = MAPUNIT;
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

  snapio::SnapIn in(u, snapio::READSNP_WORDS);
  if (NSS > 0) {
    for (int32_t s = 1; s <= NSS; ++s) snapio::SUBSYSTEM_BLOCK(in, s);
    snapio::COMPONENT_BLOCKS(in);
  }
  // A file that ends before its last line was cut short, whatever it holds.
  in.heading("! End of Snap-shot");
  CLOSEFILE();
}

}  // namespace kavro
