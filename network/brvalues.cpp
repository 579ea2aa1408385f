// Branch values read by the case reader and the models.
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

double BRVOLT(int32_t s, int32_t br) {
  const int32_t f = IEF(br, s);
  const int32_t t = IET(br, s);
  const double vf = f == 0 ? 0.0 : VNODE(f, s);
  const double vt = t == 0 ? 0.0 : VNODE(t, s);
  return vf - vt;
}

// Until the solver's interpolation rules are in, the present values serve.
double BRHISTORY(int32_t br, int32_t s, bool, bool, bool, double) { return CCBR(br, s); }

double BRSOURCE(int32_t br, int32_t s, bool, bool, bool, bool, bool, double) {
  return EBR(br, s);
}

}  // namespace kavro
