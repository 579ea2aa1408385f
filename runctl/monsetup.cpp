// The monitor tables from the host's start-up messages 17, 18 and 20. A
// message 17 whose tables would pass the bound on their size is refused
// whole. Every bus, point and entry is checked against the allocated tables
// before it is stored; one that does not fit is read and dropped.
#include <algorithm>
#include <string>
#include <vector>

#include "runctl/hostfields.h"
#include "runctl/runctl.h"
#include "runctl/startupcodes.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// Node positions of a monitored bus that the tables keep.
constexpr int32_t BUS_NODES = 3;

// The entries of one node of a monitored point: branch numbers, and pairs
// (transformer, winding) and (line, conductor).
struct NodeEntries {
  std::vector<int32_t> branches;
  std::vector<int32_t> windings;  // two integers per pair
  std::vector<int32_t> lines;     // two integers per pair
};

// Reads a count (into n) and that many items of `per` integers each into
// `out`; the items must fit the rest of the message. A count of 0 or below
// reads none.
bool read_counted(HostFields& f, int32_t per, std::vector<int32_t>& out, int32_t& n) {
  n = 0;
  if (!f.Int(n)) return false;
  if (n <= 0) return true;
  const int64_t items = int64_t{n} * per;
  if (!f.Holds(items * HOST_INT_BYTES)) return false;
  out.resize(static_cast<std::size_t>(items));
  for (int32_t& v : out) f.Int(v);
  return f.Complete();
}

bool read_counted(HostFields& f, int32_t per, std::vector<int32_t>& out) {
  int32_t n = 0;
  return read_counted(f, per, out, n);
}

// Number of node positions that a point on bus b has: the bus's own count
// when the bus lies in the table, else 3.
int32_t point_nodes(int32_t b) {
  return MONLIST6.contains(b, 2) ? MONLIST6(b, 2) : BUS_NODES;
}

// The pairs of node position f of point p into the table, as far as it
// holds them.
void store_pairs(FArray<int32_t, 4>& table, int32_t p, int32_t f,
                 const std::vector<int32_t>& pairs) {
  for (std::size_t i = 0; i < pairs.size() / 2; ++i) {
    const int32_t k = static_cast<int32_t>(i) + 1;
    if (!table.contains(p, f, k, 2)) break;
    table(p, f, k, 1) = pairs[2 * i];
    table(p, f, k, 2) = pairs[2 * i + 1];
  }
}

void store_point(int32_t p, int32_t b, const std::vector<NodeEntries>& nodes) {
  if (!MONLIST4.contains(p)) return;
  MONLIST4(p) = b;
  const int32_t kept = std::min<int32_t>(static_cast<int32_t>(nodes.size()), BUS_NODES);
  for (int32_t f = 1; f <= kept; ++f) {
    const NodeEntries& e = nodes[static_cast<std::size_t>(f - 1)];
    for (std::size_t i = 0; i < e.branches.size(); ++i) {
      const int32_t k = static_cast<int32_t>(i) + 1;
      if (MONLIST3.contains(p, f, k)) MONLIST3(p, f, k) = e.branches[i];
    }
    store_pairs(MONLIST2, p, f, e.windings);
    store_pairs(MONLIST1, p, f, e.lines);
  }
}

// The counts of message 17 against the bound on the tables: each count, and
// the point count times each per-node count (a count below 1 sizes its table
// as 1). False, with one console line naming the first count above the
// bound, when the tables would be larger than the bound allows.
bool within_bound(const int32_t (&c)[5]) {
  static constexpr const char* COUNTS[5] = {"monitored buses", "monitored points",
                                            "branches per node", "winding pairs per node",
                                            "line-end pairs per node"};
  static constexpr const char* ENTRIES[5] = {"", "", "branch entries", "winding-pair entries",
                                             "line-end entries"};
  const auto refuse = [](int64_t n, const std::string& what) {
    WRITE_LIST(CONSOLE_UNIT, {"Message # " + std::to_string(SU_MONTAB) + " from the host asks for " +
                              std::to_string(n) + " " + what + ", above the bound of " +
                              std::to_string(MONTAB_MAX_ENTRIES) + ": ignored"});
    return false;
  };
  for (int k = 0; k < 5; ++k)
    if (c[k] > MONTAB_MAX_ENTRIES) return refuse(c[k], COUNTS[k]);
  const auto extent = [](int32_t n) { return int64_t{std::max(n, int32_t{1})}; };
  for (int k = 2; k < 5; ++k) {
    const int64_t entries = extent(c[1]) * extent(c[k]);
    if (entries > MONTAB_MAX_ENTRIES)
      return refuse(entries, std::string(ENTRIES[k]) + " (monitored points times " + COUNTS[k] + ")");
  }
  return true;
}

}  // namespace

void MONSETUP() {
  HostFields f;
  int32_t c[5] = {};
  for (int32_t& v : c) f.Int(v);
  if (!f.Complete()) return HOST_INCOMPLETE(SU_MONTAB);
  // Refused whole: no tables, as if the message had not come.
  if (!within_bound(c)) return;
  ALLOC_MONTAB(c[0], c[1], c[2], c[3], c[4]);
  MONARR.each([](auto& table, AllocGroup, ClearRule) { table.fill(0); });
}

void MONBUS() {
  // The bus takes its number whatever the message holds, so that the buses
  // after it keep the numbers the host gave them.
  const int32_t m = ++MONBUSCOUNT;
  HostFields f;
  int32_t s = 0;
  int32_t n = 0;
  std::vector<int32_t> nodes;
  f.Int(s);
  if (!read_counted(f, 1, nodes, n)) return HOST_INCOMPLETE(SU_MONBUS);
  // The i-th number goes to place i mod 3 (3 for a multiple of 3), so that of
  // more than three numbers the last three stay, each in its own place.
  int32_t* ring = HOSTCMD.MONRING;
  for (std::size_t i = 0; i < nodes.size(); ++i) ring[i % BUS_NODES] = nodes[i];
  if (!MONLIST6.contains(m, 2)) return;  // beyond the table, or no table
  MONLIST6(m, 1) = s;
  MONLIST6(m, 2) = n;
  for (int32_t j = 1; j <= BUS_NODES; ++j) MONLIST5(m, j) = ring[j - 1];
}

void MONPOINT() {
  // The point takes its number whatever the message holds (see MONBUS).
  const int32_t p = MONPTCOUNT++;
  HostFields f;
  int32_t b = 0;
  if (!f.Int(b)) return HOST_INCOMPLETE(SU_MONPOINT);
  const int32_t n = point_nodes(b);
  // Every node position takes at least its three counts: a count of positions
  // that the message cannot hold is an incomplete message, not a long loop.
  if (n > 0 && !f.Holds(int64_t{n} * 3 * HOST_INT_BYTES)) return HOST_INCOMPLETE(SU_MONPOINT);
  std::vector<NodeEntries> nodes(static_cast<std::size_t>(std::max(n, 0)));
  for (NodeEntries& e : nodes) {
    if (!read_counted(f, 1, e.branches) || !read_counted(f, 2, e.windings) ||
        !read_counted(f, 2, e.lines))
      return HOST_INCOMPLETE(SU_MONPOINT);
  }
  store_point(p, b, nodes);
}

}  // namespace kavro
