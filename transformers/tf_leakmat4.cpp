// TF_LEAKMAT4: the inverse inductances of n windings from their pair
// leakages, through the leakage matrix referred to winding 1.
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "transformers/classical.h"
#include "transformers/tfmodel.h"

namespace kavro {

void TF_LEAKMAT4(int32_t n, double f, double mva, const double* x, const double* v,
                 double* gamma) {
  // The leakage of the pair (i, j), i < j, 1-based, in the order (1,2),
  // (1,3), (2,3), (1,4) ...; 0 for i = j.
  auto leak = [x](int32_t i, int32_t j) {
    if (i == j) return 0.0;
    if (i > j) std::swap(i, j);
    return x[(j - 1) * (j - 2) / 2 + (i - 1)];
  };
  const int32_t m = n - 1;
  const auto mm = static_cast<std::size_t>(m > 0 ? m : 0);
  std::vector<double> a(mm * mm);
  for (int32_t j = 2; j <= n; ++j)
    for (int32_t i = 2; i <= n; ++i)
      a[static_cast<std::size_t>((i - 2) + (j - 2) * m)] =
          (leak(1, i) + leak(1, j) - leak(i, j)) / 2.0;
  std::vector<int32_t> l(mm), k(mm);
  double det = 0.0;
  GJ_INVERT(a.data(), m * m, m, det, l.data(), k.data());
  // A leakage matrix without an inverse has no realisable windings.
  bool finite = true;
  for (const double e : a) finite = finite && std::isfinite(e);
  if (det == 0.0 || !finite) tfmodel::FAIL("TF_4WDG", "Unrealisable Transformer Leakage Values");

  auto ainv = [&](int32_t i, int32_t j) { return a[static_cast<std::size_t>((i - 2) + (j - 2) * m)]; };
  // Per-unit inverse inductances, rows and columns summing to zero.
  std::vector<double> b(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  auto B = [&](int32_t i, int32_t j) -> double& {
    return b[static_cast<std::size_t>((i - 1) + (j - 1) * n)];
  };
  for (int32_t j = 2; j <= n; ++j)
    for (int32_t i = 2; i <= n; ++i) B(i, j) = ainv(i, j);
  for (int32_t j = 2; j <= n; ++j) {
    double s = 0.0;
    for (int32_t i = 2; i <= n; ++i) s += ainv(i, j);
    B(1, j) = B(j, 1) = -s;
  }
  double s11 = 0.0;
  for (int32_t j = 2; j <= n; ++j) s11 += B(1, j);
  B(1, 1) = -s11;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= i; ++j) {
      const double g = tfmodel::TWO_PI * f * mva * B(i, j) / (v[i - 1] * v[j - 1]);
      gamma[(i - 1) + (j - 1) * n] = gamma[(j - 1) + (i - 1) * n] = g;
    }
}

}  // namespace kavro
