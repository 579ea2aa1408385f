#include "transformers/bhcheck.h"

#include "storage/storage.h"

namespace kavro {

BhCheck BH_CHECK(int32_t tr) {
  double* x = &TRFRW09(1, tr);
  double* y = &TRFRW08(1, tr);
  int32_t f = 0;
  while (f < 10 && !(x[f] > 0.0)) ++f;
  if (f == 10) {
    TRFXW05(tr) = 0;
    return BhCheck::NO_DATA;
  }
  int32_t n = 10;
  if (f > 0) {
    for (int32_t i = f; i < 10; ++i) {
      x[i - f] = x[i];
      y[i - f] = y[i];
    }
    n = 10 - f;
    x[n] = y[n] = 0.0;
  }
  double m = y[0] / x[0];
  TRFRW12(tr) = m;
  bool unrealistic = false;
  for (int32_t i = 1; i < n;) {
    if (y[i] <= 1.0E-20) {
      // The end of the curve, for both columns.
      x[i] = y[i] = 0.0;
      break;
    }
    const double dx = x[i] - x[i - 1];
    const double s = dx > 1.0E-20 ? (y[i] - y[i - 1]) / dx : m;
    // A segment that is flat or falling would give the curve no force for
    // its flux, or a negative permeance.
    const bool falling = !(s > 0.0);
    if (s > 0.999999 * m || falling) {
      if (s > 1.000001 * m || falling) unrealistic = true;
      for (int32_t j = i; j + 1 < n; ++j) {
        x[j] = x[j + 1];
        y[j] = y[j + 1];
      }
      --n;
      x[n] = y[n] = 0.0;
      continue;
    }
    m = s;
    ++i;
  }
  return unrealistic ? BhCheck::DROPPED : BhCheck::KEPT;
}

}  // namespace kavro
