// Release of the engine arrays. Every release skips an array that is not
// allocated, so each routine is safe before any allocation, after a failed
// one and when called twice.
#pragma once

#include <string_view>

namespace kavro {

// Releases every array of ALLOC_ALL, group by group (FREE_COMPS, the
// factorisation structure, FREE_BRCH1, the chatter states, FREE_BRCH2, VSOL
// and NETRW05, FREE_WDGS, FREE_PERSS, FREE_MAPSTO, FREE_STORX, FREE_BRCH3, TX
// and TXRX, the run-time constants). Working dimensions and counts stay.
void FREE_ALL();
// Releases the run-time monitor tables; the counts RUNIV01..RUNIV05 and
// ND50, ND65..ND68 stay.
void FREE_MONTAB();

// Releases all storage, in this order: FREE_ALL, FREE_MONTAB and the
// subsystem matrices (FREE_SSMAT). The end of the program and a stand-alone
// abnormal end both release this way.
void FREE_STORAGE();

// Called after each of the three releases of FREE_STORAGE with the name of
// the release just made, when set; it lets a test watch their order. Null
// at program start.
struct FreeStorageState {
  void (*TRACE)(std::string_view release) = nullptr;
};
extern FreeStorageState FREESTORAGE;

// The release routines of the allocation groups.
void FREE_COMPS();  // also PGB in whatever length ALLOC_PGB left it
void FREE_BRCH1();
void FREE_BRCH2();
void FREE_WDGS();
void FREE_PERSS();
void FREE_MAPSTO();
void FREE_STORX();
void FREE_BRCH3();

// Out-of-memory report: three console lines naming what was being allocated,
// then the releases of FREE_ALL; returns to its caller.
void ndalloc(std::string_view name);
// Placeholder of an older storage check; says so on the console.
void CHK_NEXC();

}  // namespace kavro
