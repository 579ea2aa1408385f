#include "controls/delays.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/blockerrors.h"
#include "controls/slots.h"
#include "storage/numeric.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// DELAY_LINE and DELAY_INTERP: the sample clock, the STOR index of the
// present ring slot (kept as a real), the ring.
constexpr int32_t CLOCK = 1;
constexpr int32_t POSITION = 2;
constexpr int32_t RING = 3;

// SHIFT_DELAY: the next shift instant, then the stages.
constexpr int32_t NEXT_SHIFT = 1;
constexpr int32_t STAGE1 = 2;

// The ring slot that a stored absolute index names, slots first..last of a
// block whose slots follow `base`. An index outside the ring (a snapshot
// from another layout) restarts the ring at its first slot rather than
// write into a neighbour's storage.
int32_t ring_slot(double stored, int32_t base, int32_t first, int32_t last) {
  const int64_t k = NINT64(stored) - base;
  return k >= first && k <= last ? static_cast<int32_t>(k) : first;
}

// The ring of DELAY_LINE and DELAY_INTERP, slots RING..last of the block
// after STOR index X: filled with x and its clock set on the first step.
// Returns the present ring slot.
int32_t ring_start(Slots<double> s, int32_t X, int32_t last, double clock, double x) {
  if (FIRST_STEP()) {
    s(CLOCK) = clock;
    s(POSITION) = X + RING;
    for (int32_t k = RING; k <= last; ++k) s(k) = x;
  }
  return ring_slot(s(POSITION), X, RING, last);
}

// T/DELT cut towards zero, within the range of the integers.
int32_t steps_trunc(double v) {
  if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(v));
}

// The sample count of a TDELAY set-up; a negative count is taken as 0.
int32_t tdelay_count(int32_t interp, int32_t N, double T, double bias) {
  const int32_t n = interp != 0 ? steps_trunc(T / DELT + bias) : NINT(T / DELT);
  return std::max(0, std::min(N, n));
}

// The per-step part of TDELAY_RUN and TDELAY2_RUN. fill: 0 leaves the ring
// as it is on the first step, 1 fills it with x, 2 with init.
void tdelay_run(double x, double& out, double dt, int32_t n, bool interp, int fill,
                double init) {
  n = std::max(n, 0);
  const int32_t ring = !interp && n > 0 ? n : SLOT_COUNT(n, 1);
  const int32_t F = NSTORF;
  Slots<double> s = STORF_SLOTS(SLOT_COUNT(ring, 1));
  int32_t& position = TAKE_STORI();
  double& timer = s(1);
  if (FIRST_STEP()) {
    timer = dt;
    position = F + 1;
    if (fill != 0)
      for (int32_t k = 2; k <= 1 + ring; ++k) s(k) = fill == 1 ? x : init;
  }
  const int32_t p = ring_slot(position, F - 1, 2, 1 + ring);
  const int32_t q = p == 1 + ring ? 2 : p + 1;
  bool due;
  if (!interp) {
    out = dt < 0.5 * DELT ? x : s(p);
    due = timer <= TIME;
  } else {
    out = dt < 0.5 * DELT ? x : (s(p) * timer + (dt - timer) * s(q)) / dt;
    due = timer <= 0.0;
  }
  if (due) {
    s(p) = x;
    position = F - 1 + q;
    timer += dt;
  } else {
    position = F - 1 + p;
  }
  if (interp) timer -= DELT;
}

}  // namespace

double DELAY_LINE(double T, int32_t N, double x) {
  const int32_t X = NEXC;
  const int32_t n = std::min(N, NINT(T / DELT));
  if (n < 1) {
    STOR_SLOTS(2);
    return x;
  }
  Slots<double> s = STOR_SLOTS(SLOT_COUNT(n, 2));
  const int32_t last = RING + n - 1;
  const int32_t p = ring_start(s, X, last, T / n, x);
  const double out = s(p);
  s(POSITION) = X + p;
  if (TIME >= s(CLOCK)) {
    s(CLOCK) += T / n;
    s(p) = x;
    s(POSITION) = X + (p == last ? RING : p + 1);
  }
  return out;
}

double DELAY_INTERP(double T, int32_t N, double x) {
  const int32_t X = NEXC;
  const int32_t d = std::min(N, NINT(T / DELT));
  if (d < 1) {
    STOR_SLOTS(3);
    return x;
  }
  Slots<double> s = STOR_SLOTS(SLOT_COUNT(d, 3));
  const int32_t last = RING + d;
  const double a = T / d;
  const int32_t p = ring_start(s, X, last, a, x);
  const int32_t q = p == last ? RING : p + 1;
  double h = s(CLOCK);
  const double out = (s(p) * h + (a - h) * s(q)) / a;
  s(POSITION) = X + p;
  if (h <= 0.0) {
    s(p) = x;
    s(POSITION) = X + q;
    h += a;
  }
  s(CLOCK) = h - DELT;
  return out;
}

double SAMPLE_HOLD(double T, double x) {
  Slots<double> s = STOR_SLOTS(2);
  if (FIRST_STEP()) {
    s(1) = 0.5 * DELT;
    s(2) = x;
  } else {
    s(1) += DELT;
  }
  if (s(1) > T) {
    s(1) = 0.5 * DELT;
    s(2) = x;
  }
  return s(2);
}

double SHIFT_DELAY(double T, int32_t n, double x) {
  if (n < 1) BLOCK_LIMIT_END("SHIFT_DELAY", "The number of stages must be at least 1", n);
  Slots<double> s = STOR_SLOTS(SLOT_COUNT(n, 2));
  const int32_t last = STAGE1 + n;
  if (FIRST_STEP()) {
    s(NEXT_SHIFT) = T / n;
    for (int32_t k = STAGE1; k <= last; ++k) s(k) = x;
  }
  // The shift comes before the output, so that the output is the input of
  // n shifts ago.
  if (TIME >= s(NEXT_SHIFT)) {
    s(NEXT_SHIFT) = TIME + T / n;
    for (int32_t k = last; k > STAGE1; --k) s(k) = s(k - 1);
    s(STAGE1) = x;
  }
  return s(last);
}

void TDELAY(int32_t interp, int32_t N, double T) {
  const int32_t n = tdelay_count(interp, N, T, 0.0);
  TAKE_RTCF() = n > 0 ? T / n : 0.0;
  TAKE_RTCI() = n;
  TAKE_RTCL() = INT2LOG(interp);
}

void TDELAY2(int32_t interp, int32_t N, int32_t mode, double T, double init) {
  const int32_t n = tdelay_count(interp, N, T, 2.0E-15);
  Slots<double> f = RTCF_SLOTS(2);
  f(1) = n > 0 ? T / n : 0.0;
  f(2) = init;
  Slots<int32_t> i = RTCI_SLOTS(2);
  i(1) = n;
  i(2) = mode;
  TAKE_RTCL() = INT2LOG(interp);
}

void TDELAY_RUN(double x, double& out) {
  const double dt = TAKE_RTCF();
  const int32_t n = TAKE_RTCI();
  const bool interp = LTEST(TAKE_RTCL());
  tdelay_run(x, out, dt, n, interp, 0, 0.0);
}

void TDELAY2_RUN(double x, double& out) {
  Slots<double> f = RTCF_SLOTS(2);
  Slots<int32_t> i = RTCI_SLOTS(2);
  const bool interp = LTEST(TAKE_RTCL());
  tdelay_run(x, out, f(1), i(1), interp, i(2) != 0 ? 2 : 1, f(2));
}

}  // namespace kavro
