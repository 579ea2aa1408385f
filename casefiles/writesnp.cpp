// WRITESNP: one snapshot file of the present state, and WRITELINE, its
// separator record.
#include <string>

#include "casefiles/linereader.h"
#include "storage/parameters.h"
#include "casefiles/readdata.h"
#include "casefiles/snapblocks.h"
#include "casefiles/snapshot.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "WRITESNP";
constexpr std::string_view WRITE_FAILED = "Error occurred while writing snap file";

[[noreturn]] void write_failed() {
  WRITE_LIST(OUTUNIT, {WRITE_FAILED});
  ABNORMAL_END(RNAME, 0);
}

}  // namespace

void WRITELINE(int32_t unit) {
  if (UNIT_WRITE(unit, "!" + std::string(55, '=')) == 0) return;
  WRITE_LIST(OUTUNIT, {"Error occurred while writing to UNIT=", unit});
  ABNORMAL_END("WRITELINE", 0);
}

void WRITESNP() {
  OPENSNAP(3);
  const int32_t u = MAPUNIT;
  snapio::SnapOut out(u, RNAME, WRITE_FAILED);

  // The header: the version, the time and the time step with 17 digits.
  int header = UNIT_WRITE(u, "! KAVRO SNAP-SHOT - Version, Time, Delt");
  if (header == 0) header = WRITE_FMT(u, "(3(ES24.16E3,1X))", {VERSION, TIME, DELT});
  if (header == 0) header = WRITE_FMT(u, "('! ',A60)", {TITLE});

  WRITELINE(u);
  WRITEDIM(u);
  WRITEPARM(u);
  WRITESSYSDIM(u);
  WRITESTORS();
  WRITEMAP();
  out.heading("MAP_UPDATE:");
  out.heading(MAPFILE.view());
  if (NSS > 0) {
    for (int32_t s = 1; s <= NSS; ++s) snapio::SUBSYSTEM_BLOCK(out, s);
    snapio::COMPONENT_BLOCKS(out);
  }
  WRITELINE(u);
  out.heading("! End of Snap-shot");

  // A record that could not be written, or one still buffered that cannot
  // be, leaves the file incomplete: that is no snapshot.
  if (header != 0 || out.data_failed() || UNIT_FLUSH(u) != 0) write_failed();

  if (!LTEST(RUNIV08)) TSNAP += RUNRV01;
  CLOSEFILE();
  WRITE_FMT(OUTUNIT, "('Snapshot: Time: ',G15.8,'  File: ',A34)", {TIME, DATAFILE.sub(1, 34)});
}

}  // namespace kavro
