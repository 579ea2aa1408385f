// The node map: the MAP: record reader NODELKUP and the lookups that turn a
// page node into its subsystem node and subsystem.
#include "casefiles/nodemap.h"

#include <algorithm>
#include <array>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/storage.h"

namespace kavro {

NodeMapState NODEMAP;

namespace {

void reset_nodemap() { NODEMAP = NodeMapState{}; }

[[noreturn]] void map_error(const FmtArgs& line) {
  WRITE_LIST(OUTUNIT, line);
  ABNORMAL_END("NODELKUP", 2);
}

void map_read_failed(int status, std::string_view error_text) {
  if (status == IO_END) map_error({"Unexpected End_Of_File"});
  if (status != IO_OK) map_error({error_text});
}

// The records of a MAP: line are data lines; a key line (another MAP: line
// among them) means that the records are missing.
void expect_map_record() {
  if (!RDCMNT_DATA()) map_error({"Unexpected end of node mapping"});
}

// Record 2 of a "NEW" page: the subsystem of each of its n nodes.
void read_node_subsystems(int32_t n, int32_t sbase) {
  expect_map_record();
  int32_t a = 0;
  int32_t m = 0;
  std::vector<int32_t> subsystem(static_cast<std::size_t>(n), 0);
  map_read_failed(READ_LIST(MAPUNIT, {a, m, std::span<int32_t>(subsystem)}),
                  "Error reading Subsystem information in map file");
  if (m < 0 || m > NSS) map_error({"Out of range # of subsystems in map file", m});
  for (const int32_t e : subsystem)
    if (e < 0 || e > NSS) map_error({"Out of range subsystem # in map file", e});
  std::vector<int32_t> sorted = subsystem;
  std::sort(sorted.begin(), sorted.end());
  const auto distinct = std::unique(sorted.begin(), sorted.end()) - sorted.begin();
  if (distinct != m) map_error({"Incorrect subsystem count in map file", m});
  // The page's entries of SUBS follow those of the pages before it; the
  // case code and the line reader find them there.
  const int32_t entries = a != 0 ? a : m;
  if (entries < 0 || entries > ND7 - sbase)
    map_error({"Out of range # of subsystem entries in map file", entries});
  for (int32_t k = 1; k <= n; ++k) STOIW01(k) = subsystem[static_cast<std::size_t>(k - 1)];
  NSUBS = sbase + entries;
}

// Ends the run under `routine`: page node k lies beyond the `nodes` nodes of
// its page.
[[noreturn]] void beyond_page(int32_t k, int32_t nodes, std::string_view routine) {
  WRITE_LIST(OUTUNIT, {"Page node ", k, " is beyond the ", nodes, " nodes of its page in section ",
                       CURLINE.trimmed()});
  ABNORMAL_END(routine, 1);
}

// NODE(base + k) for page node k >= 0 of the page at base > 0; a node beyond
// its page ends the run under `routine`.
int32_t page_entry(int32_t base, int32_t k, std::string_view routine) {
  // Only the latest page's node count is known; an earlier page ends at
  // the entries in use at the latest.
  const int32_t nodes = base == NODEMAP.PAGEBASE ? NODEMAP.PAGENODES : NNODE - base;
  if (k > nodes) beyond_page(k, nodes, routine);
  return NODE(base + k);
}

void negative_node(int32_t k) {
  if (k >= 0) return;
  WRITE_LIST(OUTUNIT, {"Negative node number encountered"});
  ABNORMAL_END("NODENUM", 1);
}

}  // namespace

KAVRO_RESET_HOOK(reset_nodemap);

void NODELKUP(int32_t& base, int32_t& sbase) {
  base = NNODE + 2;
  if (base > NODE.extent(1))
    map_error({"Node map is full: no room for another MAP: record in NNODES =", NODE.extent(1)});
  NODE(base) = 0;
  sbase = NSUBS;

  expect_map_record();
  // Record 1: the page subsystem s, the number of page nodes n and the
  // subsystem node numbers of page nodes 1 to n.
  std::array<int32_t, 2> head{0, 0};
  std::vector<int32_t> nodes;
  const int32_t room = NODE.extent(1) - base;
  map_read_failed(READ_COUNTED(MAPUNIT, head, nodes, room), "Error reading map file");
  const int32_t s = head[0];
  const int32_t n = head[1];
  MAPMODE = s == 0 && n > 0 ? "NEW" : "OLD";
  if (s < 0 || s > NSS) map_error({"Out of range subsystem #", s});
  if (n < 0) map_error({"Negative number of nodes: ", n});
  if (n > room)
    map_error({"MAP: record has more page nodes than NNODES leaves room for:", n, ">", room});
  if (CHECK_RANGE(nodes, 0, ND1, "Invalid node number: ") > 0)
    map_error({"Errors occurred in PAGES section of map file"});

  NODE(base - 1) = s;
  STORE_COUNTED(NODE, base, nodes);
  NNODE = base + n;
  NODEMAP.PAGEBASE = base;
  NODEMAP.PAGENODES = n;
  if (MAPMODE == "NEW") read_node_subsystems(n, sbase);
}

void KAVRO_NODE(int32_t base, int32_t k, int32_t& g) {
  negative_node(k);
  g = base != 0 ? page_entry(base, k, "KAVRO_NODE") : k;
  if (g > ND1) {
    WRITE_LIST(OUTUNIT, {"Branch node ", k, "=>", g, "is > ", ND1});
    ABNORMAL_END("KAVRO_NODE", 1);
  }
  if (base < 1 || k < 1) return;
  const int32_t e = SSNUM(base, k);
  NBUS(e) = std::max(NBUS(e), g);
}

int32_t NODENUM(int32_t base, int32_t k) {
  negative_node(k);
  return base == 0 ? k : page_entry(base, k, "NODENUM");
}

int32_t SSNUM(int32_t base, int32_t k) {
  if (STOSV01.is_blank()) {
    NSS = 1;
    return 1;
  }
  int32_t e = 0;
  if (MAPMODE == "OLD" && base >= 2) {
    e = NODE(base - 1);
  } else if (MAPMODE == "NEW" && base >= 2) {
    // STOIW01 holds the nodes of the latest page only.
    if (k < 1 || k > NODEMAP.PAGENODES) beyond_page(k, NODEMAP.PAGENODES, "SSNUM");
    e = STOIW01(k);
  } else {
    // No MAP: record gives the page's subsystem: a case of one subsystem
    // has no choice.
    if (NSS == 1) return 1;
    WRITE_LIST(OUTUNIT, {"No MAP: record gives the subsystem of node ", k, " in section ",
                         CURLINE.trimmed()});
    WRITE_LIST(OUTUNIT, {"The case has ", NSS, " subsystems"});
    ABNORMAL_END("SSNUM", 1);
  }
  CHECKSSN(e);
  return e;
}

void CHECKSSN(int32_t s) {
  if (s > NSS) {
    WRITE_LIST(OUTUNIT, {"Subsystem # ", s, " is > max. subsystems to be used"});
    WRITE_LIST(OUTUNIT, {"Check for missmatches in mapfile and datafiles"});
    ABNORMAL_END("CHECKSSN", 1);
  }
  if (s == 0) {
    WRITE_LIST(OUTUNIT, {"Zero subsystem # encountered"});
    WRITE_LIST(OUTUNIT, {"Check for missmatch between map file and datafile"});
    ABNORMAL_END("CHECKSSN", 1);
  }
  if (s < 0) {
    WRITE_LIST(OUTUNIT, {"Negative subsystem # encountered"});
    ABNORMAL_END("CHECKSSN", 1);
  }
}

}  // namespace kavro
