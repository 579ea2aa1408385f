// Pi sections from sequence data: the branch values of a coupled pi section
// of a transposed three-phase line (PI_SECTION) and the values of one
// sequence (PI_SECTION2), for study cases that model a short line by its
// lumped equivalent.
#include <cmath>
#include <string_view>

#include "lines/lines.h"
#include "storage/messages.h"

namespace kavro {

namespace {

constexpr double TWO_PI = 6.283185307179586;
// A third, as the section's values have always been computed with it.
constexpr double THIRD = 0.333333333333333;

// Does not return, so the divisions after the callers' checks never run on a refused value.
// PI_SECTION2 ends the run through it too, under the name PI_SECTION.
[[noreturn]] void refuse(std::string_view text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END("PI_SECTION", 0);
}

// R, L (H) and C (F) per unit length of one sequence of PI_SECTION.
struct PerLength {
  double R = 0.0;
  double L = 0.0;
  double C = 0.0;
};

// With form 2, b is a travel time in ms and c a surge impedance. The length divided out here
// cancels when the caller multiplies by it: 0.2 ms and 300 ohm give 0.2 * 300 / 1000 = 0.06 H for
// the whole line. An unknown form yields all zeros.
PerLength sequence(int32_t form, double a, double b, double c, double w, double zb,
                   double length) {
  switch (form) {
    case 0: return {a * zb, b * zb / w, 1.0 / (zb * c * w)};
    case 1: return {a, b / w, 1.0E-6 / (c * w)};
    case 2: return {a, b * c / (1000.0 * length), b / c / (1000.0 * length)};
    case 3: {
      // In this form c is a per-unit susceptance, not a reactance, so zero is valid and a negative
      // value is cut to 0.
      const double C = c / (zb * w);
      return {a * zb, b * zb / w, C < 0.0 ? 0.0 : C};
    }
    default: return {};
  }
}

}  // namespace

void PI_SECTION(int32_t form, int32_t coupled, int32_t estimate, double kv, double mva,
                double freq, double length, double a1, double b1, double c1, double a0,
                double b0, double c0, double& rself, double& lself, double& cmutual,
                double& rmutual, double& lmutual, double& cground, int32_t& anyseries,
                int32_t& lflag, int32_t& cgflag, int32_t& cmflag) {
  const bool per_unit = form == 0 || form == 3;
  const bool travel = form == 2;
  const bool reactance = form == 0 || form == 1;
  if (freq < 1.0E-6) refuse("Frequency too small");
  if (length < 1.0E-6) refuse("Length too small");
  if (per_unit && kv < 1.0E-6) refuse("Voltage too small");
  if (per_unit && mva < 1.0E-6) refuse("MVA too small");
  if (b1 < 1.0E-32) refuse(travel ? "+ve Seq. Travel Time too small" : "+ve Seq. Inductance too small");
  if (c1 < 1.0E-32 && travel) refuse("+ve Seq. Surge Impedance too small");
  if (c1 < 1.0E-32 && reactance) refuse("+ve Seq. Capacitive Reactance too small");
  // Under estimate, b0 and c0 are ratios to the positive sequence rather than line data, and c0 is
  // a divisor below.
  if (estimate != 0) {
    if (b0 < 1.0E-32 || c0 < 1.0E-32) refuse("Unrealistic 0 Seq. Estimation Parameters");
  } else {
    if (b0 < 1.0E-32) refuse(travel ? "0 Seq. Travel Time too small" : "0 Seq. Inductance too small");
    if (c0 < 1.0E-32 && travel) refuse("0 Seq. Surge Impedance too small");
    if (c0 < 1.0E-32 && reactance) refuse("0 Seq. Capacitive Reactance too small");
  }

  const double w = TWO_PI * freq;
  const double zb = per_unit ? kv * kv / mva : 0.0;
  const PerLength p1 = sequence(form, a1, b1, c1, w, zb, length);
  PerLength p0;
  // b0 scales the travel time and c0 the surge impedance: b0 = 2 and c0 = 3 give six times the L
  // and two thirds of the C.
  if (estimate != 0)
    p0 = {a0 * p1.R, b0 * c0 * p1.L, (b0 / c0) * p1.C};
  else
    p0 = sequence(form, a0, b0, c0, w, zb, length);

  // 500000 is 1E6 / 2: farads to microfarads, halved between the two ends.
  cground = p0.C * 500000.0 * length;
  rmutual = (p0.R - p1.R) * THIRD * length;
  lmutual = (p0.L - p1.L) * THIRD * length;
  // No ABNORMAL_END follows here, so the negative mutual resistance still reaches the caller.
  if (rmutual < 0.0) NONSTD_MSG(CMPID1, CMPID2, 1, "Resistance[0] less than Resistance[+]");
  // Self less mutual must give the positive sequence, and self plus twice mutual the zero
  // sequence. Line totals of 0.03 and 0.30 ohm give self 0.12 and mutual 0.09. Uncoupled, self is
  // the positive-sequence value alone, though the mutual outputs are still set.
  if (coupled != 0) {
    rself = THIRD * length * (2.0 * p1.R + p0.R);
    lself = THIRD * length * (2.0 * p1.L + p0.L);
  } else {
    rself = p1.R * length;
    lself = p1.L * length;
  }
  cmutual = -(p0.C - p1.C) * THIRD * length * 500000.0;

  const bool rkept = std::fabs(rmutual) >= 1.0E-20;
  const bool lkept = std::fabs(lmutual) >= 1.0E-20;
  if (!rkept) rmutual = 0.0;
  if (!lkept) lmutual = 0.0;
  // Only the mutual terms decide this flag; rself and lself play no part.
  anyseries = rkept || lkept ? 1 : 0;
  lflag = lkept ? 1 : 0;
  cgflag = std::fabs(cground) > 1.0E-20 ? 1 : 0;
  cmflag = std::fabs(cmutual) > 1.0E-20 ? 1 : 0;
}

// The form numbers differ from PI_SECTION's: 0 takes a per-unit susceptance, 1 a per-unit
// reactance, 2 ohmic values and 3 travel time with surge impedance.
void PI_SECTION2(int32_t form, int32_t estimate, double length, double kv, double mva,
                 double freq, double a, double b, double c, double d, double e, double f,
                 double& r, double& l, double& cap, int32_t& capflag) {
  if (estimate != 0) {
    if (a < 1.0E-20 || b < 1.0E-20 || c < 1.0E-20)
      refuse("Unrealistic 0 Seq Estimation Parameters");
    // The arguments carry the factors and values of the caller's estimate.
    r = (2.0 * d + kv) * THIRD * a;
    // Here kv, mva and f hold values to be scaled, not ratings, and neither length nor the
    // microfarad factor is applied to them.
    l = (2.0 * e + mva) * THIRD * b * c;
    cap = f * THIRD * b / c;
  } else {
    const double w = TWO_PI * freq;
    const bool per_unit = form == 0 || form == 1;
    const double zb = per_unit ? kv * kv / mva : 0.0;
    // r, l and cap are inputs as well: an unlisted form takes them as values per unit length.
    double R = r, L = l, C = cap;
    switch (form) {
      case 0: R = a * zb, L = b * zb / w, C = c / (zb * w); break;
      case 1: R = a * zb, L = b * zb / w, C = 1.0 / (c * zb * w); break;
      case 2: R = a, L = b / w, C = 1.0E-6 / (c * w); break;
      case 3: R = a, L = b * c / (1000.0 * length), C = b / (c * 1000.0 * length); break;
      default: break;  // the incoming values, scaled as the others
    }
    r = R * THIRD * length;
    l = L * THIRD * length;
    cap = C * THIRD * length * 500000.0;
  }
  // Unlike cgflag and cmflag, this tests the signed value, so a negative capacitance counts as
  // absent.
  capflag = cap >= 1.0E-20 ? 1 : 0;
}

}  // namespace kavro
