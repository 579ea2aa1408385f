// READDATA: reads a case, the map file and through its MAP: lines the page
// data files, by handing each section key that the line reader delivers to
// its reader until ENDCASE:. It stands here, above the line and transformer
// section readers that it calls.
#include <cstddef>
#include <iterator>
#include <string_view>

#include "casefiles/branches.h"
#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "transformers/dsmint.h"
#include "transformers/readdata.h"

namespace kavro {

namespace {

// The starting values of a case; the map file's sections override them.
void start_values() {
  TITLE = "**Untitled**";
  CURLINE = "MAINPAGE:";
  MAPMODE.blank();
  STOSV01 = STARTFILE;
  DATAFILE = STARTFILE;
  DELT = -1.0;
  PRINT_STEP = -1.0;
  FINTIM = -1.0;
  SCREEN_PMIN = -2.0;
  SCREEN_PMAX = 2.0;
  NNODE = 0;
  NSUBS = 0;
  NVAR = 0;
  NODEBASE = 0;
  SUBSBASE = 0;
  CMPID1 = 0;
  CMPID2 = 0;
  NODEMAP.PAGEBASE = 0;
  NODEMAP.PAGENODES = 0;
  NODEMAP.SSDIMREAD = LFALSE;
}

// Branches are added into the subsystem matrices, which the SUBSYSDIM:
// section of the run sizes and clears first.
void read_branches() {
  if (!LTEST(NODEMAP.SSDIMREAD)) {
    WRITE_LIST(OUTUNIT, {"READDATA: BRANCHES: section before the SUBSYSDIM: section"});
    WRITE_LIST(OUTUNIT, {"The subsystem matrices must be sized before branches are read"});
    ABNORMAL_END("READDATA", 1);
  }
  RDBRS(NODEBASE);
}

// Order of the conductance matrix of subsystem s as allocated; 0 without one.
int32_t matrix_order(int32_t s) {
  if (const SsBlock* b = GET_SSBLOCK(s)) return b->GM.extent(1);
  if (GM_ALL.allocated() && s <= GM_ALL.extent(3)) return GM_ALL.extent(1);
  return 0;
}

// Every node that the case gave a subsystem must have its row in that
// subsystem's matrix.
void check_matrix_sizes() {
  for (int32_t s = 1; s <= NSS; ++s) {
    const int32_t order = matrix_order(s);
    if (NBUS(s) <= order) continue;
    WRITE_LIST(OUTUNIT, {"Subsystem # ", s, " has ", NBUS(s), " nodes but its matrix holds ", order});
    WRITE_LIST(OUTUNIT, {"Check the SUBSYSDIM: section of the map file"});
    ABNORMAL_END("READDATA", 2);
  }
}

void read_page() {
  NODELKUP(NODEBASE, SUBSBASE);
  OPENFILE();  // the page file that the MAP: line names
  RDCMNT();
}

void read_subsystem_sizes() {
  READSSDIM();
  int32_t status = 0;
  ALLOC_SSMAT(ND2, SUBSYSDIM, status);
  NODEMAP.SSDIMREAD = LTRUE;
}

// A section key of the case and the reader that takes its section and
// returns with the key that ended it.
struct Section {
  std::string_view key;
  void (*read)();
};

constexpr Section SECTIONS[] = {
    {"MAP:", read_page},
    {"SUBSYSDIM:", read_subsystem_sizes},
    {"SUBS:", SETSUBS},
    {"RADIOLINKS:", SET_RADIO},
    {"VOLTAGES:", [] { RDVOLTS(NODEBASE); }},
    {"BRANCHES:", read_branches},
    {"TRANSFORMERS:", [] { DSMINT(NODEBASE); }},
    {"TLINES:", [] { DSLINT(NODEBASE, SUBSBASE); }},
    // Subsystem node numbers, whatever page came before.
    {"GLOBAL_TLINES:", [] { DSLINT(0, 0); }},
    // Read by the study-case code during the run.
    {"DATADSD:", NEXTKEY},
    {"DATADSO:", NEXTKEY},
    {"IGNORE:", NEXTKEY},
    {"STOL:", RDSTOX},
    {"STOI:", RDSTOX},
    {"STOF:", RDSTOX},
    {"STOC:", RDSTOX},
    {"CX:", RDCXMAPPING},
    {"CXMAP:", RDCXMAPPING},
    {"MPGBS:", RDMPGB},
    {"PGBList:", RDPGBLIST},
    {"ENDPAGE:", ENDPAGE},
    {"ENDCASE:", ENDCASE},
};

// The dispatch takes exactly the case's section keys, which the section
// readers below this folder also know (IS_CASE_KEY).
constexpr bool dispatch_keys_are_case_keys() {
  if (std::size(SECTIONS) != std::size(CASE_SECTION_KEYS)) return false;
  for (std::size_t i = 0; i < std::size(SECTIONS); ++i)
    if (SECTIONS[i].key != CASE_SECTION_KEYS[i]) return false;
  return true;
}
static_assert(dispatch_keys_are_case_keys());

// Hands the section in CURLINE to its reader, which returns with the key
// that ended the section. True once ENDCASE: has been handled.
bool dispatch() {
  const Text72 key = CURLINE;
  for (const Section& s : SECTIONS) {
    if (!(key == s.key)) continue;
    s.read();
    return key == "ENDCASE:";
  }
  SKIP_UNKNOWN();
  return false;
}

}  // namespace

void READDATA() {
  start_values();
  OPENFILE();  // the map file, on the unit just above the base of the input stack
  RDDIM();
  CLEARARRAYS();
  // The node subsystems of the pages describe this case only.
  STOIW01.fill(0);
  RDPARM();
  while (!dispatch()) {
  }
  check_matrix_sizes();
}

}  // namespace kavro
