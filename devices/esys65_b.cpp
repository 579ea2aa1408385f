// ESYS65_B: set-up of the three-phase source behind impedance.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "devices/esys65.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/harmonics.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr std::string_view NAME = "ESYS65_B";
constexpr double TWOPI = 6.283185307179586;
constexpr double DEG = std::numbers::pi / 180.0;

[[noreturn]] void fail(std::string_view text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(NAME, 0);
}

// The node at which a source branch meets the network: its to-node, or
// its from-node when that is ground; 0 for an absent branch.
int32_t phase_node(int32_t ss, int32_t br) {
  if (br < 1) return 0;
  return IET(br, ss) != 0 ? IET(br, ss) : IEF(br, ss);
}

struct Elements {
  double rs = 0.0, rp = 0.0, l = 0.0;
};

// Rs + (Rp parallel L) that has the impedance z at the angle th (radians)
// at w and the same angle at q w.
Elements fit(double z, double th, double q, double w) {
  if (th == 0.0) return {z, 0.0, 0.0};  // a resistance: no parallel part
  const double x = z * std::sin(th);
  const double t = std::tan(th);
  const double sx = std::sqrt(x);
  const double c1 = sx * q * (1.0 - q);
  const double c2 = (1.0 - q * q) * x * t;
  const double d = std::sqrt(c2 * c2 - 4.0 * sx * x * (q - 1.0) * c1);
  double e = -(d + c2) / (2.0 * c1);
  if (e <= 0.0) e = (d - c2) / (2.0 * c1);
  const double big = e * e + x;
  Elements el;
  el.l = big / w;
  el.rp = std::sqrt(x / (big - x)) * big;
  const double h = q * big / el.rp;
  el.rs = ((q * big / (t * el.rp) - h * h) / (h * h + 1.0)) * el.rp;
  return el;
}

// The positive-sequence elements from the magnitude and angle.
Elements from_polar(int32_t ztype, double z, double thdeg, double q, double w) {
  if (ztype == 4) return fit(z, thdeg * DEG, std::max(q, 2.0), w);
  const double th = thdeg * DEG;
  Elements el;
  el.l = thdeg >= 1.0E-20 ? z / std::sin(th) / w : 0.0;
  el.rp = thdeg <= 90.0 ? z / std::cos(th) : 1.0E10;
  el.rs = ztype == 1 ? z : 0.0;
  return el;
}

struct Emf {
  double mag = 0.0;  // kV line to line
  double ang = 0.0;  // radians
};

// The initial EMF from the terminal voltage v at phi and the power S that
// the source delivers: E = V + Zs conj(S) / conj(V).
Emf emf_from_flow(int32_t kind, const Elements& el, double w, double v,
                                   double phi, double p, double q, double mva) {
  if (kind == 2) {
    // Direct current: the drop across Rs.
    return {v > 1.0E-20 ? v + el.rs * p / v : v, std::numbers::pi / 2.0};
  }
  double zpm = 0.0, zpa = 0.0;
  if (el.rp >= 1.0E-20 && el.l >= 1.0E-20) {
    const double yr = 1.0 / el.rp, yx = 1.0 / (w * el.l);
    zpm = 1.0 / std::sqrt(yr * yr + yx * yx);
    zpa = RECT2ANG(yr, yx);
  }
  const double zr = el.rs + POL2RE(zpm, zpa), zi = POL2IM(zpm, zpa);
  double sm = std::sqrt(p * p + q * q);
  if (kind == 3) sm *= mva;
  // No drop can be formed at a terminal voltage of zero.
  const double dv = v > 1.0E-20 ? RECT2MAG(zr, zi) * sm / v : 0.0;
  const double da = RECT2ANG(zr, zi) + phi / DEG - RECT2ANG(p, q);
  const double er = v * std::cos(phi) + POL2RE(dv, da);
  const double ei = v * std::sin(phi) + POL2IM(dv, da);
  return {RECT2MAG(er, ei), RECT2ANG(er, ei) * DEG};
}

}  // namespace

void ESYS65_B(int32_t kind, int32_t ztype, int32_t zform, int32_t zero, int32_t loadflow,
              int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
              int32_t bca, double fz, double frun, double phase, double v, double p, double q,
              double mva, double kvb, double kvm, double z1, double a1, double qh, double rs,
              double rp, double l, double z0, double a0, double r0, double l0) {
  const double w = TWOPI * fz;
  const double phi = phase * DEG;
  const bool zgiven = zero != 0;
  const int32_t nodes[3] = {phase_node(ss, ba), phase_node(ss, bb), phase_node(ss, bc)};
  const double zb = mva < 1.0E-10 ? 1.0E10 : kvb * kvb / mva;

  // Data checks; a value that is not a number fails them too.
  double th = 0.0;
  if (zform == 1) {
    if (!(z1 >= 1.0E-8 * zb)) fail("Impedance[+] is < .000001% of Base Impedance");
    th = ztype == 2 ? 90.0 : ztype < 2 ? 0.0 : a1;
    if (ztype > 2 && !(th >= 0.0 && th <= 89.99)) fail("Invalid +ve Sequence Impedance Phase");
    if (zgiven) {
      if (!(z0 >= 1.0E-8 * zb)) fail("Impedance[0] is < .000001% of Base Impedance");
      if (!(a0 >= 0.0 && a0 <= 90.0)) fail("Invalid Zero Sequence Impedance Phase");
    }
  } else {
    const double lim = 1.0E-8 * zb;
    if ((rp < lim || w * l < lim) && rs < lim) fail("Impedance[+] is < .000001% of Base Impedance");
    if (zgiven && (r0 < 1.0E-5 * zb || w * l0 < 1.0E-5 * zb))
      fail("Invalid Zero Sequence Impedance");
  }

  Elements el;
  if (zform == 1) {
    el = from_polar(ztype, z1, th, qh, w);
  } else {
    el.l = ztype >= 2 ? l : 0.0;
    el.rp = ztype >= 3 ? rp : ztype == 2 ? 1.0E10 : 0.0;
    el.rs = ztype == 1 || ztype == 4 ? rs : 0.0;
  }
  double zr0 = 0.0, zl0 = 0.0;
  if (zgiven) {
    if (zform == 1) {
      zr0 = 90.0 - a0 < 1.0E-20 ? z0 * 1.0E6 : z0 / std::cos(a0 * DEG);
      zl0 = a0 < 1.0E-20 ? z0 * 1.0E6 / w : z0 / (w * std::sin(a0 * DEG));
    } else {
      zr0 = r0;
      zl0 = l0;
    }
  }

  Emf e{v, kind == 2 ? std::numbers::pi / 2.0 : phi};
  if (loadflow == 1) e = emf_from_flow(kind, el, w, v, phi, p, q, mva);

  for (int32_t n : nodes)
    if (n > 0) CHK_NODE(NAME, n, ss);

  // The trapezoidal companion of Rs + (Rp parallel L).
  const double d = DELT;
  double g, a = 0.0, b = 0.0;
  if (el.l < 1.0E-6 || el.rp < 1.0E-6) {
    g = el.rs < 1.0E-6 ? 1.0E6 : 1.0 / el.rs;
  } else {
    const double den = 2.0 * el.l + el.rp * d;
    g = den / ((el.rp + el.rs) * 2.0 * el.l + d * el.rp * el.rs);
    a = 2.0 * el.l * el.rp / den;
    b = (2.0 * el.l - d * el.rp) / den;
  }
  const bool inuse = zgiven && zr0 >= 1.0E-6 && zl0 >= 1.0E-6 && nodes[0] > 0 && nodes[1] > 0 &&
                     nodes[2] > 0;
  double g0 = 0.0, z3 = 0.0, gm = 0.0, a0c = 0.0, b0c = 0.0;
  if (inuse) {
    g0 = 1.0 / zr0 + d / (2.0 * zl0);
    const double dz = 1.0 / g0 - 1.0 / g;
    if (std::fabs(dz) > 1.0E-10) {
      z3 = 3.0 * (g + 1.0 / dz);
      gm = -g * g / z3;
    }
    a0c = 2.0 * zl0 * zr0 / (d * zr0 + 2.0 * zl0);
    b0c = (2.0 * zl0 - d * zr0) / (d * zr0 + 2.0 * zl0);
  }

  namespace k = esys65rtc;
  const std::span<double> rtc = TAKE_RTCF(k::COUNT);
  rtc[k::G] = g;
  rtc[k::Z3] = z3;
  rtc[k::G0] = g0;
  rtc[k::GM] = gm;
  rtc[k::A] = a;
  rtc[k::B] = b;
  rtc[k::RS] = el.rs;
  rtc[k::A0] = a0c;
  rtc[k::B0] = b0c;
  rtc[k::INVKVB] = 1.0 / kvb;
  rtc[k::INVKVM] = 1.0 / kvm;
  rtc[k::INVMVA] = 1.0 / mva;

  for (int32_t br : {ba, bb, bc}) {
    if (br < 1) continue;
    DEFRDBR(br, ss) = LTRUE;
    GEQ(br, ss) = inuse ? 3.0 * gm + g : g;
    BRANCH_R(br, ss) = 1.0 / GEQ(br, ss);
  }
  if (inuse) {
    for (int32_t br : {bab, bbc, bca}) {
      if (br < 1) continue;
      GEQ(br, ss) = -gm;
      DEFRDBR(br, ss) = LTRUE;
      BRANCH_R(br, ss) = std::fabs(gm) <= 1.0E-6 ? 1.0E6 : 1.0 / GEQ(br, ss);
    }
  }
  HARM_APPEND(inuse ? 3 : 4, {ba, bb, bc, bab, bbc, bca, ss},
              {el.rs, el.rp, el.l, inuse ? zr0 : 0.0, inuse ? zl0 : 0.0});
  rtc[k::EMAG] = e.mag;
  rtc[k::EANG] = e.ang;
  rtc[k::FRUN] = frun;
  TAKE_RTCL() = LVAL(inuse);
}

}  // namespace kavro
