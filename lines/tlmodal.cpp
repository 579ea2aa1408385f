// What the two modal line readers share: the travel-time rule with its
// messages about travel times shorter than a step, and the terminal
// conductance matrix of the line's modes.
#include <algorithm>
#include <cmath>
#include <string>

#include "casefiles/linereader.h"
#include "lines/lines.h"
#include "lines/tlline.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"
#include "storage/runstate.h"

namespace kavro::tlline {

namespace {

// A value in a message text: general notation, 16 significant digits in 23
// characters, without the blanks around it.
std::string value_text(double v) {
  const std::string f = FMT_G(v, 23, 16);
  const std::size_t a = f.find_first_not_of(' ');
  // A field of blanks alone gives an empty text, so the substr below never starts at npos.
  if (a == std::string::npos) return std::string();
  return f.substr(a, f.find_last_not_of(' ') - a + 1);
}

}  // namespace

void SHORT_TRAVEL(const Line& c, double s, bool phase_domain) {
  // Counts down the short travel times still to be reported, so it must hold their number before
  // the first call; with 3 of them, the third call writes the summary.
  --TL_NSHORT;
  // Steps to microseconds, DELT being in seconds: 0.4 steps of 50 us give 20 us.
  const double t = s * 1.0E6 * DELT;
  // Keeps the shortest time over all calls, for the summary.
  RUNQV01 = std::min(RUNQV01, t);
  NONSTD_MSG(0, 0, 2, "Time step is too large for the tline/cable " + c.msgname + ". ");
  NONSTD_MSG(0, 0, -1,
             "Reduce the time step to " + value_text(t) + " [us] or less, or Use pi section models.");
  if (TL_NSHORT != 0) return;
  NONSTD_MSG(0, 0, 3,
             phase_domain ? "For better accuracy, make time step less than "
                          : "For better accuracy, make time step less than");
  NONSTD_MSG(0, 0, 0,
             std::string(phase_domain ? "" : " ") + "1/10th of the shortest travel time which is " +
                 value_text(RUNQV01) + " [us].");
  if (LTEST(TL_DTABORT)) {
    NONSTD_MSG(0, 0, -1, " Aborting due to time step being too large.");
    ABNORMAL_END("DSLINT", 0);
  }
  NONSTD_MSG(0, 0, -1, " Continuing with travel time(s) adjusted to one time step.");
}

void TRAVEL_TIME(const Line& c, int32_t k, int32_t m, double tau) {
  // Must come first: a NaN fails the s < 1.0 test too and would reach the integer conversion in
  // RING_OF.
  if (!std::isfinite(tau))
    BAD_LINE(c, "the travel time of mode " + std::to_string(k) + " of line # " +
                    std::to_string(c.family) + " is not a number");
  double s = tlread::STEPS_OF(tau);
  if (s < 1.0) {
    SHORT_TRAVEL(c, s, false);
    s = 1.0;
  }
  // Set after the short-time test, so a short mode of an infinitely long line is still reported
  // and counted down.
  if (c.inflength) s = 1.0;
  int32_t whole = 0;
  double fraction = 0.0;
  // With s = 3.7, interpolation gives 3 and about 0.7, NOINT gives 4 and 0.
  tlread::RING_OF(s, c.interp, whole, fraction);
  TLMODE06(m) = whole;
  TLXW03(m) = fraction;
  // Summed in 64 bits and stored capped, so a huge ring cannot wrap the count past the ND31 check.
  const int64_t rings = int64_t{TLIV03} + whole;
  TLIV03 = static_cast<int32_t>(std::min<int64_t>(rings, INT32_MAX));
  if (rings > ND31) {
    CABLE_NAME(c);
    OUTMSG(36, whole, k, ND31, 0.0, 0.0, LASTLINE().view());
  }
}

void MODAL_CONDUCTANCE(const Line& c) {
  const int32_t n = c.n;
  // T lies conductor by conductor, n modes each: for n = 3, mode 2 of conductor 3 is entry t0 + 8.
  auto T = [&](int32_t mode, int32_t conductor) {
    return TLTI(c.t0 + (conductor - 1) * n + mode);
  };
  // T' diag(g) goes into TLRW04 first; the modal conductances TLXW04 from q0 + 1 to q0 + n must
  // already be set.
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t m = 1; m <= n; ++m) TLRW04(i, m) = T(m, i) * TLXW04(c.q0 + m);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      double g = 0.0;
      for (int32_t m = 1; m <= n; ++m) g += TLRW04(i, m) * T(m, j);
      TLRW05(i, j) = g;
    }
}

}  // namespace kavro::tlline
