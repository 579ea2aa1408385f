#include "controls/rmsmeters.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "controls/blockerrors.h"
#include "controls/slots.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/numeric.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// The correlating family's slots.
constexpr int32_t LAST_X = 1;
constexpr int32_t T_ZERO = 2;   // instant of the last accepted zero crossing
constexpr int32_t SIGN = 3;     // sign of the reference
constexpr int32_t S_XR = 4;     // window sums of x times the reference
constexpr int32_t S_RR = 5;     // and of the reference squared
constexpr int32_t H_XR = 6;     // the same since the last crossing
constexpr int32_t H_RR = 7;
constexpr int32_t R_EST = 8;    // the RMS estimate
constexpr int32_t Y_OUT = 9;    // its smoothed value
constexpr int32_t X_FILT = 10;  // the pre-filtered input
constexpr int32_t CRMS_X = 11;

// The sample clock: STORF interval and next instant, STORI index and count.
constexpr int32_t INTERVAL = 1;
constexpr int32_t NEXT = 2;
constexpr int32_t INDEX = 1;
constexpr int32_t COUNT = 2;

// The sampled RMS meters after the clock: the previous value, the last
// sample, the mean square, the ring.
constexpr int32_t PREV = 3;
constexpr int32_t SAMPLE = 4;
constexpr int32_t MEAN = 5;

double correlate(Slots<double> s, double x, double Tsm, double f, double Tin) {
  if (FIRST_STEP()) {
    for (int32_t k = LAST_X; k <= X_FILT; ++k) s(k) = 0.0;
    s(SIGN) = 1.0;
  }
  const double xf = s(X_FILT);
  const double xn = xf + DELT / std::max(DELT, Tin) * (x - xf);
  if ((xn >= 0.0) != (xf >= 0.0) && TIME > 0.4166666666666667 / f + s(T_ZERO)) {
    s(T_ZERO) = TIME;
    s(SIGN) = -s(SIGN);
    s(S_XR) = s(H_XR);
    s(H_XR) = 0.0;
    s(S_RR) = s(H_RR);
    s(H_RR) = 0.0;
  }
  const double ref = s(SIGN) * std::sin(TWO_PI * f * (TIME - s(T_ZERO)));
  s(S_RR) = (ref * ref + s(S_RR)) * 0.995;
  s(S_XR) = (x * ref + s(S_XR)) * 0.995;
  if (s(S_RR) >= 0.001) s(R_EST) = s(S_XR) / s(S_RR) * 0.707106781186548;
  if (TIME < 0.08333333333333333 / f)
    s(Y_OUT) = 0.0;
  else
    s(Y_OUT) += DELT / std::max(DELT, Tsm) * (s(R_EST) - s(Y_OUT));
  s(H_XR) = (x * ref + s(H_XR)) * 0.995;
  s(H_RR) = (ref * ref + s(H_RR)) * 0.995;
  s(LAST_X) = x;
  s(X_FILT) = xn;
  return std::fabs(s(Y_OUT));
}

// The sample clock on its slots: the first step's interval and count, then
// whether a sample is due, how far back it lies (in steps) and its index.
struct Tick {
  bool due = false;
  double back = 0.0;
};

// N samples per cycle, or one a step when those would come closer.
bool one_per_step(int32_t N, double f) { return !(N * DELT * f < 1.0); }
int32_t samples_per_cycle(int32_t N, double f) {
  return one_per_step(N, f) ? NINT(1.0 / (f * DELT)) : N;
}

void clock_start(Slots<double> c, Slots<int32_t> i, int32_t N, double f) {
  if (!FIRST_STEP()) return;
  c(INTERVAL) = one_per_step(N, f) ? DELT : 1.0 / (N * f);
  i(COUNT) = samples_per_cycle(N, f);
}

Tick clock_tick(Slots<double> c, Slots<int32_t> i) {
  Tick t;
  if (TIME < c(NEXT)) return t;
  t.due = true;
  t.back = (TIME - c(NEXT)) / DELT;
  c(NEXT) += c(INTERVAL);
  const int32_t count = i(COUNT);
  // An index outside the cycle (a snapshot of another layout) starts it
  // again.
  int32_t k = i(INDEX) >= 0 && i(INDEX) <= count ? i(INDEX) : 0;
  k += 1;
  if (k > count) k -= count;
  i(INDEX) = k;
  return t;
}

// RMS_SAMPLED and RMS_SAMP3PH: v is the present value of the sampled
// quantity, squared first when `square`.
void sampled_rms(std::string_view name, int32_t N, double f, double v, bool square, double scale,
                 double init, double& out) {
  // The count of the first step sizes the ring, so it comes before the
  // real slots.
  Slots<int32_t> i = STORI_SLOTS(2);
  if (FIRST_STEP()) i(COUNT) = samples_per_cycle(N, f);
  const int32_t count = i(COUNT);
  if (count < 1)
    BLOCK_LIMIT_END(name,
                    "The samples per cycle must be at least 1 (N at least 1, f*DELT at most 2)",
                    count);
  Slots<double> s = STORF_SLOTS(SLOT_COUNT(count, 5));
  clock_start(s, i, N, f);
  const Tick t = clock_tick(s, i);
  double sample = 0.0;
  if (t.due) {
    sample = v + t.back * (s(PREV) - v);
    s(SAMPLE) = sample;
  }
  s(PREV) = v;
  if (FIRST_STEP())
    for (int32_t k = MEAN; k <= MEAN + count; ++k) s(k) = init * init;
  if (t.due) {
    const double q = square ? sample * sample : sample;
    double& ring = s(MEAN + i(INDEX));
    s(MEAN) = (count * s(MEAN) - ring + q) / count;
    ring = q;
  }
  out = s(MEAN) > 0.0 ? std::sqrt(s(MEAN)) * scale : 0.0;
}

}  // namespace

double RMS1C_VOLT(int32_t ss, int32_t na, int32_t nb, double Tsm, double f, double Tin) {
  return correlate(STOR_SLOTS(10), SSNODEVDIFF(ss, na, nb), Tsm, f, Tin);
}

double RMS1C_CDC(int32_t ss, int32_t na, int32_t nb, double Tsm, double f, double Tin) {
  const double x = CDC(na, nb, ss);
  return correlate(STOR_SLOTS(10), x, Tsm, f, Tin);
}

double RMS1C_SIG(double x, double Tsm, double f, double Tin) {
  return correlate(STOR_SLOTS(10), x, Tsm, f, Tin);
}

double CRMS11(int32_t ss, int32_t br, double Tsm, double f, double Tin) {
  Slots<double> s = STOR_SLOTS(11);
  if (FIRST_STEP()) CHK_BRANCH("CRMS11", br, ss);
  const double x = CBR(br, ss);
  const double y = correlate(s, x, Tsm, f, Tin);
  s(CRMS_X) = x;
  return y;
}

void SAMPLE_CLOCK(int32_t N, double f, double& dt, int32_t& n, int32_t& k) {
  Slots<double> c = STORF_SLOTS(2);
  Slots<int32_t> i = STORI_SLOTS(2);
  clock_start(c, i, N, f);
  n = i(COUNT);
  const Tick t = clock_tick(c, i);
  dt = t.back;
  k = t.due ? i(INDEX) : 0;
}

void SAMPLE_AT(int32_t flag, double alpha, double x, double& out) {
  Slots<double> s = STORF_SLOTS(2);
  if (flag != 0) {
    out = (s(1) - x) * alpha + x;
    s(2) = out;
  } else {
    out = s(2);
  }
  s(1) = x;
}

void MOVING_AVG(int32_t k, int32_t N, double x, double init, double& out) {
  if (N < 1) BLOCK_LIMIT_END("MOVING_AVG", "The number of samples must be at least 1", N);
  if (k < 0 || k > N)
    BLOCK_LIMIT_END("MOVING_AVG", "The sample index must lie from 0 to the number of samples", k);
  Slots<double> s = STORF_SLOTS(SLOT_COUNT(N, 1));
  if (FIRST_STEP())
    for (int32_t j = 1; j <= N + 1; ++j) s(j) = init;
  if (k != 0) {
    s(1) = (N * s(1) - s(k + 1) + x) / N;
    s(k + 1) = x;
  }
  out = s(1);
}

void RMS_SAMPLED(int32_t N, double f, double x, double scale, double init, double& out) {
  sampled_rms("RMS_SAMPLED", N, f, x, true, scale, init, out);
}

void RMS_SAMP3PH(int32_t N, int32_t ss, int32_t na, int32_t nb, int32_t nc, double f,
                 double scale, double init, double& out) {
  const double va = SSNODEV(ss, na);
  const double vb = SSNODEV(ss, nb);
  const double vc = SSNODEV(ss, nc);
  const double e =
      ((va - vb) * (va - vb) + (vb - vc) * (vb - vc) + (vc - va) * (vc - va)) * 0.333333333333333;
  sampled_rms("RMS_SAMP3PH", N, f, e, false, scale, init, out);
}

}  // namespace kavro
