// The start of a run for one subsystem, from the case files or from a
// snapshot alike.
#include "network/solver.h"
#include "storage/arrays_net.h"

namespace kavro {

void SUBSYSTEM_RUNSTART(int32_t s) {
  NETXW04(s) = 0;
  MXINV(s) = 1;
  const int32_t nb = NBUS(s);
  for (int32_t j = 1; j <= nb; ++j) {
    CHATND1(j, s) = LTRUE;
    CHATND2(j, s) = 0;
  }
  const int32_t nbr = NBRANCH(s);
  for (int32_t b = 1; b <= nbr; ++b) {
    CHATBR1(b, s) = LTRUE;
    CHATBR2(b, s) = 0;
  }
}

}  // namespace kavro
