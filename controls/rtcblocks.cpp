/*
 * Evaluates simple control characteristics whose constants are worked out once and then read on
 * each step. A set-up routine checks its arguments and stores limits, corners and slopes in
 * run-time constant slots, and its _RUN partner takes the same number of slots and computes the
 * output from them. Slots are found by position, so both halves must take them in the same order
 * across a whole case. Only the counter and the triangle wave also carry state from step to step;
 * the other outputs depend on the present input alone.
 */
#include "controls/rtcblocks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/blockerrors.h"
#include "controls/slots.h"
#include "storage/messages.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// COUNTER's constants.
constexpr int32_t C_LO = 1;
constexpr int32_t C_HI = 2;
constexpr int32_t C_WRAP = 3;

// RAMP's and TXFER_FUNC's constants.
constexpr int32_t R_X1 = 1;
constexpr int32_t R_X2 = 2;
constexpr int32_t R_Y1 = 3;
constexpr int32_t R_Y2 = 4;
constexpr int32_t R_SLOPE = 5;

// SURGE's constants.
constexpr int32_t S_RISE_SLOPE = 1;
constexpr int32_t S_FALL_SLOPE = 2;
constexpr int32_t S_RISE_OFFSET = 3;  // -X1 times the rise slope
constexpr int32_t S_FALL_OFFSET = 4;  // -Xend times the fall slope
constexpr int32_t S_X1 = 5;
constexpr int32_t S_X2 = 6;
constexpr int32_t S_X3 = 7;
constexpr int32_t S_XEND = 8;
constexpr int32_t S_Y = 9;
// These index the logical slots, which are taken separately from the real ones, so they count from
// 1 again.
constexpr int32_t S_RISE = 1;
constexpr int32_t S_FALL = 2;
constexpr int32_t S_FLAT = 3;

// TXFER_FUNC's constants.
constexpr int32_t T_X1 = 1;
constexpr int32_t T_Y1 = 2;
constexpr int32_t T_X2 = 3;
constexpr int32_t T_Y2 = 4;
constexpr int32_t T_SL = 5;
constexpr int32_t T_SH = 6;
constexpr int32_t T_M = 7;

void note(const std::string& text) { NONSTD_MSG(CMPID1, CMPID2, 1, text); }

}  // namespace

void COUNTER(int32_t lo, int32_t hi, int32_t wrap) {
  Slots<int32_t> c = RTCI_SLOTS(3);
  c(C_LO) = lo;
  c(C_HI) = hi;
  c(C_WRAP) = wrap;
  if (lo >= hi) BLOCK_MESSAGE_END("COUNTER", "Lower value must be less than upper value.");
}

void COUNTER_RUN(int32_t dir, int32_t reset, int32_t init, int32_t& out) {
  Slots<int32_t> c = RTCI_SLOTS(3);
  int32_t& count = TAKE_STORI();
  // The limits and the count are widened to 64 bits so that stepping past an end at the int32_t
  // limit cannot overflow before the comparison.
  const int64_t lo = c(C_LO), hi = c(C_HI);
  const bool wrap = c(C_WRAP) != 0;
  if (FIRST_STEP()) count = init;
  int64_t n = count;
  // With lo 0, hi 3 and a count of 3, an upward step gives 4, which becomes 0 when wrapping and 3
  // when holding.
  if (dir > 0 && ++n > hi) n = wrap ? lo : hi;
  if (dir < 0 && --n < lo) n = wrap ? hi : lo;
  // Reset comes last, so it overrides any step made in the same call.
  if (reset != 0) n = std::max(lo, std::min(hi, int64_t{init}));
  count = static_cast<int32_t>(n);
  out = count;
}

void RAMP(double X1, double X2, double Y1, double Y2) {
  Slots<double> c = RTCF_SLOTS(5);
  if (X1 >= X2) BLOCK_MESSAGE_END("RAMP", "Start of ramp should be less than saturating input");
  if (std::fabs(Y1 - Y2) < 1.0E-20)
    note("Outputs at the begining and at the end of ramp are the same.");
  c(R_X1) = X1;
  c(R_X2) = X2;
  c(R_Y1) = Y1;
  c(R_Y2) = Y2;
  c(R_SLOPE) = (Y2 - Y1) / (X2 - X1);
}

void RAMP_RUN(double x, double& out) {
  Slots<double> c = RTCF_SLOTS(5);
  if (x <= c(R_X1))
    out = c(R_Y1);
  else if (x <= c(R_X2))
    out = c(R_Y1) + c(R_SLOPE) * (x - c(R_X1));
  else
    out = c(R_Y2);
}

void SURGE(double X1, double X2, double X3, double Xend, double Y) {
  Slots<double> c = RTCF_SLOTS(9);
  Slots<int32_t> l = RTCL_SLOTS(3);
  const bool rise = X2 > X1;
  const bool flat = X3 > X2;
  const bool fall = Xend > X3;
  // A side of zero width gets slope 0 instead of a division by zero. With X1 = 1, X2 = 3 and Y =
  // 10 the slope is 5 and the offset -5, so x = 2 gives 5.
  const double rs = rise ? Y / (X2 - X1) : 0.0;
  const double fs = fall ? Y / (X3 - Xend) : 0.0;
  c(S_RISE_SLOPE) = rs;
  c(S_FALL_SLOPE) = fs;
  c(S_RISE_OFFSET) = -X1 * rs;
  c(S_FALL_OFFSET) = -Xend * fs;
  c(S_X1) = X1;
  c(S_X2) = X2;
  c(S_X3) = X3;
  c(S_XEND) = Xend;
  c(S_Y) = Y;
  l(S_RISE) = LVAL(rise);
  l(S_FALL) = LVAL(fall);
  l(S_FLAT) = LVAL(flat);
  // Errors are collected so that every misplaced corner is reported before the run ends.
  bool error = false;
  if (X1 > X2) {
    note("X1 Cannot be greater than X2");
    error = true;
  }
  if (X2 > X3) {
    note("X2 Cannot be greater than X3");
    error = true;
  }
  if (X3 > Xend) {
    note("X3 Cannot be greater than Xend");
    error = true;
  }
  // Once the three checks above pass, this one can only catch all four corners being equal.
  if (X1 >= Xend) {
    note("X1 must be less than Xend");
    error = true;
  }
  if (error) ABNORMAL_END("SURGE", 0);
}

void SURGE_RUN(double x, double& out) {
  Slots<double> c = RTCF_SLOTS(9);
  Slots<int32_t> l = RTCL_SLOTS(3);
  // The tests run from left to right, each relying on the earlier ones having failed. A zero-width
  // segment is skipped by its flag, so with X1 = X2 the output jumps straight to Y just above X1.
  if (x <= c(S_X1))
    out = 0.0;
  else if (LTEST(l(S_RISE)) && x <= c(S_X2))
    out = c(S_RISE_SLOPE) * x + c(S_RISE_OFFSET);
  else if (LTEST(l(S_FLAT)) && x <= c(S_X3))
    out = c(S_Y);
  else if (LTEST(l(S_FALL)) && x <= c(S_XEND))
    out = c(S_FALL_SLOPE) * x + c(S_FALL_OFFSET);
  else
    out = 0.0;
}

void SAWTOOTH(double vmax, double vmin) {
  Slots<double> c = RTCF_SLOTS(2);
  c(1) = vmax;
  c(2) = vmin;
  if (vmin >= vmax) BLOCK_MESSAGE_END("SAWTOOTH", "Maximum must be greater than minimum");
}

void SAWTOOTH_RUN(double f, double& out) {
  Slots<double> c = RTCF_SLOTS(2);
  const double vmax = c(1), vmin = c(2);
  int32_t& dir = TAKE_STORI();
  double& v = TAKE_STORF();
  if (FIRST_STEP()) {
    v = (vmax + vmin) * 0.5;
    dir = 1;
  } else {
    // One cycle covers the span twice, hence the factor 2. With limits 1 and -1, f = 50 and DELT =
    // 0.00005 the step is 0.02.
    v = dir * 2.0 * (vmax - vmin) * f * DELT + v;
    if (v > vmax) {
      // The overshoot is folded back rather than clipped, which keeps the period right when a peak
      // falls between steps: 1.01 against a limit of 1 becomes 0.99.
      v = 2.0 * vmax - v;
      dir = -1;
    }
    if (v < vmin) {
      v = 2.0 * vmin - v;
      dir = 1;
    }
  }
  out = v;
}

void TXFER_FUNC(double X1, double Y1, double X2, double Y2, double SL, double SH) {
  Slots<double> c = RTCF_SLOTS(7);
  if (X1 > X2)
    BLOCK_MESSAGE_END("TXFER_FUNC", "Upper threshold cannot be less than lower threshold.");
  c(T_X1) = X1;
  c(T_Y1) = Y1;
  c(T_X2) = X2;
  c(T_Y2) = Y2;
  c(T_SL) = SL;
  c(T_SH) = SH;
  // Equal thresholds are allowed. The slope 0 stored then is not used, because TXFER_RUN finds any
  // ordinary x at or beyond one of the two thresholds.
  c(T_M) = X2 > X1 ? (Y2 - Y1) / (X2 - X1) : 0.0;
}

void TXFER_RUN(double x, double& out) {
  Slots<double> c = RTCF_SLOTS(7);
  if (x <= c(T_X1))
    out = c(T_Y1) - c(T_SL) * (c(T_X1) - x);
  else if (x >= c(T_X2))
    out = c(T_Y2) + c(T_SH) * (x - c(T_X2));
  else
    out = c(T_Y1) + c(T_M) * (x - c(T_X1));
}

void COMPARE(int32_t op, double a, double b, int32_t& out) {
  bool holds = false;
  switch (op) {
    case 1: holds = a < b; break;
    case 2: holds = a <= b; break;
    case 3: holds = a > b; break;
    case 4: holds = a >= b; break;
    default: break;
  }
  out = holds ? 1 : 0;
}

}  // namespace kavro
