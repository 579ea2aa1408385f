// PVSRC1 and PVSRC3: AC sources that the network solution can evaluate at
// instants inside the step.
#include <span>

#include "devices/acsources.h"
#include "network/brvalues.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fixedtext.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

// Each call claims the source's storage in call order, writes the header on the first step only,
// and refreshes amplitude, frequency and phase every step. It then leaves the header's position in
// LASTTHISBR and calls ACSRC_VALUE. The three-phase form is three such calls, so their order must
// stay the same from step to step.
void PVSRC1(int32_t ss, int32_t br, double tr, int32_t ac, double a, double w, double phi) {
  const int32_t h = NSTORI, l = NSTORL, q = NSTORF;
  const std::span<int32_t> head = TAKE_STORI(6);
  int32_t& flag = TAKE_STORL();
  const std::span<double> f = TAKE_STORF(8);
  if (LTEST(FIRSTSTEP)) {
    CHK_BRANCH("1PVSRC", br, ss);
    THISBR(br, ss) = h;
    head[0] = LTEST(ac) ? 101 : 0;
    head[1] = l;
    head[2] = q;
    head[3] = NSTORC;
    head[4] = ss;
    head[5] = br;
    f[1] = tr;
    // A rise no longer than one step stores a rate of 0; tr = 0.05 stores 20.
    f[2] = tr <= DELT ? 0.0 : 1.0 / tr;
    f[6] = 0.0;
    flag = LVAL(LTEST(ac));
  }
  f[3] = a;
  f[4] = w;
  f[5] = phi;
  LASTTHISBR = h;
  ACSRC_VALUE();
}

void PVSRC3(int32_t ss, int32_t ba, int32_t bb, int32_t bc, double tr, int32_t ac, double a,
            double w, double phi) {
  constexpr double THIRD = 6.283185307179586 / 3.0;
  if (LTEST(FIRSTSTEP))
    for (int32_t b : {ba, bb, bc}) CHK_BRANCH("3PVSRC", b, ss);
  PVSRC1(ss, ba, tr, ac, a, w, phi);
  PVSRC1(ss, bb, tr, ac, a, w, phi - THIRD);
  PVSRC1(ss, bc, tr, ac, a, w, phi + THIRD);
}

}  // namespace kavro
