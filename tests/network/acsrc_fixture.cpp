#include "acsrc_fixture.h"

#include <cmath>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

void ACSRC_VALUE() {
  const int32_t h = LASTTHISBR;
  const int32_t k = STORI(h + 2);
  const double t = TPREV + DELT;
  test::ACSRC_INSTANTS.push_back(t);
  EBR(STORI(h + 5), STORI(h + 4)) = STORF(k) * std::sin(STORF(k + 1) * t);
}

namespace test {

std::vector<double> ACSRC_INSTANTS;

void MakeAcSource(int32_t h, int32_t k, int32_t s, int32_t b, double amplitude, double omega) {
  STORI(h) = 101;
  STORI(h + 1) = 0;
  STORI(h + 2) = k;
  // Word 4, STORI(h + 3), keeps whatever it held.
  STORI(h + 4) = s;
  STORI(h + 5) = b;
  STORF(k) = amplitude;
  STORF(k + 1) = omega;
  THISBR(b, s) = h;
}

}  // namespace test
}  // namespace kavro
