// RLC_BRANCH and the fixed loads RES_LOAD3, IND_LOAD3, CAP_LOAD3.
#include "devices/rlc_branch.h"

#include <cmath>
#include <string_view>

#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"

namespace kavro {

namespace {

// Each element becomes its trapezoidal companion resistance; their series sum gives the branch
// conductance and the history coefficients, kept in per-branch arrays, and the subsystem matrix is
// corrected by the change in conductance. The fixed loads convert rated power and voltage into one
// R, L or C value and set it on three branches through the same routine.
constexpr double TWOPI = 6.283185307179586;
constexpr std::string_view DASHES = "-----------------------------------------------";

// The boxed notice of a resistance dropped at the short-circuit limit.
void notice_ideal(int32_t br, int32_t ss, bool reactive) {
  WRITE_LIST(OUTUNIT, {DASHES});
  WRITE_LIST(OUTUNIT, {"Branch ", br, " in SS ", ss});
  if (reactive) WRITE_LIST(OUTUNIT, {"Resistive portion"});
  WRITE_LIST(OUTUNIT, {"has been converted to an ideal branch because"});
  WRITE_LIST(OUTUNIT, {"R value is less than the user defined limit!"});
  WRITE_LIST(OUTUNIT, {DASHES});
}

// The stored matrix follows the change dg of the branch's conductance: the
// coupling of its two nodes, or the diagonal of its one node off ground.
void correct_matrix(int32_t ss, int32_t a, int32_t b, double dg) {
  if (a == 0 && b == 0) return;  // no entry to correct
  const View2<double> gm = GET_GM(ss);
  if (a != 0 && b != 0) {
    gm(a, b) += dg;
    gm(b, a) += dg;
  } else {
    // One of the two numbers is 0, so the sum is the other node: 0 and 7 give entry (7, 7).
    gm(a + b, a + b) += dg;
  }
}

// One load on the three branches.
void load3(int32_t ss, const int32_t (&b)[3], bool r, bool l, bool c, double x) {
  for (int32_t k : b)
    RLC_BRANCH(k, ss, LVAL(r), LVAL(l), LVAL(c), r ? x : 0.0, l ? x : 0.0, c ? x : 0.0);
}

}  // namespace

void RLC_BRANCH(int32_t br, int32_t ss, int32_t has_r, int32_t has_l, int32_t has_c, double r,
                double l, double c) {
  const int32_t a = IEF(br, ss);
  const int32_t b = IET(br, ss);
  // Read before GEQ is overwritten, so that only the difference reaches the matrix and a repeat
  // call with the same data adds nothing.
  const double gold = GEQ(br, ss);

  double zl = 0.0;
  if (has_l != 0) {
    INDUCTOR(br, ss) = LTRUE;
    zl = 2.0 * l / DELT;
    if (std::fabs(zl) > 1.0E-20) G2L(br, ss) = 1.0 / zl;
    BRANCH_L(br, ss) = l;
  } else {
    INDUCTOR(br, ss) = LFALSE;
    G2L(br, ss) = 0.0;
    BRANCH_L(br, ss) = 0.0;
  }

  double zc = 0.0;
  if (has_c != 0) {
    CAPACITR(br, ss) = LTRUE;
    // c is in microfarads: 10 with a 50 microsecond step gives 2.5 ohm.
    zc = 5.0E5 * DELT / c;
    if (std::fabs(zc) > 1.0E-20) G2C(br, ss) = 1.0 / zc;
    BRANCH_C(br, ss) = c * 1.0E-6;
  } else {
    CAPACITR(br, ss) = LFALSE;
    G2C(br, ss) = 0.0;
    BRANCH_C(br, ss) = 0.0;
  }

  double reff = 0.0;
  bool ideal = LTEST(IDEALBR(br, ss));
  if (has_r != 0) {
    RESISTOR(br, ss) = LTRUE;
    const double rsc = 1.0 / SHORT_CIRCUIT(ss);
    // The limit is held as a conductance, so 2000 S drops any resistance up to 0.0005 ohm.
    if (std::fabs(r) > rsc) {
      reff = r;
    } else {
      const bool reactive = has_l != 0 || has_c != 0;
      notice_ideal(br, ss, reactive);
      if (reactive) {
        // The reactive part stays an ordinary branch.
        RESISTOR(br, ss) = LFALSE;
      } else {
        IDEALBR(br, ss) = LTRUE;
        IDEALSS(ss) = LTRUE;
        ideal = true;
      }
    }
  } else {
    RESISTOR(br, ss) = LFALSE;
  }
  BRANCH_R(br, ss) = reff;

  // A capacitance of zero has no finite companion resistance: the branch
  // is open, with no history to carry.
  const bool open = !std::isfinite(zc);
  const double sum = zl + zc + reff;
  // With no elements the sum is 0 and so is g, which is how a disabled load becomes an open
  // branch.
  double g = std::fabs(sum) > 1.0E-20 ? 1.0 / sum : 0.0;
  if (ideal || open) g = 0.0;
  GEQ(br, ss) = GEQD(br, ss) = GSWON(br, ss) = GSWOFF(br, ss) = g;
  // An infinite zc times g = 0 would be NaN, so the coefficients are set directly.
  if (open) {
    RLG(br, ss) = RCG(br, ss) = RCL(br, ss) = RSC(br, ss) = RSL(br, ss) = 0.0;
  } else {
    RLG(br, ss) = zl * g;
    RCG(br, ss) = zc * g;
    RCL(br, ss) = zl * g * zc;
    RSC(br, ss) = zl * g * (zc + reff);
    RSL(br, ss) = zc * g * (zl + reff);
  }

  if (!LTEST(SWITCH(br, ss))) correct_matrix(ss, a, b, g - gold);
}

void RES_LOAD3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t delta, double p, double v) {
  if (p <= 1.0E-20) {
    NONSTD_MSG(CMPID1, CMPID2, 1, "Resistive load disabled due to unrealistic data");
    load3(ss, {b1, b2, b3}, false, false, false, 0.0);
    return;
  }
  double r = v * v / std::fabs(p);
  // A delta branch sees root 3 times the phase voltage, so equal power needs three times the
  // resistance: 10 MW at 100 kV gives 1000 ohm, or 3000 in delta.
  if (delta != 0) r *= 3.0;
  load3(ss, {b1, b2, b3}, true, false, false, r);
}

void IND_LOAD3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t delta, double q, double v,
               double f) {
  // A negative q is taken by its magnitude, whereas the resistive load is disabled by a negative
  // p.
  if (std::fabs(q) <= 1.0E-20 || f <= 1.0E-20) {
    NONSTD_MSG(CMPID1, CMPID2, 1, "Reactive load disabled due to unrealistic load or frequency");
    load3(ss, {b1, b2, b3}, false, false, false, 0.0);
    return;
  }
  double l = v * v / (TWOPI * f * std::fabs(q));
  if (delta != 0) l *= 3.0;
  load3(ss, {b1, b2, b3}, false, true, false, l);
}

void CAP_LOAD3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t delta, double q, double v,
               double f) {
  // v is a divisor below and must not be 0; q may be, as c = 0 ends as an open branch.
  if (v <= 1.0E-20 || f <= 1.0E-20) {
    NONSTD_MSG(CMPID1, CMPID2, 1,
               "Capacitive load disabled due to unrealistic voltage or frequency");
    load3(ss, {b1, b2, b3}, false, false, false, 0.0);
    return;
  }
  double c = std::fabs(q) * 1.0E6 / (TWOPI * f * v * v);
  // Capacitance varies inversely with impedance, so delta takes a third: 10 Mvar at 100 kV and 50
  // Hz gives about 3.18 microfarads, or 1.06.
  if (delta != 0) c *= 0.333333333333333;
  load3(ss, {b1, b2, b3}, false, false, true, c);
}

}  // namespace kavro
