// The set-up of the all-in-one forms of the three-phase source: their
// impedance checks, elements and companion constants, kept in their STOR
// block.
#include <cmath>
#include <numbers>

#include "devices/esys65.h"
#include "devices/esys65_model.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/outmsg.h"
#include "storage/runstate.h"

namespace kavro::esys65 {

namespace {

// Turns the five impedance numbers of a source into circuit elements, and those into the factors
// its step-by-step model works with. SETUP_ALLINONE writes the factors to STOR slots counted from
// n and returns them together with the elements, which are not stored. LOAD_CONSTANTS reads the
// same slots back, so it needs the same n and a set-up that has already run.
constexpr double DEG = std::numbers::pi / 180.0;

[[noreturn]] void abort_lines(std::string_view name, std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) WRITE_LIST(OUTUNIT, {l});
  ABNORMAL_END(name, 0);
}

}  // namespace

AllInOne SETUP_ALLINONE(Form form, std::string_view name, int32_t n, const Ports& at,
                        const std::array<double, 5>& z, double fz, double kvb, double mva,
                        double kvm, int32_t zero) {
  const int32_t ss = at.ss;
  for (int32_t k : at.node)
    if (k > 0) CHK_NODE(name, k, ss);
  if (at.neutral > 0) CHK_NODE(name, at.neutral, ss);
  // A base power near zero gives a huge base impedance instead of a division by zero. With 230 kV
  // and 100 MVA, zb is 529 ohm and lim 0.00529 ohm.
  const double zb = mva < 1.0E-10 ? 1.0E10 : kvb * kvb / mva;
  const double w = TWOPI * fz;
  const bool given = zero == 1;
  const double lim = 1.0E-5 * zb;
  auto outmsg = [&](int32_t number) {
    OUTMSG(number, at.node[0], at.node[1], at.node[2], ss, zb, "");
  };

  AllInOne r;
  if (z[0] > 0.0) {
    // Magnitude and angle: the type-4 fit. An angle of 0 has no fit (and
    // none beyond 89.99 degrees).
    if (!(z[0] >= lim)) outmsg(408);
    if (!(z[1] > 0.0 && z[1] <= 89.99))
      abort_lines(name, {"Invalid +ve Sequence Impedance Entered!", "0 < Phase Angle < 89.9 deg!",
                         "Aborting....."});
    if (given && !(z[3] >= lim)) outmsg(409);
    if (!(z[2] >= 2.0)) outmsg(410);
    r.el = FIT(z[0], z[1] * DEG, z[2], w);
    if (given) ZERO_FROM_POLAR(z[3], z[4], w, r.r0, r.l0);
  } else {
    if (given && (!(z[3] >= lim) || !(w * z[4] >= lim))) {
      if (form == Form::NODE) outmsg(409);
      abort_lines(name, {"Invalid Zero Sequence Impedance Entered!", "0<Phase Angle< 90 deg and ",
                         "Mag. must be > 0.01% of base impedance!", "Aborting....."});
    }
    // Rp arrives with its sign turned, and that sign selects this form: z = {-50, 2, 0.1, ...}
    // means Rp 50 ohm, Rs 2 ohm and L 0.1 H.
    r.el = {z[1], -z[0], z[2]};
    if (given) {
      r.r0 = z[3];
      r.l0 = z[4];
    }
  }
  // One absent phase drops the zero sequence, even though its data have been checked above.
  const bool all = at.node[0] > 0 && at.node[1] > 0 && at.node[2] > 0;
  r.c = COMPANION(r.el, given && all, r.r0, r.l0, form != Form::NODE);
  // The three reciprocals must follow COMPANION, whose result replaces the whole of r.c.
  r.c.invkvb = 1.0 / kvb;
  r.c.invkvm = 1.0 / kvm;
  r.c.invmva = 1.0 / mva;

  namespace sl = esys65slot;
  auto st = [n](int32_t slot) -> double& { return STOR(n + slot); };
  st(sl::G) = r.c.g;
  st(sl::Z3) = r.c.z3;
  st(sl::G0) = r.c.g0;
  st(sl::GM) = r.c.gm;
  st(sl::A) = r.c.a;
  st(sl::B) = r.c.b;
  st(sl::RS) = r.c.rs;
  st(sl::A0) = r.c.a0;
  st(sl::B0) = r.c.b0;
  st(sl::ZS) = r.c.zs ? 1.0 : 0.0;
  st(sl::INVKVB) = r.c.invkvb;
  st(sl::INVKVM) = r.c.invkvm;
  st(sl::INVMVA) = r.c.invmva;
  return r;
}

// Mirrors the list of stores in SETUP_ALLINONE: a constant added there must be read here from the
// same slot. The zero-sequence flag is held as 1.0 or 0.0 and rounded before the comparison.
Constants LOAD_CONSTANTS(int32_t n) {
  namespace sl = esys65slot;
  auto st = [n](int32_t slot) { return STOR(n + slot); };
  Constants c;
  c.g = st(sl::G);
  c.z3 = st(sl::Z3);
  c.g0 = st(sl::G0);
  c.gm = st(sl::GM);
  c.a = st(sl::A);
  c.b = st(sl::B);
  c.rs = st(sl::RS);
  c.a0 = st(sl::A0);
  c.b0 = st(sl::B0);
  c.zs = NINT(st(sl::ZS)) == 1;
  c.invkvb = st(sl::INVKVB);
  c.invkvm = st(sl::INVKVM);
  c.invmva = st(sl::INVMVA);
  return c;
}

}  // namespace kavro::esys65
