// INTERPOL: the search for switching instants inside the sub-step just
// solved. Each watched switch compares the state at the start of the
// sub-step (VNODE, CBR) with the new solution (VSOL and the current it
// gives) and finds, by linear interpolation, the fraction of the sub-step at
// which its pending event occurs.
#include <cmath>
#include <cstdlib>

#include "casefiles/casefiles.h"
#include "network/netraw.h"
#include "network/network.h"
#include "network/swkinds.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr double TOL = 1.0E-10;
constexpr double NONE = 1.5;
constexpr double FLOOR = 1.0E-4;  // no event fraction lies below it
constexpr double GROUP = 1.0E-4;  // events this close to the earliest switch together

// The quantity rises past c (x from the start value; 0 when it was past c
// already at the start), or nothing.
double rises_past(double ys, double ye, double c) {
  if (!(ye > c + TOL)) return NONE;
  return ys <= c + TOL ? SWFRACTION(ys, ye, c) : 0.0;
}
double falls_past(double ys, double ye, double c) {
  if (!(ye < c - TOL)) return NONE;
  return ys >= c - TOL ? SWFRACTION(ys, ye, c) : 0.0;
}
double crosses(double ys, double ye, double c) {
  if ((ys <= c && c < ye) || (ys >= c && c > ye)) return SWFRACTION(ys, ye, c);
  return NONE;
}

// The end-of-sub-step current of switch b: from the new solution, or for an
// ideal branch from the current balance at its nodes.
double end_current(int32_t s, int32_t b, double fstart, bool atstepstart, bool atinstant) {
  if (LTEST(IDEALBR(b, s))) {
    double i = 0.0;
    IDLCUR(s, 1.0, b, i, false, atinstant);
    return i;
  }
  return BRCURRENT(s, b, fstart, atstepstart, atinstant);
}

// The event fraction of watched switch b.
double event_of(int32_t s, int32_t b, int32_t n, double fstart, bool atstepstart,
                bool atinstant) {
  const int32_t code = IORV(b, s);
  const int32_t r = std::abs(code);
  const double c = ISWFORCE(b, s);
  auto volts = [&](double& vs, double& ve) {
    const netraw::Ends e = netraw::ends(s, b, netraw::col(IEF, s), netraw::col(IET, s), n,
                                        "INTERPOL");
    vs = SSNODEVDIFF(s, e.f, e.t);
    ve = NODEVDIFF(e.f, e.t);
  };
  double vs = 0.0, ve = 0.0;
  switch (code) {
    case 13:
      return rises_past(CBR(b, s), end_current(s, b, fstart, atstepstart, atinstant), c);
    case -13:
      return falls_past(CBR(b, s), end_current(s, b, fstart, atstepstart, atinstant), c);
    case 3:
      volts(vs, ve);
      return rises_past(vs, ve, c);
    case -3:
      volts(vs, ve);
      return falls_past(vs, ve, c);
    case 4: {
      volts(vs, ve);
      const double a = std::fabs(c);
      if (!(std::fabs(ve) > a + TOL)) return NONE;
      return std::fabs(vs) <= a + TOL ? SWFRACTION(std::fabs(vs), std::fabs(ve), a) : 0.0;
    }
    default:
      break;
  }
  switch (r) {
    case 2:
      return crosses(CBR(b, s), end_current(s, b, fstart, atstepstart, atinstant), c);
    case 10:
      volts(vs, ve);
      return crosses(vs, ve, c);
    case 8:
      // A timed event inside the sub-step, not at its start and not beyond
      // the end of the step; none in a re-solution at an instant.
      if (!atinstant && TPREV < c && c <= TIME) return (c - TPREV) / DELT;
      return NONE;
    case 5:
      volts(vs, ve);
      return swkinds::arrester_search(s, b, vs, ve);
    case 15:
      return swkinds::user_search(s, b, CBR(b, s),
                                  end_current(s, b, fstart, atstepstart, atinstant), fstart,
                                  atstepstart, atinstant);
    default:
      return NONE;  // 6, 0, -4 and every other code: nothing watched
  }
}

}  // namespace

double SWFRACTION(double ys, double ye, double c) {
  if (std::fabs(ys - ye) > TOL) {
    const double x = (ys - c) / (ys - ye);
    if (x < 0.0) return 0.0;
    if (x > 1.0) return 1.0;
    return x;
  }
  return 1.0;
}

void ADJFRACTION(double& x, double q, double a0, double a1, double b0, double b1, double c) {
  const double d = (a0 - b0) + ((a1 - a0) - (b1 - b0)) * x;
  const bool falls = a0 - b0 > a1 - b1;
  if ((falls && d > c) || (!falls && d < c)) x = x + 2.0 * q * (d - c);
  if (x < FLOOR) x = FLOOR;
}

void INTERPOL(SOLCTX& ctx, double FSTART, double& FEVENT, double& FGROUP, bool ATSTEPSTART,
              bool ATINSTANT) {
  const int32_t s = ctx.ISUB;
  const int32_t nsw = NSWBR(s);
  if (nsw < 1) {
    FEVENT = FGROUP = NONE;
    return;
  }
  const int32_t n = netraw::nodes(s, "INTERPOL");
  double m = NONE;
  for (int32_t k = 1; k <= nsw; ++k) {
    const int32_t b = SWBRNO(k, s);
    if (!LTEST(NETIW12(b))) continue;
    LASTTHISBR = THISBR(b, s);
    SWBRDAT1(b, s) = NONE;
    double x = event_of(s, b, n, FSTART, ATSTEPSTART, ATINSTANT);
    if (x < FLOOR) x = FLOOR;
    if (x < m) m = x;
    SWBRDAT1(b, s) = x;
  }
  // The last of the events within GROUP of the earliest switches with it.
  FGROUP = m;
  for (int32_t k = 1; k <= nsw; ++k) {
    const int32_t b = SWBRNO(k, s);
    if (!LTEST(NETIW12(b))) continue;
    const double x = SWBRDAT1(b, s);
    if (x > FGROUP && x < m + GROUP) FGROUP = x;
  }
  FEVENT = m;
  if (FGROUP > 1.0) FGROUP = NONE;
}

}  // namespace kavro
