/*
 * Computes timers, latches and gates, one call per time step. The stateful blocks keep their
 * memory in STOR, STORI and STORF slots, taken before any return. MONOSTABLE, MONO_EDGE and
 * PULSE_TIMER store instants to compare with TIME, while DELAY_ON and PULSE_DELAY count down by
 * DELT. Edges are found by shifting a level by 0.5 and passing it to CROSSING.
 */
#include "controls/logic.h"

#include <algorithm>
#include <cmath>

#include "controls/crossings.h"
#include "controls/limitval.h"
#include "controls/slots.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/state.h"

namespace kavro {

EdgePairState EDGEPAIRS;

namespace {

void reset_edges() { EDGEPAIRS = EdgePairState{}; }

// PULSE_DELAY's states.
constexpr int32_t OFF = 0;
constexpr int32_t ON_DELAY = 1;
constexpr int32_t ON = 2;
constexpr int32_t OFF_DELAY = 3;

// PULSE_TIMER: start and end of the pulse, the armed mark.
constexpr int32_t PULSE_START = 1;
constexpr int32_t PULSE_END = 2;
constexpr int32_t ARMED = 3;

// One step of a delay timer; true once it has run out.
bool count_down(double& timer) {
  timer -= DELT;
  // The half-step margin absorbs the rounding of repeated subtraction: a delay of 3*DELT runs out
  // on the third call even if a tiny remainder is left.
  return timer < 0.5 * DELT;
}

}  // namespace

KAVRO_RESET_HOOK(reset_edges);

int32_t MONOSTABLE(int32_t trigger, double T) {
  Slots<double> s = STOR_SLOTS(2);
  int32_t state = NINT(s(1));
  if (trigger > 0) {
    state = 1;
    s(2) = TIME + T;
  }
  // A T of zero or less ends the pulse in the call that starts it.
  if (!(s(2) > TIME)) state = 0;
  s(1) = state;
  return state;
}

int32_t MONO_EDGE(int32_t input, double T) {
  Slots<double> s = STOR_SLOTS(3);
  const Crossing c = CROSSING(input - 0.5, s(1));
  EDGEPAIRS.EDGEPAIR[0] = c.dir;
  EDGEPAIRS.EDGEPAIR[1] = c.dt;
  int32_t state = NINT(s(2));
  if (c.dir > 0.0) {
    state = 1;
    // Timed from the step that sees the edge; c.dt is only passed on to EDGEPAIRS.
    s(3) = TIME + T;
  }
  if (!(s(3) > TIME)) state = 0;
  s(2) = state;
  return state;
}

int32_t DELAY_ON(int32_t input, double delay) {
  double& left = TAKE_STOR();
  if (FIRST_STEP()) left = delay;
  if (input <= 0) {
    // The delay is reloaded only here after the first step, so a change made while the input is on
    // waits until it goes off.
    left = delay;
    return 0;
  }
  left -= DELT;
  return left <= 0.0 ? 1 : 0;
}

int32_t PULSE_DELAY(int32_t trigger, int32_t release, double on_delay, double off_delay,
                    int32_t initial, int32_t& output) {
  int32_t& state = TAKE_STORI();
  double& timer = TAKE_STORF();
  if (FIRST_STEP()) {
    if (initial == 0) state = OFF;
    if (initial == 1) state = ON;
  }
  switch (state) {
    case OFF:
      output = 0;
      if (trigger > 0) {
        // The trigger is read only in OFF, so dropping it does not cancel the delay. With on_delay
        // = 2*DELT the output turns on two calls later.
        timer = on_delay;
        state = ON_DELAY;
      }
      break;
    case ON_DELAY:
      output = count_down(timer) ? (state = ON, 1) : 0;
      break;
    case ON:
      output = 1;
      if (release > 0) {
        timer = off_delay;
        state = OFF_DELAY;
      }
      break;
    case OFF_DELAY:
      output = count_down(timer) ? (state = OFF, 0) : 1;
      break;
    default:
      break;
  }
  return state;
}

double PULSE_TIMER(double delay, double dur, double a, double b, double off, double on) {
  Slots<double> s = STOR_SLOTS(3);
  // A new pulse is armed at most once per call, after which one of the
  // first, second or fourth rules holds.
  for (int pass = 0; pass < 2; ++pass) {
    // While the delay or dur runs, the first two rules return before a and b are compared.
    if (s(PULSE_START) > TIME) return off;
    if (s(PULSE_END) > TIME) {
      s(PULSE_END) = s(PULSE_START) + dur;
      return on;
    }
    if (a > b) {
      s(ARMED) = 0.0;
      return off;
    }
    if (s(ARMED) > 0.5) {
      s(PULSE_END) = s(PULSE_START) + dur;
      return on;
    }
    // With delay = 0 the second pass already returns on in this call.
    s(PULSE_START) = TIME + delay;
    s(PULSE_END) = s(PULSE_START) + dur;
    s(ARMED) = 1.0;
  }
  return off;  // not reached: the second pass ends in a rule
}

void FLIPFLOP_CK(int32_t J, int32_t K, int32_t set, int32_t reset, int32_t clock, int32_t& Q,
                 int32_t& notQ) {
  Slots<double> s = STOR_SLOTS(2);
  const int32_t q0 = NINT(s(1));
  int32_t q = q0;
  const Crossing c = CROSSING(clock - 0.5, s(2));
  EDGEPAIRS.FLIPFLOPDIR = c.dir;
  if (c.dir > 0.0) {
    if (J > 0 && K <= 0) q = 1;
    if (J <= 0 && K > 0) q = 0;
  }
  if (set > 0 && reset <= 0) q = 1;
  if (set <= 0 && reset > 0) q = 0;
  // Both inputs on also discard a clocked change. The 64-bit product cannot overflow.
  if (int64_t{set} * reset > 0) q = q0;
  Q = q;
  notQ = 1 - q;
  s(1) = q;
}

int32_t LOGIC_EQV(int32_t a, int32_t b) {
  return (a == 0 && b == 0) || (a > 0 && b > 0) ? 1 : 0;
}

int32_t LOGIC_ANDOR(int32_t a, int32_t b, int32_t c, int32_t d) {
  return static_cast<int32_t>(std::max(int64_t{a} * b, int64_t{c} * d));
}

int32_t INTEG_COUNT(int32_t up, int32_t down, double rise, double fall, int32_t initial) {
  Slots<double> s = STOR_SLOTS(3);
  if (FIRST_STEP()) {
    // The rates are fixed on the first step. With rise = 2 the level gains 8 per second and takes
    // 2 s from -8 to the switching level 8.
    s(1) = 16.0 / rise;
    s(2) = 16.0 / fall;
    s(3) = initial > 0 ? 11.0 : -8.0;
  }
  s(3) = LIMITVAL(-8.0, 11.0, (up * s(1) - down * s(2)) * DELT + s(3));
  return s(3) >= 8.0 ? 1 : 0;
}

void OPPSIGN_FRAC(double a, double b, double& indicator) {
  Slots<double> s = STOR_SLOTS(3);
  const int32_t sa = a > 0.0 ? 1 : 0;
  const int32_t sb = b > 0.0 ? 1 : 0;
  const int32_t opp = sa != sb ? 1 : 0;
  const Crossing ea = CROSSING(sa - 0.5, s(2));
  const Crossing eo = CROSSING(opp - 0.5, s(3));
  EDGEPAIRS.OPPSIGNPAIR[0] = eo.dir;
  EDGEPAIRS.OPPSIGNPAIR[1] = eo.dt;
  // When the signs begin to differ, a sign change of a in the same step shows that a caused it;
  // otherwise b did. The mark is kept until the next such edge.
  if (eo.dir > 0.0) s(1) = ea.dir != 0.0 ? 1.0 : -1.0;
  indicator = opp * s(1);
}

double THD_CALC(int32_t n, int32_t percent, std::span<const double> h, std::span<double> out) {
  n = static_cast<int32_t>(std::min<std::size_t>({static_cast<std::size_t>(std::max(n, 0)),
                                                  h.size(), out.size()}));
  if (n < 1 || std::fabs(h[0]) < 1.0E-20) return 0.0;
  // out must not overlap h, since h[0] is still needed as divisor. For h = 10, 3, 4 the ratios are
  // 1, 0.3, 0.4 and the result is 0.5.
  out[0] = 1.0;
  double sum = 0.0;
  for (int32_t k = 1; k < n; ++k) {
    out[k] = h[k] / h[0];
    sum += out[k] * out[k];
  }
  double thd = std::sqrt(sum);
  if (percent > 0) {
    thd *= 100.0;
    for (int32_t k = 0; k < n; ++k) out[k] *= 100.0;
  }
  return thd;
}

}  // namespace kavro
