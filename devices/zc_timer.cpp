// The current-zero switching timers ZC_TIMER1, ZC_TIMER3, ZC_TIMER1T and
// ZC_TIMER3T.
#include <array>
#include <span>

#include "devices/faults.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// Storage of one timer of N phases: STORI state of the previous call, then
// the N counts of current zeros; STORF the reference instant t0, then the N
// currents of the previous call.
//
// Released (state 0): each of the 2N timed outputs is 1 from its time after
// the last change of the state from 1 to 0. Set: the first N outputs are 0,
// the last N are 1 while their phase's count is 0. The count grows on a
// strict sign change of its current, or with `delayed` on every call from tc
// after the state was set; the first step of a run from the case files
// counts 1.
template <std::size_t N>
void zc_timer(int32_t state, bool delayed, double tc, const std::array<double, 2 * N>& times,
              const std::array<double, N>& current, const std::array<int32_t*, 2 * N>& out,
              bool timed_start) {
  const std::span<int32_t> si = TAKE_STORI(static_cast<int32_t>(N + 1));
  const std::span<double> sf = TAKE_STORF(static_cast<int32_t>(N + 1));
  const bool first = LTEST(FIRSTSTEP);
  if (first) {
    si[0] = state;
    sf[0] = -1.0E10;
  }
  const int32_t prev = si[0];
  if (state == 0) {
    if (prev == 1) sf[0] = TIME;
    for (std::size_t k = 0; k < 2 * N; ++k) *out[k] = TIME >= sf[0] + times[k] ? 1 : 0;
  } else {
    for (std::size_t k = 0; k < N; ++k) *out[k] = 0;
    if (prev == 0) {
      if (timed_start) sf[0] = TIME;
      const int32_t start = delayed && tc <= 0.0 ? 1 : 0;
      for (std::size_t p = 0; p < N; ++p) si[p + 1] = start;
    } else {
      for (std::size_t p = 0; p < N; ++p) {
        if (delayed ? TIME >= sf[0] + tc : current[p] * sf[p + 1] < 0.0) ++si[p + 1];
        if (first) si[p + 1] = 1;
      }
    }
    for (std::size_t p = 0; p < N; ++p) {
      sf[p + 1] = current[p];
      *out[N + p] = si[p + 1] == 0 ? 1 : 0;
    }
  }
  si[0] = state;
}

}  // namespace

void ZC_TIMER1(int32_t state, double ta, double tb, double current, int32_t& out1,
               int32_t& out2) {
  zc_timer<1>(state, false, 0.0, {ta, tb}, {current}, {&out1, &out2}, false);
}

void ZC_TIMER3(int32_t state, double t1, double t2, double t3, double t4, double t5, double t6,
               double ia, double ib, double ic, int32_t& out1, int32_t& out2, int32_t& out3,
               int32_t& out4, int32_t& out5, int32_t& out6) {
  zc_timer<3>(state, false, 0.0, {t1, t2, t3, t4, t5, t6}, {ia, ib, ic},
              {&out1, &out2, &out3, &out4, &out5, &out6}, false);
}

void ZC_TIMER1T(int32_t state, int32_t mode, double ta, double tb, double tc, double current,
                int32_t& out1, int32_t& out2) {
  zc_timer<1>(state, mode != 0, tc, {ta, tb}, {current}, {&out1, &out2}, true);
}

void ZC_TIMER3T(int32_t state, int32_t mode, double t1, double t2, double t3, double t4,
                double t5, double t6, double tc, double ia, double ib, double ic, int32_t& out1,
                int32_t& out2, int32_t& out3, int32_t& out4, int32_t& out5, int32_t& out6) {
  zc_timer<3>(state, mode != 0, tc, {t1, t2, t3, t4, t5, t6}, {ia, ib, ic},
              {&out1, &out2, &out3, &out4, &out5, &out6}, true);
}

}  // namespace kavro
