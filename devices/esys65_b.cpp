// ESYS65_B: set-up of the three-phase source behind impedance.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

#include "devices/esys65.h"
#include "devices/esys65_model.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/harmonics.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// Checks the impedance data, reduces either input form to the elements Rs, Rp and L, and finds the
// EMF the source starts from. The elements then go through COMPANION, and the resulting factors,
// the reciprocals of the bases and the EMF are left in run-time constants for the per-step
// routine. Bad data end the run through fail before a constant is taken. The helpers work in ohms,
// kV and MVA, with angles passing between degrees and radians.
constexpr std::string_view NAME = "ESYS65_B";
constexpr double DEG = std::numbers::pi / 180.0;

[[noreturn]] void fail(std::string_view text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(NAME, 0);
}

using esys65::Elements;

// The positive-sequence elements from the magnitude and angle.
Elements from_polar(int32_t ztype, double z, double thdeg, double q, double w) {
  // The fit gets a harmonic number of at least 2, so a smaller q is raised here and not rejected.
  if (ztype == 4) return esys65::FIT(z, thdeg * DEG, std::max(q, 2.0), w);
  const double th = thdeg * DEG;
  Elements el;
  // For Rp parallel L, the magnitude z at angle th needs Rp = z / cos(th) and w L = z / sin(th).
  // With 10 ohm at 60 degrees, Rp is 20 ohm and w L 11.55 ohm. At angle 0 the sine is zero, so L
  // is set to 0, which emf_from_flow takes as no parallel part.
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
  // Both stay zero when Rp or L is missing, which leaves Rs as the whole impedance.
  double zpm = 0.0, zpa = 0.0;
  if (el.rp >= 1.0E-20 && el.l >= 1.0E-20) {
    const double yr = 1.0 / el.rp, yx = 1.0 / (w * el.l);
    zpm = 1.0 / std::sqrt(yr * yr + yx * yx);
    // The inductive susceptance is really negative, but inverting the admittance turns the angle's
    // sign, so positive yx gives the impedance angle directly, in degrees.
    zpa = RECT2ANG(yr, yx);
  }
  const double zr = el.rs + POL2RE(zpm, zpa), zi = POL2IM(zpm, zpa);
  double sm = std::sqrt(p * p + q * q);
  // Only the magnitude needs the base: the angle of P and Q is the same in per unit and in MW and
  // MVAr.
  if (kind == 3) sm *= mva;
  // No drop can be formed at a terminal voltage of zero.
  const double dv = v > 1.0E-20 ? RECT2MAG(zr, zi) * sm / v : 0.0;
  // Conjugating S subtracts its angle, and conjugating V in the divisor adds phi. With 230 kV at 0
  // degrees, 100 MW, no Q and 10 ohm at 60 degrees, the drop is 4.35 kV at 60 degrees and the EMF
  // about 232.2 kV at 0.93 degrees.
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
  const double w = esys65::TWOPI * fz;
  const double phi = phase * DEG;
  const bool zgiven = zero != 0;
  const std::array<int32_t, 3> nodes = esys65::BRANCH_PORTS(ss, ba, bb, bc, bab, bbc, bca).node;
  const double zb = mva < 1.0E-10 ? 1.0E10 : kvb * kvb / mva;

  // Data checks; a value that is not a number fails them too.
  double th = 0.0;
  if (zform == 1) {
    if (!(z1 >= 1.0E-8 * zb)) fail("Impedance[+] is < .000001% of Base Impedance");
    // Types 1 and 2 have a fixed angle and ignore a1; only the types above 2 use it, so only they
    // have it checked.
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
    // Type 2 keeps a very large Rp beside L, so that the parallel formulas still have a finite
    // resistance to work with.
    el.rp = ztype >= 3 ? rp : ztype == 2 ? 1.0E10 : 0.0;
    el.rs = ztype == 1 || ztype == 4 ? rs : 0.0;
  }
  double zr0 = 0.0, zl0 = 0.0;
  if (zgiven) {
    if (zform == 1) {
      esys65::ZERO_FROM_POLAR(z0, a0, w, zr0, zl0);
    } else {
      zr0 = r0;
      zl0 = l0;
    }
  }

  // Without a load flow the given voltage is itself the EMF; direct current replaces its angle by
  // 90 degrees.
  Emf e{v, kind == 2 ? std::numbers::pi / 2.0 : phi};
  if (loadflow == 1) e = emf_from_flow(kind, el, w, v, phi, p, q, mva);

  for (int32_t n : nodes)
    if (n > 0) CHK_NODE(NAME, n, ss);

  // The trapezoidal companions; the zero sequence needs all three phases.
  const esys65::Constants c = esys65::COMPANION(
      el, zgiven && nodes[0] > 0 && nodes[1] > 0 && nodes[2] > 0, zr0, zl0, true);
  namespace k = esys65rtc;
  const std::span<double> rtc = TAKE_RTCF(k::COUNT);
  rtc[k::G] = c.g;
  rtc[k::Z3] = c.z3;
  rtc[k::G0] = c.g0;
  rtc[k::GM] = c.gm;
  rtc[k::A] = c.a;
  rtc[k::B] = c.b;
  rtc[k::RS] = c.rs;
  rtc[k::A0] = c.a0;
  rtc[k::B0] = c.b0;
  rtc[k::INVKVB] = 1.0 / kvb;
  rtc[k::INVKVM] = 1.0 / kvm;
  rtc[k::INVMVA] = 1.0 / mva;

  esys65::SET_BRANCHES(esys65::BRANCH_PORTS(ss, ba, bb, bc, bab, bbc, bca), c, el, zr0, zl0);
  rtc[k::EMAG] = e.mag;
  rtc[k::EANG] = e.ang;
  rtc[k::FRUN] = frun;
  // Stores what COMPANION decided, not the argument zero, since a missing phase rules the zero
  // sequence out.
  TAKE_RTCL() = LVAL(c.zs);
}

}  // namespace kavro
