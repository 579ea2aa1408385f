// The two-, three- and four-winding transformers.
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "transformers/classical.h"
#include "transformers/setup.h"
#include "transformers/tfmodel.h"

namespace kavro {

namespace {

using namespace tfmodel;

// Up to four windings: voltages, copper-loss resistances and the pair
// leakages x[i][j] (i < j, per unit, 0-based).
struct Windings {
  int32_t n = 0;
  std::array<double, 4> v{};
  std::array<double, 4> r{};
  std::array<std::array<double, 4>, 4> x{};
};

// The windings of voltages v whose pair leakages come in the order (1,2),
// (1,3), (2,3), (1,4), (2,4), (3,4), each taking the share s of the copper
// loss.
Windings windings(std::initializer_list<double> v, std::initializer_list<double> x, double s,
                  double pcu, double mva) {
  Windings w;
  for (const double e : v) w.v[static_cast<std::size_t>(w.n++)] = e;
  const double* leak = x.begin();
  for (int32_t j = 1; j < w.n; ++j)
    for (int32_t i = 0; i < j; ++i) w.x[i][j] = *leak++;
  for (int32_t i = 0; i < w.n; ++i) w.r[i] = COPPER(s, pcu, mva, w.v[i]);
  return w;
}

// Mode 2 (any mode flag but 1): self and mutual inductances, each pair's
// leakage referred to the base impedance of its lower-numbered winding, and
// the set-up; true when done. Mode 1 is left to the caller.
bool magnetising(int32_t tr, int32_t mode, const Windings& w, double mva, double f, double im) {
  if (mode == 1) return false;
  const double omega = TWO_PI * f;
  std::array<double, 4> l{};
  for (int32_t i = 0; i < w.n; ++i) l[i] = SELF_L(w.v[i], mva, omega, im);
  FILL(w.n, w.r.data(), [&](int32_t j, int32_t k) {
    if (j == k) return l[j - 1];
    const int32_t lo = k - 1, hi = j - 1;
    const double zb = w.v[lo] * w.v[lo] / mva;
    return MUTUAL_L(l[lo], l[hi], w.x[lo][hi] * zb, omega);
  });
  TRANSFORMER(tr, 2);
  return true;
}

}  // namespace

void TF_2WDG(int32_t tr, int32_t mode, double mva, double f, double x, double pcu, double v1,
             double v2, double im) {
  constexpr std::string_view NAME = "TF_2WDG";
  CHECK_RATINGS({NAME, NAME, mva, {v1, v2}, {x}, f, mode != 1, im});
  TRF_CHECK(NAME, tr, 2);
  const Windings w = windings({v1, v2}, {x}, 0.5, pcu, mva);
  if (magnetising(tr, mode, w, mva, f, im)) return;
  const double omega = TWO_PI * f;
  const double zb1 = v1 * v1 / mva;
  const double g11 = omega / (zb1 * x);
  const double d = v1 / v2;
  const double g[2][2] = {{g11, -d * g11}, {-d * g11, d * d * g11}};
  FILL(2, w.r.data(), [&](int32_t j, int32_t k) { return g[j - 1][k - 1]; });
  TRANSFORMER(tr, 1);
}

void TF_3WDG(int32_t tr, int32_t mode, double mva, double f, double x12, double x13, double x23,
             double pcu, double v1, double v2, double v3, double im) {
  constexpr std::string_view NAME = "TF_3WDG";
  CHECK_RATINGS({NAME, NAME, mva, {v1, v2, v3}, {x12, x13, x23}, f, mode != 1, im});
  TRF_CHECK(NAME, tr, 3);
  const Windings w = windings({v1, v2, v3}, {x12, x13, x23}, 0.333333333333333, pcu, mva);
  if (magnetising(tr, mode, w, mva, f, im)) return;
  // The star of leakage inductances referred to winding 1.
  const double omega = TWO_PI * f;
  const double zb1 = v1 * v1 / mva;
  const double a = (x12 - x13 + x23) / 2.0 * zb1 / omega;
  const double b = (x13 - x12 + x23) / 2.0 * zb1 / omega;
  const double c = (x12 + x13 - x23) / 2.0 * zb1 / omega;
  const double s = (a + b) * c + a * b;
  const double d = v1 / v2;
  const double g = v1 / v3;
  const double m[3][3] = {{(a + b) / s, -d * b / s, -g * a / s},
                          {-d * b / s, (b + c) * d * d / s, -d * g * c / s},
                          {-g * a / s, -d * g * c / s, (a + c) * g * g / s}};
  FILL(3, w.r.data(), [&](int32_t j, int32_t k) { return m[j - 1][k - 1]; });
  TRANSFORMER(tr, 1);
}

namespace {

// The four-winding data of both four-winding models; mode 1 through the
// leakage matrix.
void four_windings(int32_t tr, int32_t mode, double mva, double f, double x12, double x13,
                   double x14, double x23, double x24, double x34, double pcu, double v1,
                   double v2, double v3, double v4, double im) {
  constexpr std::string_view NAME = "TF_4WDG";
  CHECK_RATINGS(
      {NAME, NAME, mva, {v1, v2, v3, v4}, {x12, x13, x14, x23, x24, x34}, f, mode != 1, im});
  TRF_CHECK(NAME, tr, 4);
  const double leaks[6] = {x12, x13, x23, x14, x24, x34};
  const Windings w = windings({v1, v2, v3, v4},
                              {leaks[0], leaks[1], leaks[2], leaks[3], leaks[4], leaks[5]}, 0.25,
                              pcu, mva);
  if (magnetising(tr, mode, w, mva, f, im)) return;
  double gamma[16];
  TF_LEAKMAT4(4, f, mva, leaks, w.v.data(), gamma);
  FILL(4, w.r.data(), [&](int32_t j, int32_t k) { return gamma[(j - 1) + (k - 1) * 4]; });
  TRANSFORMER(tr, 1);
}

}  // namespace

void TF_4WDG(int32_t tr, double mva, double f, double x12, double x13, double x14, double x23,
             double x24, double x34, double pcu, double v1, double v2, double v3, double v4,
             double im) {
  four_windings(tr, 2, mva, f, x12, x13, x14, x23, x24, x34, pcu, v1, v2, v3, v4, im);
}

void TF_4WDG_LK(int32_t tr, int32_t mode, double mva, double f, double x12, double x13,
                double x14, double x23, double x24, double x34, double pcu, double v1, double v2,
                double v3, double v4, double im) {
  four_windings(tr, mode, mva, f, x12, x13, x14, x23, x24, x34, pcu, v1, v2, v3, v4, im);
}

}  // namespace kavro
