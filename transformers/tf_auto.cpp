// The two- and three-winding autotransformers: a series winding (V_H - V_L)
// between the high- and low-voltage terminals and a common winding (V_L)
// from the low-voltage terminal to ground, and a tertiary winding in the
// three-winding one.
#include <cmath>

#include "transformers/classical.h"
#include "transformers/setup.h"
#include "transformers/tfmodel.h"

namespace kavro {

using namespace tfmodel;

void AUTO_TF_2WDG(int32_t tr, int32_t mode, double mva, double f, double x, double pcu,
                  double vh, double vl, double im) {
  constexpr std::string_view NAME = "AUTO_TF_2WDG";
  CHECK_AUTO(NAME, vh, vl);
  CHECK_RATINGS({NAME, "TAUTO_TF_2WDG", mva, {vh, vl}, {x}, f, mode != 1, im});
  TRF_CHECK(NAME, tr, 2);
  const double omega = TWO_PI * f;
  const double vs = vh - vl;
  const double t = vs / vl;
  // The leakage in ohm on the high-voltage base.
  const double xe = x * vh * vh / mva;
  const double r[2] = {COPPER(0.5, pcu, mva, vs), COPPER(0.5, pcu, mva, vl)};
  double m[2][2];
  if (mode == 1) {
    const double g11 = omega / xe;
    m[0][0] = g11;
    m[1][0] = m[0][1] = -t * g11;
    m[1][1] = t * t * g11;
  } else {
    const double l11 = SELF_L(vs, mva, omega, im);
    const double l22 = SELF_L(vl, mva, omega, im);
    m[0][0] = l11;
    m[1][0] = m[0][1] = MUTUAL_L(l11, l22, xe, omega);
    m[1][1] = l22;
  }
  FILL(2, r, [&](int32_t j, int32_t k) { return m[j - 1][k - 1]; });
  TRANSFORMER(tr, mode == 1 ? 1 : 2);
  TAKE_RTCF() = vh / mva;
  TAKE_RTCF() = omega / vh;
}

void AUTO_TF_3WDG(int32_t tr, int32_t mode, double mva, double f, double xhl, double xht,
                  double xlt, double /*unused*/, double vh, double vl, double vt, double im) {
  constexpr std::string_view NAME = "AUTO_TF_3WDG";
  CHECK_AUTO(NAME, vh, vl);
  CHECK_RATINGS({NAME, "TAUTO_TF_3WDG", mva, {vh, vl, vt}, {xhl, xht, xlt}, f, mode != 1, im});
  TRF_CHECK(NAME, tr, 3);
  const double omega = TWO_PI * f;
  const double vs = vh - vl;
  const double zbt = vt * vt / mva;
  const double zbs = vs * vs / mva;
  // The series-common leakage on the series base and the tertiary-series
  // leakage on the tertiary base.
  const double e = xhl * vh * vh / (vs * vs);
  const double ff = (xht * vh - xlt * vl + xhl * vh * vl / vs) / vs;
  const double r[3] = {0.0, 0.0, 0.0};
  double m[3][3];
  if (mode == 1) {
    const double u = vt / vs;
    const double v = vt / vl;
    const double g = (e - xlt + ff) / 2.0 * zbt / omega;
    const double h = (xlt - e + ff) / 2.0 * zbt / omega;
    const double k = (xlt + e - ff) / 2.0 * zbt / omega;
    const double s = (g + k) * h + g * k;
    m[0][0] = (g + k) / s;
    m[1][0] = m[0][1] = -u * k / s;
    m[1][1] = (k + h) * u * u / s;
    m[2][0] = m[0][2] = -v * g / s;
    m[2][1] = m[1][2] = -u * v * h / s;
    m[2][2] = (g + h) * v * v / s;
  } else {
    const double l11 = SELF_L(vt, mva, omega, im);
    const double l22 = SELF_L(vs, mva, omega, im);
    const double l33 = SELF_L(vl, mva, omega, im);
    m[0][0] = l11;
    m[1][1] = l22;
    m[2][2] = l33;
    m[1][0] = m[0][1] = MUTUAL_L(l11, l22, ff * zbt, omega);
    m[2][0] = m[0][2] = MUTUAL_L(l11, l33, xlt * zbt, omega);
    m[2][1] = m[1][2] = MUTUAL_L(l22, l33, e * zbs, omega);
  }
  FILL(3, r, [&](int32_t j, int32_t k) { return m[j - 1][k - 1]; });
  TRANSFORMER(tr, mode == 1 ? 1 : 2);
}

}  // namespace kavro
