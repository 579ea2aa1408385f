// UMEC_TF_2WDG, UMEC_TF_3WDG, UMEC_TF_4WDG, UMEC_TF_3P2W: magnetic-core
// transformers from their nameplates.
#include "transformers/umec_models.h"

#include <initializer_list>
#include <string_view>

#include "storage/storage.h"
#include "transformers/setup.h"
#include "transformers/tfmodel.h"

namespace kavro {

namespace {

using tfmodel::FAIL;
using tfmodel::TWO_PI;

constexpr double LOW = 1.0E-32;
// sqrt(2) x 1000: peak values from rms, with the turns counted in kV.
constexpr double PEAK1000 = 1414.2135623730949;

// The checks, in this order: the rating, the voltages, the ratios; then the
// leakage, the frequency and the magnetising current, without which the
// circuit has no solution. A value that is not a number fails as well.
void check(std::string_view name, double mva, std::initializer_list<double> volts,
           std::initializer_list<double> ratios, double x, double f, double im) {
  if (!(mva >= LOW)) FAIL(name, "Unrealistic Transformer MVA Rating.");
  for (const double v : volts)
    if (!(v >= LOW)) FAIL(name, "Unrealistic Transformer Voltage Rating.");
  for (const double r : ratios)
    if (!(r >= LOW)) FAIL(name, "Unrealistic Ratio of Area or Length.");
  if (!(x > LOW)) FAIL(name, "Unrealistic Transformer Leakage Value.");
  if (!(f > LOW)) FAIL(name, "Unrealistic Transformer Frequency.");
  if (!(im > LOW)) FAIL(name, "Unrealistic Transformer Magnetising Current.");
}

// Windings in series on one limb, the yoke path of length ratio ly: the
// limbs and the yoke magnetised by Im percent of rated current at rated
// voltage.
void single_phase(int32_t k, double mva, double f, double x, std::initializer_list<double> volts,
                  double im, double a, double ly) {
  const double v1 = *volts.begin();
  const double i1 = mva / v1;
  const double w = TWO_PI * f;
  const double p0 = (ly / a + 2.0) / (0.01 * im * v1 * w * i1);
  const double hscale = 14.14213562373095 * v1 * i1 / (2.0 + ly);
  const double bscale = PEAK1000 / w;
  for (int32_t i = 1; i <= 10; ++i) {
    TRFRW16(i) *= hscale;
    TRFRW17(i) *= bscale;
  }
  const double pl = x * (v1 / i1) / (v1 * v1 * 2.0 * w);
  int32_t d = 0;
  for (const double v : volts) {
    ++d;
    TRFRW14(d, 1) = v;
    TRFRW14(d, 2) = pl;
  }
  TRFRV01 = TRFRV02 = 1.0;
  TRFRV03 = a;
  TRFRV04 = ly;
  TRFRV05 = TRFRV06 = TRFRV07 = 0.0;
  TRFRV08 = p0;
  TRANSFORMER(k, 3);
}

}  // namespace

void UMEC_TF_2WDG(int32_t k, double mva, double f, double x, double v1, double v2, double im,
                  double a, double l) {
  constexpr std::string_view NAME = "UMEC_TF_2WDG";
  check(NAME, mva, {v1, v2}, {a, l}, x, f, im);
  TRF_CHECK(NAME, k, 2);
  // Both yokes in series.
  single_phase(k, mva, f, x, {v1, v2}, im, a, 2.0 * l);
}

void UMEC_TF_3WDG(int32_t k, double mva, double f, double x, double v1, double v2, double v3,
                  double im, double a, double l) {
  constexpr std::string_view NAME = "UMEC_TF_3WDG";
  check(NAME, mva, {v1, v2, v3}, {a, l}, x, f, im);
  TRF_CHECK(NAME, k, 3);
  single_phase(k, mva, f, x, {v1, v2, v3}, im, a, l);
}

void UMEC_TF_4WDG(int32_t k, double mva, double f, double x, double v1, double v2, double v3,
                  double v4, double im, double a, double l) {
  constexpr std::string_view NAME = "UMEC_TF_4WDG";
  check(NAME, mva, {v1, v2, v3, v4}, {a, l}, x, f, im);
  TRF_CHECK(NAME, k, 4);
  single_phase(k, mva, f, x, {v1, v2, v3, v4}, im, a, 2.0 * l);
}

void UMEC_TF_3P2W(int32_t k, int32_t type, double mva, double f, double x, double v1, double v2,
                  double im, double l, double a, double dl, double da) {
  constexpr std::string_view NAME = "UMEC_TF_3P2W";
  check(NAME, mva, {v1, v2}, {a, l, da, dl}, x, f, im);
  TRF_CHECK(NAME, k, 6);
  const double i1 = mva * 0.333333333333333 / v1;
  const double w = TWO_PI * f;
  const double ly = 2.0 * l;
  // With outer limbs the yoke path of a phase is half as long.
  const double h = type == 2 ? 0.5 : 1.0;
  const double ic = 2.0 + h * ly / a;
  const double p0 = ic / (0.01 * im * v1 * w * i1);
  const double m = PEAK1000 / w;
  const double s = PEAK1000 * v1 * i1 / (100.0 * ic);
  for (int32_t i = 1; i <= 10; ++i) {
    const double xi = TRFRW16(i), yi = TRFRW17(i);
    const bool has_x = xi > 1.0E-20, has_y = yi > 1.0E-20;
    TRFRW16(i) = has_x ? (has_y ? s * xi : s * xi * yi) : (has_y ? m / ic : m * yi / ic);
    TRFRW17(i) = m * yi;
  }
  const double pl = x * (v1 / i1) / (v1 * v1 * 2.0 * w);
  for (int32_t d = 1; d <= 6; ++d) {
    TRFRW14(d, 1) = d % 2 == 1 ? v1 : v2;
    TRFRW14(d, 2) = pl;
  }
  TRFRV01 = TRFRV02 = 1.0;
  TRFRV03 = a;
  TRFRV04 = ly;
  TRFRV05 = type == 2 ? a / da : 1.0;
  TRFRV06 = type == 2 ? 2.0 * l / dl : 1.0;
  // The zero-sequence paths get the leakage permeance.
  TRFRV07 = pl;
  TRFRV08 = p0;
  TRANSFORMER(k, 3);
}

}  // namespace kavro
