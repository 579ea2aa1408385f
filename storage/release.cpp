// Release of the engine arrays, group by group.
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// Walks the whole engine array list and releases the arrays tagged with the given group; the clear
// rule plays no part here. FREE_ALL therefore walks the list once per group.
void free_group(AllocGroup group) {
  FOR_EACH_ENGINE_ARRAY([group](auto& array, AllocGroup g, ClearRule) {
    if (g == group) array.release();
  });
}

}  // namespace

void FREE_COMPS() { free_group(AllocGroup::COMPS); }
void FREE_BRCH1() { free_group(AllocGroup::BRCH1); }
void FREE_BRCH2() { free_group(AllocGroup::BRCH2); }
void FREE_WDGS() { free_group(AllocGroup::WDGS); }
void FREE_PERSS() { free_group(AllocGroup::PERSS); }
void FREE_MAPSTO() { free_group(AllocGroup::MAPSTO); }
void FREE_STORX() { free_group(AllocGroup::STORX); }
void FREE_BRCH3() { free_group(AllocGroup::BRCH3); }

void FREE_ALL() {
  FREE_COMPS();
  free_group(AllocGroup::NETMAT);
  FREE_BRCH1();
  free_group(AllocGroup::CHAT);
  FREE_BRCH2();
  free_group(AllocGroup::VSOL);
  FREE_WDGS();
  FREE_PERSS();
  FREE_MAPSTO();
  FREE_STORX();
  FREE_BRCH3();
  free_group(AllocGroup::TXRX);
  free_group(AllocGroup::RTC);
  // Cleared only here, after the last group; a single-group routine such as FREE_COMPS leaves the
  // flag as it was.
  STOARR.ALLOCATED = LFALSE;
}

void ndalloc(std::string_view name) {
  WRITE_LIST(OUTUNIT, {"ERROR(ndalloc): Ran out of memory while ", "allocating common block /",
                       name, "/"});
  WRITE_LIST(OUTUNIT, {"Quit some applications or increase swap space"});
  WRITE_LIST(OUTUNIT, {std::string(45, '*')});
  // Neither FREE_MONTAB nor FREE_SSMAT is called on this path, unlike in a full FREE_STORAGE.
  FREE_ALL();
}

void CHK_NEXC() { WRITE_LIST(OUTUNIT, {"WARNING: CHK_NEXC is not implemented"}); }

}  // namespace kavro
