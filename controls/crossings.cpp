/*
 * Finds sign changes between consecutive samples and drives pulses and latches from them. Each
 * block goes through CROSSING, which keeps the previous sample in a storage slot; pulse and latch
 * then turn the direction into a held state and raise the dt of an accepted event to a small
 * minimum. Results go back through the caller's arguments, the return value or CROSSPAIRS,
 * depending on the entry point.
 */
#include "controls/crossings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "controls/slots.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/units.h"

namespace kavro {

CrossingPairState CROSSPAIRS;

namespace {

void reset_pairs() { CROSSPAIRS = CrossingPairState{}; }

// The least dt a pulse or latch reports for a crossing, so that a crossing
// exactly at the sample still reaches a switch as an event inside the step.
double least_dt(double dt) { return std::max(dt, 1.0E-5 * DELT); }

// The two lines an obsolete form prints on every call.
void obsolete_notice(std::string_view line1, std::string_view line2) {
  UNIT_WRITE(OUTUNIT, line1);
  UNIT_WRITE(OUTUNIT, line2);
}

// The pulse of KAVRO_SONON and SONON3 on its STORF pair (state, end).
double pulse(const Crossing& c, double T, int32_t enable, double& dt) {
  Slots<double> p = STORF_SLOTS(2);
  dt = c.dt;
  if (c.dir > 0.0) dt = least_dt(dt);
  // A falling crossing or enable 0 blocks a new start but does not cut a running pulse, which
  // lasts until its stored end time.
  if (enable == 0 || c.dir < 0.0 || FIRST_STEP()) {
    dt = 0.0;
  } else if (c.dir > 0.0) {
    p(1) = 1.0;
    // The small margin absorbs rounding: a pulse of 0.02 started at 0.1 is still on at 0.12 and
    // drops at the next step.
    p(2) = TIME + T + 1.0E-6 * DELT;
  }
  if (TIME > p(2)) p(1) = 0.0;
  return p(1);
}

// The latch of KAVRO_BINON and BINON3 on its STORF slot.
double latch(double set, double reset, int32_t enable, double& dt) {
  // Both crossings are evaluated even with enable 0, so the previous samples stay current and a
  // crossing missed while disabled is not reported later.
  Slots<double> d = STOR_SLOTS(2);
  const Crossing a = CROSSING(set, d(1));
  const Crossing b = CROSSING(reset, d(2));
  double& state = TAKE_STORF();
  // These are the raw crossings, before enable, reset priority and the minimum dt apply.
  CROSSPAIRS.BINONDET[0] = a.dir;
  CROSSPAIRS.BINONDET[1] = a.dt;
  CROSSPAIRS.BINONDET[2] = b.dir;
  CROSSPAIRS.BINONDET[3] = b.dt;
  dt = 0.0;
  if (enable == 0) {
    state = 0.0;
  } else if (b.dir > 0.0) {
    state = 0.0;
    dt = least_dt(b.dt);
  } else if (a.dir > 0.0) {
    state = 1.0;
    dt = least_dt(a.dt);
  }
  return state;
}

}  // namespace

KAVRO_RESET_HOOK(reset_pairs);

Crossing CROSSING(double d, double& prev) {
  const double p = prev;
  prev = d;
  Crossing c;
  if (FIRST_STEP()) return c;
  // The strict test on p reports a touch of zero once: for samples -1, 0, 1 the rise is at 0, and
  // the step to 1 gives none.
  if (p < 0.0 && d >= 0.0)
    c.dir = 1.0;
  else if (p > 0.0 && d <= 0.0)
    c.dir = -1.0;
  else
    return c;
  // From -1 to 3 the fraction is 3/4, so the crossing lies 0.75 DELT back; the guard avoids
  // dividing by a vanishing difference.
  c.dt = std::fabs(d - p) > 1.0E-30 ? d / (d - p) * DELT : 0.5 * DELT;
  return c;
}

void KAVRO_ZCD(double x, std::span<double, 2> out) {
  const Crossing c = CROSSING(x, TAKE_STOR());
  out[0] = c.dir;
  out[1] = c.dt;
}

int32_t ZCD_DIR(double x) {
  const Crossing c = CROSSING(x, TAKE_STOR());
  CROSSPAIRS.ZCDPAIR[0] = c.dir;
  CROSSPAIRS.ZCDPAIR[1] = c.dt;
  return static_cast<int32_t>(c.dir);
}

int32_t IZCD1(double x, double& dt) {
  const Crossing c = CROSSING(x, TAKE_STOR());
  CROSSPAIRS.IZCDPAIR[0] = c.dir;
  CROSSPAIRS.IZCDPAIR[1] = c.dt;
  dt = c.dt;
  obsolete_notice("Obsolete Function: IZCD1", "  Use Subroutine KAVRO_ZCD instead.");
  return static_cast<int32_t>(c.dir);
}

void KAVRO_SONON(double x, double y, double T, int32_t enable, std::span<double, 2> out) {
  const Crossing c = CROSSING(x - y, TAKE_STOR());
  double dt = 0.0;
  out[0] = pulse(c, T, enable, dt);
  out[1] = dt;
}

double SONON3(double x, double T, int32_t enable, double& dt) {
  const Crossing c = CROSSING(x, TAKE_STOR());
  const double state = pulse(c, T, enable, dt);
  CROSSPAIRS.SONONPAIR[0] = state;
  CROSSPAIRS.SONONPAIR[1] = dt;
  obsolete_notice("Obsolete Function: SONON3", "  Use Subroutine KAVRO_SONON instead.");
  return state;
}

void KAVRO_BINON(double x, double xref, double y, double yref, int32_t enable,
                 std::span<double, 2> out) {
  double dt = 0.0;
  out[0] = latch(x - xref, y - yref, enable, dt);
  out[1] = dt;
}

double BINON3(double x, double y, int32_t enable, double& dt) {
  const double state = latch(x, y, enable, dt);
  CROSSPAIRS.BINONPAIR[0] = state;
  CROSSPAIRS.BINONPAIR[1] = dt;
  obsolete_notice("Obsolete Function: BINON3", "  Use Subroutine KAVRO_BINON instead.");
  return state;
}

}  // namespace kavro
