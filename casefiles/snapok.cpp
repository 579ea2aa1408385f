// SNAP_OK: the check of a snapshot before a start from it, which also takes
// its time and time step; MAPNAME_WARN: a map file named like a page file.
#include <cmath>
#include <string>

#include "casefiles/linereader.h"
#include "storage/parameters.h"
#include "casefiles/snapshot.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/outmsg.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "SNAP_OK";

[[noreturn]] void refused(std::string_view text) {
  WRITE_LIST(OUTUNIT, {text});
  CLOSEFILE();
  ABNORMAL_END(RNAME, 1);
}

}  // namespace

void SNAP_OK(int32_t& ok, double& time) {
  OPENSNAP(1);
  const int32_t u = MAPUNIT;
  RDCMNT();

  // The first word of the header line tells an engine of another version.
  std::string header;
  if (UNIT_READ(u, header) != IO_OK) refused("KAVRO: Unexpected End_Of_File");
  UNIT_BACK(u);
  const Text72 word = GET_KEY(Text72(header));
  if (word.at(1) != '4') {
    WRITE_LIST(OUTUNIT, {"ERROR: KAVRO: Incompatible snap-shot file"});
    if (word == "******") WRITE_LIST(OUTUNIT, {"Seems like a MERIX V2 snap-shot file"});
    if (word.at(1) == '3') WRITE_LIST(OUTUNIT, {"Seems like a MERIX V3 snap-shot file"});
    ABNORMAL_END(RNAME, 1);
  }

  double version = 0.0;
  const int status = READ_LIST(u, {version, TIME, DELT});
  if (status == IO_END) refused("KAVRO: Unexpected End_Of_File");
  if (status != IO_OK) refused("KAVRO: Error while reading snap file:");
  time = TIME;
  if (!(std::fabs(version - VERSION) <= 1.0E-6)) {
    CLOSEFILE();
    OUTMSG(107, 0, 0, 0, 0.0, 0.0, STARTFILE.sub(1, 10));
    ABNORMAL_END(RNAME, 1);
  }
  ok = LTRUE;
  // A snapshot time given for this run counts from the snapshot's time.
  if (LTEST(SNAPON)) TSNAP += TIME;
  CLOSEFILE();
}

void MAPNAME_WARN() {
  for (int i = 1; i <= 31; ++i) {
    const std::string_view ext = STARTFILE.sub(i, i + 3);
    if (ext != ".dat" && ext != ".dta") continue;
    const std::string entered(STARTFILE.sub(1, i + 3));
    STARTFILE.at(i + 1) = 'm';
    STARTFILE.at(i + 2) = 'a';
    STARTFILE.at(i + 3) = 'p';
    WRITE_LIST(OUTUNIT, {"Warning: ", entered, " has been interpreted as"});
    WRITE_LIST(OUTUNIT, {"     >>> ", STARTFILE.sub(1, i + 3), " <<<"});
    return;
  }
}

}  // namespace kavro
