// ACSRC_Z and ACSRC3_Z: the EMF of a source behind its impedance from its
// terminal conditions; SOURCE3R: sequence impedance data to R and L.
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "devices/acsources.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr double TWOPI = 6.283185307179586;
constexpr double DEG = std::numbers::pi / 180.0;

// A complex value as magnitude and angle in degrees.
struct Polar {
  double mag = 0.0, deg = 0.0;
};

// The source impedance of the type at w (0 for a direct source, which has
// only the resistance of type 1).
Polar impedance(bool ac, int32_t ztype, double w, double r, double l, double x) {
  switch (ztype) {
    case 1:
      return {r, 0.0};
    case 2: {
      if (!(ac && x > 1.0E-10 && l > 1.0E-10)) return impedance(ac, 1, w, r, l, x);
      // r in series with x parallel to j w l.
      const double wl = w * l;
      const double pm = 1.0 / std::sqrt((1.0 / x) * (1.0 / x) + (1.0 / wl) * (1.0 / wl));
      const double pa = std::atan2(x, wl) / DEG;
      const double re = r + POL2RE(pm, pa), im = POL2IM(pm, pa);
      return {RECT2MAG(re, im), RECT2ANG(re, im)};
    }
    case 3: {
      if (!ac) break;
      const double im = x <= 1.0E-10 ? w * l : w * l - 1.0E6 / (w * x);
      return {RECT2MAG(r, im), RECT2ANG(r, im)};
    }
    case 4:
      if (ac) return {w * l, 90.0};
      break;
    case 5:
      if (ac && x > 1.0E-10) return {1.0E6 / (w * x), -90.0};
      break;
    default:
      break;
  }
  return {};
}

[[noreturn]] void refuse(std::string_view text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END("SOURCE3R", 0);
}

}  // namespace

void ACSRC_Z(int32_t kind, int32_t mode, int32_t ztype, double v, double f, double phase,
             double r, double l, double x, double p, double q, double pass) {
  const bool ac = kind == 1;
  if (ac && v < 0.0) NONSTD_MSG(CMPID1, CMPID2, 1, "Negative manitude specified for an AC source");
  const double w = ac ? TWOPI * f : 0.0;
  const std::span<double> out = TAKE_RTCF(4);
  out[1] = w;
  out[3] = pass;
  if (mode == 0) {
    out[0] = ac ? 1.414213562373095 * v : v;
    out[2] = ac ? phase * DEG : 0.0;
    return;
  }
  const Polar z = impedance(ac, ztype, w, r, l, x);
  // No drop can be formed at a terminal voltage of zero.
  const bool none = std::fabs(v) <= 1.0E-20;
  if (!ac) {
    out[0] = none ? v : z.mag * p / v + v;
    out[2] = 0.0;
    return;
  }
  // E = V + Z conj(S) / conj(V).
  const double s = std::sqrt(p * p + q * q);
  const double dv = none ? 0.0 : z.mag * s / v;
  const double da = z.deg + phase - RECT2ANG(p, q);
  const double er = POL2RE(v, phase) + POL2RE(dv, da);
  const double ei = POL2IM(v, phase) + POL2IM(dv, da);
  out[0] = 1.414213562373095 * RECT2MAG(er, ei);
  out[2] = RECT2ANG(er, ei) * DEG;
}

void ACSRC3_Z(int32_t ztype, double vll, double f, double phase, double r, double l, double x,
              double p, double q, double vscale, double pscale, double pass) {
  ACSRC_Z(1, 1, ztype, vll * vscale * 0.577350269189626, f, phase, r, l, x, p * pscale / 3.0,
          q * pscale / 3.0, pass);
}

void SOURCE3R(int32_t form, int32_t zero, double z1, double a1, double z0, double a0, double f,
              double& r1, double& l1, double& r0, double& l0) {
  const double w = TWOPI * f;
  if (form == 1 ? z1 <= 1.0E-20 : (z1 <= 1.0E-20 && a1 <= 1.0E-20))
    refuse("Positive sequence impedance too small");
  if (f <= 1.0E-20) refuse("Frequency too small");
  r0 = l0 = 0.0;
  if (form == 1) {
    // The positive sequence in series, the zero sequence in parallel.
    if (a1 >= 90.0) {
      r1 = 0.0;
      l1 = z1 / w;
    } else if (a1 <= 0.0) {
      r1 = z1;
      l1 = 0.0;
    } else {
      r1 = z1 * std::cos(a1 * DEG);
      l1 = z1 * std::sin(a1 * DEG) / w;
    }
    if (zero != 1) return;
    if (a0 <= 0.0) {
      r0 = z0;
    } else if (a0 >= 90.0) {
      l0 = z0 / w;
    } else {
      r0 = z0 / std::cos(a0 * DEG);
      l0 = z0 / (std::sin(a0 * DEG) * w);
    }
    return;
  }
  r1 = z1;
  l1 = a1 / w;
  if (zero != 1) return;
  // The series R0 + j X0 as R0' parallel j w L0'.
  r0 = z0 <= 1.0E-10 ? 1.0E10 : a0 * a0 / z0 + z0;
  l0 = a0 <= 1.0E-10 ? 1.0E10 : (z0 * z0 + a0 * a0) / (a0 * w);
}

}  // namespace kavro
