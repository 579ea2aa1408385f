// Raw access for the per-step loops of the network solution: a subsystem's
// column of a (row, subsystem) array as a pointer, and the counts and node
// numbers those loops index with, checked once so that the loops can run
// over plain pointers. Internal to network/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "storage/storage.h"

namespace kavro::netraw {

// p[i - 1] is element (i, s) of a; the array's own check ends the run when s
// lies outside it.
template <class T>
[[gnu::noinline, gnu::cold]] T* col_checked(FArray<T, 2>& a, int32_t s) {
  return &a(1, s);
}
template <class T>
inline T* col(FArray<T, 2>& a, int32_t s) {
  if (!a.contains(1, s)) [[unlikely]]
    return col_checked(a, s);
  return a.data() + static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(a.extent(1));
}

// A count of subsystem s outside 0..limit ends the run under the routine's
// name.
[[noreturn]] void bad_count(int32_t s, int32_t count, int32_t limit, std::string_view what,
                            std::string_view dimension, std::string_view routine);

// NBUS(s), checked against the node arrays (ND1); NBRANCH(s), checked
// against the branch tables (ND15). A count outside them ends the run under
// the routine's name.
inline int32_t nodes(int32_t s, std::string_view routine) {
  const int32_t c = NBUS(s);
  if (c < 0 || c > ND1) bad_count(s, c, ND1, " nodes;", "NODES", routine);
  return c;
}
inline int32_t branches(int32_t s, std::string_view routine) {
  const int32_t c = NBRANCH(s);
  if (c < 0 || c > ND15) bad_count(s, c, ND15, " branches;", "BRANCHES", routine);
  return c;
}
// NNORTON(s), checked against NORTBUS (ND1).
inline int32_t nortons(int32_t s, std::string_view routine) {
  const int32_t c = NNORTON(s);
  if (c < 0 || c > ND1) bad_count(s, c, ND1, " Norton buses;", "NODES", routine);
  return c;
}

// The two ends of branch br (p[br - 1] of the from- and to-node columns); an
// end outside 0..n ends the run under the routine's name.
struct Ends {
  int32_t f;
  int32_t t;
};
[[noreturn]] void bad_node(int32_t s, int32_t br, int32_t node, std::string_view routine);
inline Ends ends(int32_t s, int32_t br, const int32_t* ief, const int32_t* iet, int32_t n,
                 std::string_view routine) {
  const Ends e{ief[br - 1], iet[br - 1]};
  if (static_cast<uint32_t>(e.f) > static_cast<uint32_t>(n)) bad_node(s, br, e.f, routine);
  if (static_cast<uint32_t>(e.t) > static_cast<uint32_t>(n)) bad_node(s, br, e.t, routine);
  return e;
}

// The value of node k in v (v[k - 1]), 0 for ground (k = 0), without a
// branch on k: the mix of branches to ground and between nodes follows no
// pattern a predictor keeps. Ground reads v[0], which every allocated array
// holds.
inline double node_value(const double* v, int32_t k) {
  const double x = v[k - (k != 0)];
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= 0u - static_cast<uint64_t>(k != 0);
  double r;
  std::memcpy(&r, &bits, sizeof r);
  return r;
}

// The row lists of subsystem s's factors: row r's lower entries lie at
// positions lo1[r - 1] to lo2[r - 1] of lcol (and of SPLOWER), its upper
// entries at up1[r - 1] to up2[r - 1] of ucol (and of SPUPPER); positions
// count from 1.
struct RowLists {
  int32_t* lo1;
  int32_t* lo2;
  int32_t* lcol;
  int32_t* up1;
  int32_t* up2;
  int32_t* ucol;
};
RowLists row_lists(int32_t s);

// A Norton bus outside 1..n ends the run under the routine's name.
[[noreturn]] void bad_bus(int32_t s, int32_t bus, std::string_view routine);
inline void check_bus(int32_t s, int32_t bus, int32_t n, std::string_view routine) {
  if (static_cast<uint32_t>(bus - 1) >= static_cast<uint32_t>(n)) bad_bus(s, bus, routine);
}

// Each transformer t of subsystem s (|TRFSS(t)| = s, negated or not) in
// turn; one more of them than NTRFSS(s) ends the run under the routine's
// name.
[[noreturn]] void misaligned_transformers(std::string_view routine);
template <class F>
void transformers(int32_t s, std::string_view routine, F&& each) {
  int32_t m = 0;
  for (int32_t t = 1; t <= NTRF; ++t) {
    if (std::abs(TRFSS(t)) != s) continue;
    if (++m > NTRFSS(s)) misaligned_transformers(routine);
    each(t);
  }
}

// The branch whose device header lies at STORI position h belongs to a
// single-phase AC source that can be evaluated at any instant.
inline bool type101(int32_t h) { return h >= 1 && STORI(h) == 101; }

}  // namespace kavro::netraw
