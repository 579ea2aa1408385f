// CDC: the current between two nodes through the branch that joins them
// (an older way of measuring a branch current, kept working).
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

double CDC(int32_t n1, int32_t n2, int32_t ss) {
  const char* name = "CDC         ";
  // The same node twice stands for the branch between ground and it.
  const int32_t from = n1 == n2 ? 0 : n1;
  const int32_t nbr = NBRANCH(ss);
  auto joins = [&](int32_t br) {
    return (IEF(br, ss) == from && IET(br, ss) == n2) ||
           (IEF(br, ss) == n2 && IET(br, ss) == from);
  };
  if (LTEST(FIRSTSTEP) && nbr > 0) {
    int32_t count = 0;
    for (int32_t br = 1; br <= nbr; ++br)
      if (joins(br)) ++count;
    if (count > 1) {
      WRITE_LIST(OUTUNIT, {"Inappropriate use of obsolete function CDC"});
      WRITE_LIST(OUTUNIT, {"to measure current across parallel branches"});
      WRITE_LIST(OUTUNIT, {"between nodes: ", from, n2});
      WRITE_LIST(OUTUNIT, {"Use CBR array to measure current through a branch"});
      WRITE_LIST(OUTUNIT, {"See KAVRO Help on Writing Your Own Model"});
    }
  }
  // The current of the first joining branch, taken from `from` to n2.
  for (int32_t br = 1; br <= nbr; ++br)
    if (joins(br)) return IEF(br, ss) == from ? CBR(br, ss) : -CBR(br, ss);
  WRITE_LIST(OUTUNIT, {"No branch between nodes", from, n2});
  ABNORMAL_END(name, 0);
}

}  // namespace kavro
