// FINISHUP: the end of a subsystem's step. The present values that the next
// step interpolates or compares become its previous-step values.
#include "network/netraw.h"
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

namespace {
const Text34 RNAME34("FINISHUP");
}  // namespace

void FINISHUP(SOLCTX& ctx) {
  const int32_t s = ctx.ISUB;
  const std::string_view rname = RNAME34.sub(1, 12);
  const int32_t n = netraw::nodes(s, rname);
  const int32_t nb = netraw::branches(s, rname);
  const double* tl = netraw::col(TLINJ, s);
  double* tl0 = netraw::col(NETXW05, s);
  for (int32_t j = 0; j < n; ++j) tl0[j] = tl[j];

  if (nb >= 1) {
    int32_t* changed = NETIW01.data();
    const double* geq = netraw::col(GEQ, s);
    double* geqd = netraw::col(GEQD, s);
    const double* ccbr = netraw::col(CCBR, s);
    double* ccbrd = netraw::col(CCBRD, s);
    for (int32_t i = 0; i < nb; ++i) {
      changed[i] = LFALSE;
      geqd[i] = geq[i];
      ccbrd[i] = ccbr[i];
    }
    // A type-101 source in an extrapolating subsystem keeps the start value
    // of its last solution point.
    const bool extrapolate = LTEST(EXTRAPOLATE(s));
    const int32_t* thisbr = netraw::col(THISBR, s);
    const double* ebr = netraw::col(EBR, s);
    double* ebrd = netraw::col(EBRD, s);
    for (int32_t i = 0; i < nb; ++i)
      if (!(extrapolate && netraw::type101(thisbr[i]))) ebrd[i] = ebr[i];
    LASTTHISBR = thisbr[nb - 1];
  }

  const int32_t nn = netraw::nortons(s, rname);
  for (int32_t k = 1; k <= nn; ++k) {
    const int32_t b = NORTBUS(k, s);
    NETXW07(b, s) = GINJ(b, s);
    NETXW06(b, s) = CURINJ(b, s);
  }

  if (NTRFSS(s) >= 1) {
    netraw::transformers(s, rname, [](int32_t e) {
      for (int32_t j = 1; j <= NWIND(e); ++j) {
        NETRW02(j, e) = WNDVOLT(j, e) + WNDICORE(j, e);
        WNDHISTOLD(j, e) = WNDHIST(j, e);
      }
    });
  }
}

}  // namespace kavro
