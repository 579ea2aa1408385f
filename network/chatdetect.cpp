// CHATDETECT: counts the successive reversals of the node voltages or branch
// currents from one step-end solution to the next, and requests a half step
// when one of them chatters.
#include <cmath>

#include "network/netraw.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

void CHATDETECT(int32_t s, int32_t kind) {
  if (kind != 1 && kind != 2) return;
  const bool nodes = kind == 1;
  const int32_t count = nodes ? netraw::nodes(s, "INCALCVI") : netraw::branches(s, "INCALCVI");
  int32_t* counter = nodes ? netraw::col(CHATND2, s) : netraw::col(CHATBR2, s);
  int32_t* unreported = nodes ? netraw::col(CHATND1, s) : netraw::col(CHATBR1, s);
  const double* oldv = nodes ? netraw::col(VNODE, s) : netraw::col(CBR, s);
  const double* newv = nodes ? VSOL.data() : NETRW05.data();
  const double level = CHATTER_LEVEL(s);
  const bool report = LTEST(PLOTON) || LTEST(HOSTCONN);
  bool pending = LTEST(NETIW13(s));
  for (int32_t k = 0; k < count; ++k) {
    int32_t r = counter[k];
    if (pending) {
      r = 0;
    } else {
      const double x0 = oldv[k];
      const double x1 = newv[k];
      const double mid = (x0 + x1) / 2.0;
      const bool big = std::fabs(x1 - mid) > level;
      if (x1 >= mid)
        r = (r < 0 && big) ? 1 - r : 1;
      else
        r = (r >= 0 && big) ? -(r + 1) : -1;
      if (r >= 6 || r <= -6) {
        NETIW13(s) = LTRUE;
        r = 0;
        pending = true;
        if (report && LTEST(unreported[k])) {
          if (nodes)
            WRITE_FMT(OUTUNIT, "(A,I2,A,I4)", {"Voltage chatter:        SS# ", s, " Node# ", k + 1});
          else
            WRITE_FMT(OUTUNIT, "(A,I2,A,I4)", {"Current chatter:        SS# ", s, "   Br# ", k + 1});
          unreported[k] = LFALSE;
        }
      }
    }
    counter[k] = r;
  }
}

}  // namespace kavro
