// SWITCHBR: the switchings due at an instant inside the step, applied on the
// branch tables without calling the models (through the switch services, as
// a model would close or open the switch); the models find the new state at
// their next call. Each switching lowers MXINV for the rows it changes.
#include <cmath>
#include <cstdlib>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "network/swkinds.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The reversal count of a segment change in direction r: the sign records
// the last direction (negative downwards), the size grows by one with every
// change that reverses the previous one, and a change in the same direction
// as the previous one starts it again at 0.
int32_t reversals(int32_t q, int32_t r) {
  if (r > 0) return q < 0 ? 1 - q : 0;
  return q < 0 ? 0 : -q - 1;
}

void arrester(int32_t s, int32_t b) {
  const swkinds::Arrester a = swkinds::arrester_of(s, b);
  const int32_t r = NINT(SWBRDAT2(b, s));
  const int32_t p = NINT(ISWFORCE(b, s));
  const double v = BRVOLT(s, b);
  const int32_t q = reversals(NETIW14(b), r);
  NETIW14(b) = q;
  if (std::abs(q) >= 10) {
    NETIW12(b) = LFALSE;
    WRITE_LIST(OUTUNIT, {"Arrester: Excess Switching:", s, b, TPREV});
  } else if (std::abs(q) == 5) {
    WRITE_LIST(OUTUNIT, {"Arrester: Repeat Switching:", s, b, TPREV});
  }
  // The characteristic has segments 0 to N - 1 on either side; a change
  // beyond the last one keeps the last.
  int32_t next = p + r;
  if (std::abs(next) > a.N - 1) next = p;
  const int32_t k = std::abs(next);
  GSWON(b, s) = a.conductance(k);
  // The segment's series voltage takes the sign of the branch voltage.
  SWBRDAT2(b, s) = v >= 0.0 ? -a.series_voltage(k) : a.series_voltage(k);
  SWBR_ON(s, b, 5, next);
}

void user_defined(int32_t s, int32_t b) {
  const swkinds::UserSwitch u = swkinds::user_of(s, b);
  const int32_t r = u.direction();
  const int32_t q = reversals(NETIW14(b), r);
  NETIW14(b) = q;
  if (std::abs(q) == 10) NETIW12(b) = LFALSE;
  const int32_t next = u.segment() + r;
  // With its companion the branch makes up the trapezoidal conductance
  // DELT / (2 L) of the segment's inductance; segment 0 is open.
  GEQ(b, s) = next != 0 ? 0.5 * DELT / u.inductance(std::abs(next)) - GEQ(u.companion(), s) : 0.0;
  u.segment() = next;
  // The instant of the change counted in steps: the step number and the
  // fraction of the step at which the solution stands.
  u.last_change() = TPREV / DELT + 1.0;
}

void valve(int32_t s, int32_t b) {
  const swkinds::Valve v{THISBR(b, s)};
  NETIW14(b) = NETIW14(b) - 1;
  if (NETIW14(b) <= 0) {
    NETIW12(b) = LFALSE;
    WRITE_LIST(OUTUNIT, {"PESwitch: Reached 10 (max) interp./step.", b});
  }
  if (LTEST(OPENBR(b, s))) {
    v.turned_on() = TPREV;
    // Conducting until its current falls below the holding current.
    SWBR_ON(s, b, -13, v.holding_current());
  } else {
    v.turned_off() = TPREV;
    // A diode turns on again by its forward voltage; the other valves wait
    // for their model.
    SWBR_OFF(s, b, v.type() == 0 ? 3 : 6, v.forward_voltage());
  }
}

// A plain switch changes state and is no longer watched until its model
// names a new event.
void plain(int32_t s, int32_t b) {
  if (LTEST(OPENBR(b, s)))
    SWBR_ON(s, b, 6, 0.0);
  else
    SWBR_OFF(s, b, 6, 0.0);
}

}  // namespace

void SWITCHBR(SOLCTX& ctx, double FEVENT) {
  const int32_t s = ctx.ISUB;
  const int32_t nsw = NSWBR(s);
  for (int32_t k = 1; k <= nsw; ++k) {
    const int32_t b = SWBRNO(k, s);
    if (FEVENT < SWBRDAT1(b, s) || !LTEST(NETIW12(b))) {
      SWBRDAT1(b, s) = 1.5;
      continue;
    }
    LASTTHISBR = THISBR(b, s);
    switch (swkinds::kind_of(s, b)) {
      case swkinds::Kind::ARRESTER: arrester(s, b); break;
      case swkinds::Kind::USER: user_defined(s, b); break;
      case swkinds::Kind::VALVE: valve(s, b); break;
      case swkinds::Kind::PLAIN: plain(s, b); break;
    }
    LOWER_MXINV(s, IEF(b, s), IET(b, s));
  }
}

}  // namespace kavro
