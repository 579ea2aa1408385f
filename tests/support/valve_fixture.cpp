/*
 * Stands in for a valve model on one switch branch: VALVE_AT assigns storage, and VALVE_STEP fills
 * it on the first step, then switches the branch or renews its watched limit in every step.
 */
#include "valve_fixture.h"

#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro::test {

FixtureValve VALVE_AT(int32_t s, int32_t b, int32_t k) {
  FixtureValve v;
  v.s = s;
  v.b = b;
  // Strides match the block sizes: k = 1 gives header 9, STORF 4 and STOR slots 12 to 22.
  v.header = 8 * k + 1;
  v.storf = 3 * k + 1;
  v.exc = 11 * k;
  return v;
}

void VALVE_STEP(const FixtureValve& v) {
  if (LTEST(FIRSTSTEP)) {
    SWBR_SETUP(v.s, v.b, v.ron, v.roff, 0.0, 0.0, "VALVE");
    for (int32_t w = 0; w < 8; ++w) STORI(v.header + w) = 0;
    STORI(v.header) = 10 + v.type;
    STORI(v.header + 2) = v.storf;
    STORI(v.header + 7) = v.exc;
    STORF(v.storf) = 0.0;
    STORF(v.storf + 1) = v.ihold;
    STORF(v.storf + 2) = v.vf;
    STOR(v.exc + 10) = 0.0;
    STOR(v.exc + 11) = 0.0;
    THISBR(v.b, v.s) = v.header;
  }
  if (LTEST(OPENBR(v.b, v.s))) {
    if (BRVOLT(v.s, v.b) > v.vf) {
      SWBR_ON(v.s, v.b, -13, v.ihold);
    } else {
      // No switching is due, so only the watch for the forward voltage is renewed.
      IORV(v.b, v.s) = 3;
      ISWFORCE(v.b, v.s) = v.vf;
    }
  } else if (CBR(v.b, v.s) < v.ihold) {
    SWBR_OFF(v.s, v.b, 3, v.vf);
  } else {
    IORV(v.b, v.s) = -13;
    ISWFORCE(v.b, v.s) = v.ihold;
  }
}

double VALVE_ON_TIME(const FixtureValve& v) { return STOR(v.exc + 10); }
double VALVE_OFF_TIME(const FixtureValve& v) { return STOR(v.exc + 11); }

}  // namespace kavro::test
