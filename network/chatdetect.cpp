// CHATDETECT: counts the successive reversals of the node voltages or branch
// currents from one step-end solution to the next, and requests a half step
// when one of them chatters.
#include "network/chatrules.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace chatrules {

Walk start(int32_t s, bool nodes) {
  int32_t* counter = nodes ? netraw::col(CHATND2, s) : netraw::col(CHATBR2, s);
  return Walk{counter, CHATTER_LEVEL(s), LTEST(NETIW13(s))};
}

void finish(int32_t s, bool nodes, const Walk& w) {
  if (w.tripped < 0) return;
  NETIW13(s) = LTRUE;
  int32_t* unreported = nodes ? netraw::col(CHATND1, s) : netraw::col(CHATBR1, s);
  const int32_t k = w.tripped;
  if ((LTEST(PLOTON) || LTEST(HOSTCONN)) && LTEST(unreported[k])) {
    if (nodes)
      WRITE_FMT(OUTUNIT, "(A,I2,A,I4)", {"Voltage chatter:        SS# ", s, " Node# ", k + 1});
    else
      WRITE_FMT(OUTUNIT, "(A,I2,A,I4)", {"Current chatter:        SS# ", s, "   Br# ", k + 1});
    unreported[k] = LFALSE;
  }
}

}  // namespace chatrules

void CHATDETECT(int32_t s, int32_t kind) {
  if (kind != 1 && kind != 2) return;
  const bool nodes = kind == 1;
  const int32_t count = nodes ? netraw::nodes(s, "INCALCVI") : netraw::branches(s, "INCALCVI");
  const double* oldv = nodes ? netraw::col(VNODE, s) : netraw::col(CBR, s);
  const double* newv = nodes ? VSOL.data() : NETRW05.data();
  chatrules::Walk w = chatrules::start(s, nodes);
  chatrules::pass(w, count, oldv, newv, [](int32_t) {});
  chatrules::finish(s, nodes, w);
}

}  // namespace kavro
