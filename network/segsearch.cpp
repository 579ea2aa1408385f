// The segment searches of the switching-instant search: when the voltage of
// an arrester, or the current of a user-defined switch with its companion,
// leaves the present segment of its piecewise characteristic during the
// sub-step, the fraction at which it crosses the boundary and the direction
// of the change.
#include <cmath>
#include <cstdlib>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "network/swkinds.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro::swkinds {

namespace {

constexpr double NONE = 1.5;

double sign_of(double y) { return y < 0.0 ? -1.0 : 1.0; }

bool near(double y, double boundary, double tol) { return std::fabs(y - boundary) <= tol; }

}  // namespace

double arrester_search(int32_t s, int32_t b, double vs, double ve) {
  constexpr double J = 1.0E-10;
  const Arrester a = arrester_of(s, b);
  const int32_t p = NINT(ISWFORCE(b, s));
  SWBRDAT2(b, s) = 0.0;
  // The boundaries of the present segment.
  double b1 = 0.0, b2 = 0.0;
  if (p == 0) {
    b1 = a.breakpoint(2);
    b2 = -a.breakpoint(2);
  } else {
    const int32_t k = std::abs(p);
    const double sg = p < 0 ? -1.0 : 1.0;
    b1 = sg * a.breakpoint(k + 2);
    b2 = sg * a.breakpoint(k + 1);
  }
  // The segment of a voltage; beyond the last breakpoint the last segment.
  auto segment = [&](double y) {
    const double m = std::fabs(y);
    const int32_t sg = y < 0.0 ? -1 : 1;
    for (int32_t g = 1; g <= a.N; ++g)
      if (a.breakpoint(g) <= m && m < a.breakpoint(g + 1)) return sg * (g - 1);
    return sg * (a.N - 1);
  };
  int32_t s0 = segment(vs);
  const int32_t s1 = segment(ve);
  if (s0 != p && (near(vs, b1, J) || near(vs, b2, J))) s0 = p;
  if (near(ve, b1, J) || near(ve, b2, J) || s1 == s0) return NONE;
  const bool up = s1 > s0;
  double boundary = 0.0;
  if (s0 == 0) {
    boundary = up ? a.breakpoint(2) : -a.breakpoint(2);
  } else {
    const int32_t k = std::abs(s0);
    if (up)
      boundary = vs >= 0.0 ? a.breakpoint(k + 2) : -a.breakpoint(k + 1);
    else
      boundary = vs >= 0.0 ? a.breakpoint(k + 1) : -a.breakpoint(k + 2);
  }
  SWBRDAT2(b, s) = up ? 1.0 : -1.0;
  return SWFRACTION(vs, ve, boundary);
}

double user_search(int32_t s, int32_t b, double is, double ie, double fstart, bool atstepstart,
                   bool atinstant) {
  const UserSwitch u = user_of(s, b);
  const int32_t n = u.n;
  const int32_t c2 = u.companion();
  // The watched current is that of the branch and its companion together.
  const double ys = is + CBR(c2, s);
  const double ye = ie + BRCURRENT(s, c2, fstart, atstepstart, atinstant);
  const int32_t p = u.segment();
  const int32_t a = std::abs(p);
  double lower = u.breakpoint(a);
  double upper = a == n - 1 ? 1.0E6 * lower : u.breakpoint(a + 1);
  if (p < 0) {
    lower = -lower;
    upper = -upper;
  }
  int32_t e = n - 1;
  const double mag = std::fabs(ye);
  for (int32_t f = 0; f <= n - 1; ++f)
    if (u.breakpoint(f) <= mag && mag < u.breakpoint(f + 1)) {
      e = f;
      break;
    }
  if (ye < 0.0) e = -e;
  // This search's own tolerance, a hundredth of the first breakpoint; the
  // other switches keep theirs.
  const double J = 0.01 * u.breakpoint(1);
  const int32_t last = u.direction();
  u.direction() = 0;
  if (near(ye, lower, J) || near(ye, upper, J) || e == p) return NONE;
  const int32_t d = e > p ? 1 : -1;
  double boundary = 0.0;
  if (p == 0) {
    boundary = u.breakpoint(1) * sign_of(static_cast<double>(e));
  } else if (d > 0) {
    boundary = ys >= 0.0 ? u.breakpoint(a + 1) : -u.breakpoint(a);
  } else {
    boundary = ys >= 0.0 ? u.breakpoint(a) : -u.breakpoint(a + 1);
  }
  const double x = SWFRACTION(ys, ye, boundary);
  if (d * p == n - 1) return NONE;  // the top segment left outwards
  // A reversal within a thousandth of a step of the last change is not
  // taken.
  const double since = (static_cast<double>(NSTEP) + fstart) - u.last_change();
  if (x < 0.001 && since < 0.001 && last == -d) return NONE;
  u.direction() = d;
  return x;
}

}  // namespace kavro::swkinds
