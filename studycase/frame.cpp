#include "studycase/frame.h"

#include "casefiles/linereader.h"
#include "casefiles/nodemap.h"
#include "casefiles/sections.h"
#include "runctl/studycase.h"
#include "storage/arrays.h"
#include "storage/fixedtext.h"
#include "storage/linestate.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro::station {

namespace {

// The module's subsystem and its branches there: the next SUBS entry, which
// must name one of the case's subsystems (the SUBS: section may leave an
// entry 0, or name more subsystems than the case has).
void take_network(const ModuleSize& m, Share& s) {
  if (m.subsystems == 0) return;
  NSUBS += m.subsystems;
  s.ISS = SUBS(NSUBS);
  CHECKSSN(s.ISS);
  s.IBRCH = NBRCH(s.ISS);
  NBRCH(s.ISS) += m.branches;
}

// Module number, nodes and transformers: the same in all four entries.
void take_common(const ModuleSize& m, Share& s) {
  s.IMOD = MODCNT3;
  MODCNT3 += 1;
  s.INODE = NNODE;
  NNODE += m.nodes;
  s.ITRF = MODCNT2;
  MODCNT2 += m.transformers;
}

void take_channels(const ModuleSize& m, Share& s) {
  s.IPGB = MODCNT1;
  MODCNT1 += m.channels;
}

}  // namespace

void TAKE_TXFR_ROW() {
  NTXFR += 1;
  TXFR(NTXFR, 1) = NSTOL;
  TXFR(NTXFR, 2) = NSTOI;
  TXFR(NTXFR, 3) = NSTOF;
  TXFR(NTXFR, 4) = NSTOC;
}

Share TAKE_DYN_SHARE(const ModuleSize& m) {
  Share s;
  TAKE_TXFR_ROW();
  s.ISTOI = NSTOI;
  NSTOI += m.int_signals;
  take_channels(m, s);
  take_common(m, s);
  s.ISTOF = NSTOF;
  NSTOF += m.real_signals;
  take_network(m, s);
  return s;
}

Share TAKE_OUT_SHARE(const ModuleSize& m) {
  Share s;
  NTXFR += 1;
  s.ISTOF = TXFR(NTXFR, 3);
  take_channels(m, s);
  take_common(m, s);
  take_network(m, s);
  return s;
}

Share TAKE_DYNI_SHARE(const ModuleSize& m) {
  Share s;
  take_common(m, s);
  take_network(m, s);
  return s;
}

Share TAKE_OUTI_SHARE(const ModuleSize& m) { return TAKE_DYNI_SHARE(m); }

void OPEN_MODULE_DATA(std::string_view file, std::string_view section) {
  if (!LTEST(FIRSTSTEP)) return;
  DATAFILE = file;
  OPENFILE();
  CURLINE = section;
  GOTOSECTION();
}

void CLOSE_MODULE_DATA() {
  if (LTEST(FIRSTSTEP)) CLOSEFILE();
}

}  // namespace kavro::station
