// Branch values: the branch current and history correction for the models,
// and the history current and source voltage of a branch at the present
// solution point.
#include "network/brrules.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

double GETCBR(int32_t s, int32_t b) { return CBR(b, s); }

void CORR_BRHIST(int32_t s, int32_t b) { CCBR(b, s) = CCBR(b, s) - GEQ(b, s) * BRVOLT(s, b); }

double BRHISTORY(int32_t br, int32_t s, bool atinstant, bool interp, bool atstepstart,
                 double fraction) {
  return brrules::history(atstepstart, LTEST(NETIW01(br)), LTEST(DEFRDBR(br, s)), atinstant,
                          interp, CCBR(br, s), CCBRD(br, s), fraction);
}

double BRSOURCE(int32_t br, int32_t s, bool atinstant, bool type101, bool interp, bool evaluate,
                bool atstepstart, double fraction) {
  const bool p101 = type101 && LTEST(EXTRAPOLATE(s));
  if (evaluate && brrules::evaluates(atstepstart, atinstant, p101)) ACSRC_VALUE();
  return brrules::source(atstepstart, LTEST(NETIW01(br)), atinstant, p101, interp, EBR(br, s),
                         EBRD(br, s), fraction);
}

}  // namespace kavro
