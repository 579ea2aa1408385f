// The chatter detection's rule for one quantity and its pass over the
// quantities of a kind (the node voltages or the branch currents of a
// subsystem), shared by CHATDETECT and INCALCVI, which takes the quantities
// to their new values in the same pass. Internal to network/.
#pragma once

#include <cmath>
#include <cstdint>

namespace kavro::chatrules {

// The count of alternating changes of a quantity after its move from x0 to
// x1, from its count r before: positive after a rise (or no change),
// negative after a fall; a reversal that takes it more than `level` from the
// mean of the two values lengthens the run, any other move starts a new one.
// Written as selections without an early return, so that a pass over many
// quantities can take several at a time.
inline int32_t next(int32_t r, double x0, double x1, double level) {
  const double mid = (x0 + x1) / 2.0;
  const bool big = std::fabs(x1 - mid) > level;
  const int32_t rise = (r < 0 && big) ? 1 - r : 1;
  const int32_t fall = (r >= 0 && big) ? -(r + 1) : -1;
  return x1 >= mid ? rise : fall;
}

// A run of six alternations chatters.
inline bool chatters(int32_t r) { return r >= 6 || r <= -6; }

// The state of one pass over a kind.
struct Walk {
  int32_t* counter;      // the counts, element k at counter[k]
  double level;          // CHATTER_LEVEL
  bool pending;          // a half step requested already: every count becomes 0
  int32_t tripped = -1;  // the element whose run tripped the detection, -1 none
};

// The pass over elements 0 to n - 1, from x0[k] to x1[k]; move(k) then takes
// element k to its new value (and may overwrite x0[k]). The first element
// that chatters trips the detection: its count and every later one become
// 0, as while a half step is pending. The counts are made for every element
// first, and those from the trip on set to 0 after; the rule itself has no
// effect but the count.
template <class Move>
inline void pass(Walk& w, int32_t n, const double* x0, const double* x1, Move move) {
  int32_t* counter = w.counter;
  if (w.pending) {
    for (int32_t k = 0; k < n; ++k) {
      counter[k] = 0;
      move(k);
    }
    return;
  }
  const double level = w.level;
  bool any = false;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t r = next(counter[k], x0[k], x1[k], level);
    counter[k] = r;
    any |= chatters(r);
    move(k);
  }
  if (!any) return;
  int32_t k = 0;
  while (!chatters(counter[k])) ++k;
  w.tripped = k;
  w.pending = true;
  for (; k < n; ++k) counter[k] = 0;
}

// The pass of subsystem s over its node voltages (nodes) or branch
// currents: the counts, CHATTER_LEVEL(s) and the pending request NETIW13(s).
Walk start(int32_t s, bool nodes);
// Its end: a trip requests the half step (NETIW13(s)) and is written, with
// the console plot or the host, once per element and run.
void finish(int32_t s, bool nodes, const Walk& w);

}  // namespace kavro::chatrules
