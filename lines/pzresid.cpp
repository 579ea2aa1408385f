// PZ_RESIDUES: a fitted function given by its zeros, poles and gain, as a
// constant term and one residue per pole.
#include "lines/lines.h"
#include "storage/arrays_tl.h"

namespace kavro {

void PZ_RESIDUES(int32_t nz, int32_t np, double& K, double& k0, int32_t form) {
  auto z = [](int32_t j) { return TLXW02(j); };
  auto p = [](int32_t j) { return TLRW02(j); };
  // The gain of (1 + s/z).../(1 + s/p)... as that of (s + z).../(s + p)...
  if (form == 1 && np > 0)
    for (int32_t j = 1; j <= np; ++j) K = j <= nz ? K * p(j) / z(j) : K * p(j);
  for (int32_t j = 1; j <= np; ++j) {
    double r = K;
    for (int32_t i = 1; i <= nz; ++i) r *= z(i) - p(j);
    for (int32_t i = 1; i <= np; ++i)
      if (i != j) r /= p(i) - p(j);
    TLRW03(j) = r;
  }
  if (nz < np) {
    k0 = 0.0;
    return;
  }
  // The value at s = 0 less the pole terms there.
  double h0 = K;
  for (int32_t j = 1; j <= nz; ++j) h0 *= z(j) / p(j);
  for (int32_t j = 1; j <= np; ++j) h0 -= TLRW03(j) / p(j);
  k0 = h0;
}

}  // namespace kavro
