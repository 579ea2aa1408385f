// ON_LINE_FFT, FFT_AAFILTER and FFT_CORRECT.
#include "controls/fft_scan.h"

#include <cmath>

#include "controls/fft_blocks.h"
#include "controls/slots.h"
#include "storage/fmtio.h"
#include "storage/matrix.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr double RMS_OF_PEAK = 0.707106781186548;
// The filter's cut-off is 27/32 of the Nyquist frequency (N + 1) F0, and it
// is designed again when that moves by more than half a hertz.
constexpr double CUTOFF_OF_NYQUIST = 0.84375;
constexpr double REDESIGN_HZ = 0.5;

constexpr int32_t NF = 6;  // filter order

// The trapezoidal companion of the filter for the step h: with M1 = I + hA/2
// and M2 = I - hA/2, phi = M2^-1 M1 and gamma = M2^-1 e6.
void design_filter(double w, const double (&a)[NF], double* phi, double* gamma) {
  double m1[NF * NF] = {}, m2[NF * NF] = {}, inv[NF * NF], work[NF * NF];
  int32_t l[NF], m[NF];
  const double h2 = 0.5 * DELT;
  auto at = [](int32_t i, int32_t j) { return (i - 1) + (j - 1) * NF; };
  for (int32_t i = 1; i <= NF; ++i) {
    m1[at(i, i)] = 1.0;
    m2[at(i, i)] = 1.0;
  }
  // The companion matrix: state i's derivative is w times state i + 1, the
  // last one's minus w times the normalised denominator over the states.
  for (int32_t i = 1; i < NF; ++i) {
    m1[at(i, i + 1)] += h2 * w;
    m2[at(i, i + 1)] -= h2 * w;
  }
  for (int32_t j = 1; j <= NF; ++j) {
    const double aij = -w * a[j - 1];
    m1[at(NF, j)] += h2 * aij;
    m2[at(NF, j)] -= h2 * aij;
  }
  MATINV(m2, inv, NF, NF * NF, work, l, m);
  MATPROD(inv, m1, NF, NF, NF, phi, 1.0);
  for (int32_t i = 1; i <= NF; ++i) gamma[i - 1] = inv[at(i, NF)];
}

void sampling_too_fast() {
  WRITE_LIST(OUTUNIT, {"ERROR: ON LINE FFT"});
  WRITE_LIST(OUTUNIT, {"Sampling rate is too high for calculation time step."});
  WRITE_LIST(OUTUNIT, {"Reduce time step in Project Settings or Reduce"});
  WRITE_LIST(OUTUNIT, {"Number of Harmonics in On-Line Frequency Scanner."});
  ABNORMAL_END("ON_LINE_FFT", 0);
}

}  // namespace

double FFT_AAFILTER(double x, double fc, double c0, double c1, double c2, double c3, double c4,
                    double c5, double c6, int32_t changed) {
  const std::span<double> s = TAKE_STOR(AAF_SLOTS);
  double* phi = &s[AAF_PHI - 1];
  double* gamma = &s[AAF_GAMMA - 1];
  double* state = &s[AAF_STATE - 1];
  double& uprev = s[AAF_UPREV - 1];
  const double w = TWO_PI * fc;
  if (LTEST(FIRSTSTEP) || (changed & 1) != 0) {
    const double a[NF] = {c0 / c6, c1 / c6, c2 / c6, c3 / c6, c4 / c6, c5 / c6};
    design_filter(w, a, phi, gamma);
  }
  const double k = 0.5 * DELT * w * (1.0 / c6) * (uprev + x);
  double next[NF];
  for (int32_t i = 0; i < NF; ++i) next[i] = k * gamma[i];
  for (int32_t j = 0; j < NF; ++j) {
    const double xj = state[j];
    const double* col = phi + j * NF;
    for (int32_t i = 0; i < NF; ++i) next[i] += col[i] * xj;
  }
  for (int32_t i = 0; i < NF; ++i) state[i] = next[i];
  uprev = x;
  return next[0];
}

void FFT_CORRECT(int32_t n, std::span<double> mag, std::span<double> phase) {
  if (!FFT_COUNT_OK(n)) FFT_COUNT_END("FFT_CORRECT", n);
  const int32_t step = 256 / (n + 1);
  for (int32_t h = 1; h <= n; ++h) {
    const std::size_t e = static_cast<std::size_t>(h * step);
    const std::size_t k = static_cast<std::size_t>(h - 1);
    mag[k] *= FFT_GAIN[e];
    phase[k] += FFT_PHASE[e];
    if (phase[k] > PI_VALUE) phase[k] -= TWO_PI;
  }
}

void ON_LINE_FFT(int32_t mform, int32_t pform, int32_t n, int32_t filter, int32_t /*spare*/,
                 double f0, double x, int32_t& index, std::span<double> mag,
                 std::span<double> phase, double& dc) {
  // A count outside this range has no sampling schedule or slot count at all.
  if (n < 0 || n > 255) FFT_COUNT_END("ON_LINE_FFT", n);
  const int32_t b = 2 * n + 2;
  double y = x;
  double& cutoff = TAKE_STORF();
  if (filter == 1) {
    const double fc = (n + 1) * CUTOFF_OF_NYQUIST * f0;
    // The slot keeps the cut-off of the last design, so that a slow drift
    // of F0 still designs again once it has moved far enough.
    const bool changed = std::fabs(fc - cutoff) > REDESIGN_HZ;
    if (changed || LTEST(FIRSTSTEP)) cutoff = fc;
    const auto& c = BUTTERWORTH6;
    y = FFT_AAFILTER(x, fc, c[0], c[1], c[2], c[3], c[4], c[5], c[6], changed ? 1 : 0);
  } else {
    TAKE_STOR(AAF_SLOTS);
  }
  const std::span<double> s = TAKE_STOR(4 * n + 6);
  double& next = s[0];    // the next sampling instant
  double& count = s[1];   // the sample counter
  double& before = s[2];  // the sampler's input of the previous step
  const std::span<double> ring = s.subspan(3, static_cast<std::size_t>(b));
  const std::span<double> kept_mag = s.subspan(3 + b, static_cast<std::size_t>(n));
  const std::span<double> kept_phase = s.subspan(3 + b + n, static_cast<std::size_t>(n));
  double& kept_dc = s[static_cast<std::size_t>(3 + b + 2 * n)];
  if (LTEST(FIRSTSTEP)) {
    next = 1.0 / (b * f0);
    count = 1.0;
  }
  const std::size_t nn = static_cast<std::size_t>(n);
  if (TIME >= next) {
    // The counter as a restored slot may hold any value: the slot is taken
    // within the ring whatever it is.
    const int64_t k = ((NINT64(count) % b) + b) % b;
    ring[static_cast<std::size_t>(k)] = before + (y - before) * (next - TIME + DELT) / DELT;
    const double ts = 1.0 / (b * f0);
    if (DELT > ts) sampling_too_fast();
    if (!FFT_COUNT_OK(n)) FFT_COUNT_END("ON_LINE_FFT", n);
    // Slot j holds the sample at j Ts plus whole periods, so the phases
    // refer to the time origin.
    FFT_RADIX2(ring, n, mag, phase, dc);
    if (filter == 1) FFT_CORRECT(n, mag, phase);
    for (std::size_t h = 0; h < nn; ++h) {
      if (mform == 0) mag[h] *= RMS_OF_PEAK;
      phase[h] = FFT_PHASE_FORM(pform, phase[h]);
      kept_mag[h] = mag[h];
      kept_phase[h] = phase[h];
    }
    kept_dc = dc;
    next += ts;
    count = static_cast<double>(k + 1);
    index = static_cast<int32_t>(k + 1);
  } else {
    for (std::size_t h = 0; h < nn; ++h) {
      mag[h] = kept_mag[h];
      phase[h] = kept_phase[h];
    }
    dc = kept_dc;
    index = 0;
  }
  before = y;
}

}  // namespace kavro
