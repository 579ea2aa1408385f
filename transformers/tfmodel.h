// What the classical and auto transformer models share: the ratings checks,
// the winding data in TRFRW15, the copper-loss resistances and the self and
// mutual inductances. Internal to transformers/.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "storage/storage.h"

namespace kavro::tfmodel {

constexpr double TWO_PI = 6.283185307179586;

// A component message and the end of the run under `name`.
[[noreturn]] void FAIL(std::string_view name, std::string_view text);

// The ratings checks, in this order: the rating (ending under `mva_name`),
// every winding voltage, every leakage, the frequency, and, when the model
// builds a magnetising branch, the magnetising current. A value that is
// not a number fails as well.
struct Ratings {
  std::string_view name;
  std::string_view mva_name;
  double mva;
  std::initializer_list<double> volts;
  std::initializer_list<double> leaks;
  double f;
  bool magnetising;
  double im;
};
void CHECK_RATINGS(const Ratings& r);
// The autotransformers' voltage ratio: V_H at least 1.02 V_L and at most
// 51 V_L.
void CHECK_AUTO(std::string_view name, double vh, double vl);

// The pair of element (j, k), k <= j, of the winding data.
inline void PUT(int32_t j, int32_t k, double a, double b) {
  TRFRW15(2 * k - 1, j) = a;
  TRFRW15(2 * k, j) = b;
}
// The winding data of n windings: resistance r[i] on each self element, none
// on the mutual ones; the second values m(i, j) for j <= i (1-based).
template <class M>
void FILL(int32_t n, const double* r, M&& m) {
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t k = 1; k <= j; ++k) PUT(j, k, k == j ? r[j - 1] : 0.0, m(j, k));
}

// Copper-loss resistance of a winding of voltage v taking the share s of
// the loss pcu: s pcu MVA / I^2 with I = MVA / v; 0 without loss.
inline double COPPER(double s, double pcu, double mva, double v) {
  if (!(pcu > 0.0)) return 0.0;
  const double i = mva / v;
  return s * pcu * mva / (i * i);
}

// Self inductance of a winding of voltage v: v / (w (Im/100) I), I = MVA/v.
inline double SELF_L(double v, double mva, double w, double im) {
  return v / (w * (im / 100.0) * (mva / v));
}
// Mutual inductance of two windings of self inductances li and lj whose
// leakage, in ohm referred to winding i, is xohm.
inline double MUTUAL_L(double li, double lj, double xohm, double w) {
  return (1.0 - xohm / (2.0 * w * li)) * std::sqrt(li * lj);
}

}  // namespace kavro::tfmodel
