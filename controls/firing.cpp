/*
 * Turns conditions, crossings and sample instants into converter control values. FIRE_PULSE and
 * FIRE_PULSE_R share one pulse routine and differ in where the limit comes from: FIRE_INIT must
 * have stored it before FIRE_PULSE_R reads it. That routine also publishes its latest crossing in
 * the shared EDGEPAIRS, so each call overwrites the pair left by the one before. The two limit
 * calculations start from the same bounded inputs, and LIMIT_CALC2 adds a latch that carries a
 * line from call to call.
 */
#include "controls/firing.h"

#include <algorithm>
#include <cmath>

#include "controls/crossings.h"
#include "controls/logic.h"
#include "controls/slots.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// FIRE_PULSE's STOR slots: the previous flag - 0.5, the pulse state and end.
constexpr int32_t FLAG = 1;
constexpr int32_t STATE = 2;
constexpr int32_t END = 3;

// SAMPLE_TRIG.
constexpr int32_t LAST_SAMPLE = 1;
constexpr int32_t PREV_X = 2;
constexpr int32_t HELD = 3;
constexpr int32_t PERIOD = 4;
constexpr int32_t FREQ = 5;

int32_t fire(int32_t enable, int32_t force, int32_t limit, int32_t count, double width) {
  int32_t& blocked = TAKE_STORI();
  Slots<double> s = STOR_SLOTS(3);
  int32_t result = 0;
  int32_t flag = 0;
  // During a pulse both flag and result stay 0. The flag can therefore rise again once the block
  // is lifted, and a condition that still holds starts a new pulse.
  if (blocked == 0) {
    flag = enable > 0 && count < limit ? 1 : 0;
    result = flag;
    // The forced case overrides an enabled one: result becomes -1 even if it was just set to 1.
    if (force > 0 && count > 0) {
      result = -1;
      flag = 1;
    }
  }
  const Crossing c = CROSSING(flag - 0.5, s(FLAG));
  EDGEPAIRS.EDGEPAIR[0] = c.dir;
  EDGEPAIRS.EDGEPAIR[1] = c.dt;
  if (c.dir > 0.0) {
    s(END) = TIME + width;
    s(STATE) = 1.0;
  }
  // Tested after the start above, so a width of 0 ends the pulse in the same call and blocks
  // nothing.
  if (s(END) <= TIME) s(STATE) = 0.0;
  blocked = s(STATE) != 0.0 ? 1 : 0;
  return result;
}

// The limit calculations' common start: f, the largest g and b.
struct LimitBase {
  double f, mx, b, h;
};
LimitBase limit_base(double fa, double ga, double ba) {
  LimitBase l;
  l.f = std::min(1.0, std::max(0.01, std::fabs(fa)));
  double g = std::fabs(ga);
  // Together with the floors of 0.01 on f and 0.009 on mx this keeps mx from exceeding f, so f -
  // mx is not negative in the slopes below.
  if (g > l.f) g = 0.9 * l.f;
  l.mx = std::max(0.009, g);
  l.b = std::max(0.001, std::fabs(ba));
  // Near 1 the margin shrinks so that f + h does not pass 1: f = 0.96 gives h = 0.02.
  l.h = 1.0 - l.f < 0.1 ? (1.0 - l.f) * 0.5 : 0.1;
  return l;
}

double boosted(const LimitBase& l) { return (l.h / (0.001 + l.mx) + 1.0) * l.b; }

}  // namespace

int32_t FIRE_PULSE(int32_t enable, int32_t force, int32_t limit, int32_t count, double width) {
  return fire(enable, force, limit, count, width);
}

void FIRE_INIT(int32_t limit) { TAKE_RTCI() = limit; }

void FIRE_PULSE_R(int32_t enable, int32_t force, int32_t count, int32_t& result, double width) {
  const int32_t limit = TAKE_RTCI();
  result = fire(enable, force, limit, count, width);
}

void VALVE6_ANGLE(std::span<const double, 6> a, std::span<const double, 6> w, double r, double q,
                  double& selected, double& mean, double& minimum) {
  Slots<int32_t> pending = STORI_SLOTS(6);
  Slots<double> state = STORF_SLOTS(6);
  Slots<double> prev = STOR_SLOTS(12);
  double W[6];
  bool fired[6];
  int32_t count = 0;
  for (int32_t k = 1; k <= 6; ++k) {
    W[k - 1] = w[k - 1] * 360.0 * q;
    const Crossing c = CROSSING(a[k - 1] - r, prev(k));
    bool f = false;
    // The first call with a rise only marks the valve; it counts as fired on the next call,
    // whether or not that call brings another rise.
    if (c.dir > 0.0) {
      if (pending(k) == 0)
        pending(k) = 1;
      else if (pending(k) == 1)
        f = true;
    } else if (pending(k) == 1) {
      f = true;
      pending(k) = 0;
    }
    fired[k - 1] = f;
    count += f ? 1 : 0;
  }
  if (!FIRST_STEP())
    for (int32_t m = 1; m <= 6; ++m) {
      // A valve fired alone is set and the others are cleared. When two fire in one call, both
      // keep their old state and the other four are cleared.
      const bool other = count - (fired[m - 1] ? 1 : 0) > 0;
      if (fired[m - 1] && !other) state(m) = 1.0;
      if (!fired[m - 1] && other) state(m) = 0.0;
    }
  double sum = 0.0, pick = 0.0, least = W[0];
  for (int32_t m = 1; m <= 6; ++m) {
    sum += W[m - 1];
    pick += W[m - 1] * state(m);
    least = std::min(least, W[m - 1]);
  }
  selected = pick;
  // Half of a third is one sixth, so this is the plain mean of the six W.
  mean = sum * 0.5 * 0.333333333333333;
  minimum = least;
}

double SAMPLE_TRIG(double x, double frequency, int32_t trigger, double dt, int32_t mode) {
  Slots<double> s = STOR_SLOTS(5);
  if (FIRST_STEP()) {
    s(PREV_X) = x;
    s(HELD) = x;
  }
  if (mode == 0) {
    const bool changed = FIRST_STEP() || std::fabs(frequency - s(FREQ)) > 1.0E-6;
    if (changed) {
      s(PERIOD) = frequency >= 1.0E-10 ? std::max(DELT, 1.0 / frequency) : 1.0E10;
      s(FREQ) = frequency;
    }
    const double next = s(LAST_SAMPLE) + s(PERIOD);
    if (TIME >= next) {
      // With the sampling instant 0.4 of a step before TIME, a previous x of 10 and a present x of
      // 20, the held value is 20 + 0.4*(10 - 20) = 16.
      s(HELD) = changed ? x : x + (TIME - next) / DELT * (s(PREV_X) - x);
      // Stepping from the due instant and not from TIME keeps the rounding to whole steps from
      // adding up.
      s(LAST_SAMPLE) = next;
    }
  } else if (trigger > 0 && dt >= 0.0 && dt < DELT) {
    s(HELD) = x + dt / DELT * (s(PREV_X) - x);
  }
  s(PREV_X) = x;
  return s(HELD);
}

void LIMIT_CALC1(double a1, double a2, double a3, double a4, double a5, double a6, double& r1,
                 double& r2) {
  const LimitBase l = limit_base(a4, a6, a2);
  const double e = std::min(std::fabs(a3), std::fabs(a5));
  r2 = std::fabs(a1) / (std::fabs(a2) + 0.001);
  if (l.b < l.h + l.mx)
    r1 = boosted(l);
  else
    r1 = l.f > l.b ? l.b + l.h : std::max(l.f + l.h, l.b);
  if (l.b <= l.mx) {
    r2 = std::min(r2, e);
  } else if (l.f > l.b) {
    // k is the slope of a line from mx at e to f at about |a1|/f, and r2 is read off it at b. For
    // a1 = 1, f = 0.9, mx = 0.4 and e = 0.5, k is 0.82 and b = 0.65 gives about 0.80.
    const double k = (l.f - l.mx) / (std::fabs(a1) / (l.f + 0.001) + 1.0E-5 - e);
    r2 = std::min(r2, (l.b - l.mx + e * k) / (k + 0.001));
  }
  r2 = std::min(r2, std::fabs(a3));
}

void LIMIT_CALC2(double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                 double a8, double a9, double a10, double& r1, double& r2) {
  Slots<double> s = STOR_SLOTS(3);
  double& latch = s(1);
  double& slope = s(2);
  double& offset = s(3);
  const LimitBase l = limit_base(a9, a10, a3);
  const double e = std::min(std::fabs(a7), std::fabs(a8));
  const double hh = std::max(0.01, a2);
  const double c4 = std::cos(a4), c5 = std::cos(a5), c6 = std::cos(a6);
  const double t = c4 * c4 - std::fabs(a1) / (hh + 0.001) * (c5 * c5 - c6 * c6);
  r1 = (c4 + std::sqrt(std::max(0.0, t))) * l.b / (std::max(0.01, c5 + c6) + 0.001);
  // Uses r1 as just computed; the next line may replace r1, so the order matters.
  r2 = std::fabs(a1) / (r1 + 0.001);
  if (l.f > l.b) r1 = l.b < l.h + l.mx ? boosted(l) : std::min(l.b + l.h, l.f);
  if (l.b > l.mx) {
    if (l.f > l.b) {
      // The line is computed once on entering the band between mx and f, then kept. Only b
      // reaching f clears the latch; a fall to mx or below leaves it, so the way back up uses the
      // same line.
      if (latch < 0.5) {
        slope = (l.f - l.mx) / (1.0E-5 - e + hh / (0.001 + l.f));
        offset = l.mx - e * slope;
        latch = 1.0;
      }
      r2 = std::min(r2, (l.b - offset) / (0.001 + slope));
    } else {
      latch = 0.0;
    }
  } else {
    r2 = std::min(r2, e);
  }
  r2 = std::min(r2, std::fabs(a7));
}

double TCR_ORDER(double p, double q, double r, double s, double u) {
  // With b = q*r the numerator is p - (b - b*b/s) and the denominator is the slope 1 - 2b/s less
  // u/s, the form of one Newton correction to b.
  return (p - (1.0 - q * r / s) * q * r) / (1.0 - (2.0 * q * r + u) / s);
}

}  // namespace kavro
