// Conversions between logical, integer and real values, polar and
// rectangular forms, the two text tests and the significant-digit rounding.
#include "storage/numeric.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {
// Degree factors as the engine has always used them (the first is not the
// full double of pi / 180).
constexpr double DEG2RAD = 0.017453292519943;
constexpr double RAD2DEG = 57.29577951308232;
}  // namespace

float LOG2REAL(int32_t flag) { return LTEST(flag) ? 1.0F : 0.0F; }

int32_t REAL2LOG(double x) { return LVAL(NINT(x) != 0); }

int32_t LOG2INT(int32_t flag) { return LTEST(flag) ? 1 : 0; }

int32_t INT2LOG(int32_t v) { return LVAL(v != 0); }

int32_t INT2_CONV(int16_t v, int32_t flag) {
  const int32_t w = v;
  return (LTEST(flag) && w < 0) ? w + 32768 : w;
}

double POL2RE(double mag, double angle) { return mag * std::cos(angle * DEG2RAD); }

double POL2IM(double mag, double angle) { return mag * std::sin(angle * DEG2RAD); }

double RECT2MAG(double a, double b) { return std::sqrt(a * a + b * b); }

double RECT2ANG(double a, double b) {
  if (std::fabs(a) <= 1e-20 && std::fabs(b) <= 1e-20) return 0.0;
  return std::atan2(b, a) * RAD2DEG;
}

int32_t TRIMLEN(std::string_view text) { return static_cast<int32_t>(rtrim_view(text).size()); }

int32_t NOTBLANK(std::string_view line) {
  const std::string_view head = line.substr(0, std::min<std::size_t>(line.size(), 72));
  return LVAL(head.find_first_not_of(' ') != std::string_view::npos);
}

double ROUND_SIG(double x) {
  const double ax = std::fabs(x);
  if (ax < 1e-30) return x;
  const int32_t k = NINT(std::log10(ax)) - 7;
  const double s = std::pow(10.0, k);
  const double sign = x < 0.0 ? -1.0 : 1.0;
  return sign * s * std::round(ax / s);
}

}  // namespace kavro
