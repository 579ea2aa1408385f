// SCTEST: a loop of ideal branches that holds a voltage source would short
// circuit the source; the run ends. The test strips from the list of ideal
// branches every branch with an end that no other branch reaches, until
// only branches that lie in loops are left.
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "SCTEST";

// Whether node x is a node of an entry of the list 1..len other than k.
bool shared(int32_t len, int32_t k, int32_t x) {
  for (int32_t j = 1; j <= len; ++j)
    if (j != k && (NETIW02(j, 1) == x || NETIW02(j, 2) == x)) return true;
  return false;
}

// Entry len moved to the front of the list, its two nodes exchanged.
void to_front(int32_t len) {
  const int32_t p = NETIW02(len, 1), q = NETIW02(len, 2);
  const int32_t src = NETXW01(len);
  for (int32_t j = len; j > 1; --j) {
    NETIW02(j, 1) = NETIW02(j - 1, 1);
    NETIW02(j, 2) = NETIW02(j - 1, 2);
    NETXW01(j) = NETXW01(j - 1);
  }
  NETIW02(1, 1) = q;
  NETIW02(1, 2) = p;
  NETXW01(1) = src;
}

}  // namespace

void SCTEST(int32_t s) {
  const int32_t nb = netraw::branches(s, RNAME);
  int32_t len = 0;
  for (int32_t b = 1; b <= nb; ++b) {
    if (!LTEST(IDEALBR(b, s))) continue;
    if (++len > ND15) {
      WRITE_LIST(OUTUNIT, {"Temporary dimension exceeded"});
      ABNORMAL_END(RNAME, 0);
    }
    NETIW02(len, 1) = IEF(b, s);
    NETIW02(len, 2) = IET(b, s);
    NETXW01(len) = SOURCE(b, s);
  }
  // Strip the branches that cannot lie in a loop; the rest each lie in one
  // once all have been moved to the front without a removal.
  int32_t moved = 0;
  while (len > 1 && moved < len) {
    if (!shared(len, len, NETIW02(len, 1)) || !shared(len, len, NETIW02(len, 2))) {
      --len;
      moved = 0;
    } else {
      to_front(len);
      ++moved;
    }
  }
  if (len <= 1) return;
  for (int32_t k = 1; k <= len; ++k) {
    if (!LTEST(NETXW01(k))) continue;
    const int32_t p = NETIW02(k, 1), q = NETIW02(k, 2);
    WRITE_LIST(OUTUNIT, {"Short circuited voltage source"});
    WRITE_LIST(OUTUNIT, {"between nodes: ", p == q ? 0 : p, " &", q, " in ss ", s});
    ABNORMAL_END(RNAME, 0);
  }
}

}  // namespace kavro
