// The numerical routines of the MFDTD lines: the sums and per-pole
// coefficients with which the frequency-dependent part of the series
// impedance, sum R_k / (s - p_k), enters the leapfrog of the segment
// currents by recursive convolution of their rate of change; the inversion
// of the scheme's two matrices; the pole factors of a step and one
// segment's pole states.
#include <cmath>
#include <complex>
#include <vector>

#include "lines/lines.h"
#include "lines/tlstep.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro {

namespace {

// The coefficients of pole p over a step dt: z = p dt, e = exp(z),
// zeta = (1 + (1 - e)/z)/z, xi = (e - 1)/z.
struct PoleCoef {
  Cplx z, e, zeta, xi;
};
PoleCoef coef(const Cplx& p, double dt) {
  const Cplx z = p * dt;
  const Cplx e = std::exp(z);
  return {z, e, (1.0 + (1.0 - e) / z) / z, (e - 1.0) / z};
}

// Re sum_k R_k c_k into the n x n block `out(i, j)`, c_k = weight(pole k).
template <class Out, class Weight>
void residue_sum(int32_t np, int32_t n, int32_t l, Out out, Weight weight) {
  std::vector<Cplx> acc(static_cast<std::size_t>(n) * n);
  for (int32_t k = 1; k <= np; ++k) {
    const Cplx c = weight(TLCW02(k, l));
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) acc[(i - 1) + (j - 1) * n] += c * TLCW01(i, j, k, l);
  }
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) out(i, j) = acc[(i - 1) + (j - 1) * n].real();
}

[[noreturn]] void singular() {
  WRITE_LIST(OUTUNIT, {"Singular matrix."});
  ABNORMAL_END("MMAT_INV", 0);
}

}  // namespace

void MFDTD_RSUM0(int32_t np, int32_t n, int32_t l) {
  residue_sum(np, n, l, [](int32_t i, int32_t j) -> double& { return TLRW22(i, j); },
              [](const Cplx& p) { return 1.0 / p; });
}

void MFDTD_RSUM1(int32_t np, int32_t n, double dt, int32_t l) {
  residue_sum(np, n, l, [l](int32_t i, int32_t j) -> double& { return TLRW16(i, j, l); },
              [dt](const Cplx& p) { return coef(p, dt).zeta / p; });
}

void MFDTD_RSUM2(int32_t np, int32_t n, double dt, int32_t l) {
  residue_sum(np, n, l, [l](int32_t i, int32_t j) -> double& { return TLRW15(i, j, l); },
              [dt](const Cplx& p) { return coef(p, dt).xi / p; });
}

void MFDTD_PCF1(int32_t np, double dt, int32_t l) {
  for (int32_t k = 1; k <= np; ++k) {
    const PoleCoef c = coef(TLCW02(k, l), dt);
    TLRW18(k, l) = (c.e * c.zeta).real();
  }
}

void MFDTD_PCF2(int32_t np, double dt, int32_t l) {
  for (int32_t k = 1; k <= np; ++k) {
    const PoleCoef c = coef(TLCW02(k, l), dt);
    TLRW17(k, l) = ((std::exp(2.0 * c.z) - c.e) / c.z).real();
  }
}

void MMAT_INV(FArray<double, 3>& a, int32_t n, int32_t l) {
  if (n < 1) return;
  const auto N = static_cast<std::size_t>(n);
  // The inverse builds up in place of the matrix.
  std::vector<double> A(N * N);
  auto at = [n](int32_t i, int32_t j) { return static_cast<std::size_t>((i - 1) + (j - 1) * n); };
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) A[at(i, j)] = a(i, j, l);
  std::vector<int32_t> count(N + 1, 0), prow(N + 1, 0), pcol(N + 1, 0);

  for (int32_t pass = 1; pass <= n; ++pass) {
    // The largest element of the rows and columns not yet pivoted; of equal
    // magnitudes the last found.
    double best = -1.0;
    int32_t r = 0, c = 0;
    for (int32_t i = 1; i <= n; ++i) {
      if (count[static_cast<std::size_t>(i)] == 1) continue;
      for (int32_t j = 1; j <= n; ++j) {
        const int32_t cj = count[static_cast<std::size_t>(j)];
        if (cj > 1) singular();
        if (cj != 0) continue;
        const double m = std::fabs(A[at(i, j)]);
        if (m >= best) {
          best = m;
          r = i;
          c = j;
        }
      }
    }
    if (c == 0) singular();
    ++count[static_cast<std::size_t>(c)];
    if (r != c)
      for (int32_t j = 1; j <= n; ++j) std::swap(A[at(r, j)], A[at(c, j)]);
    prow[static_cast<std::size_t>(pass)] = r;
    pcol[static_cast<std::size_t>(pass)] = c;
    const double pivot = A[at(c, c)];
    if (pivot == 0.0) singular();
    A[at(c, c)] = 1.0;
    for (int32_t j = 1; j <= n; ++j) A[at(c, j)] /= pivot;
    for (int32_t m = 1; m <= n; ++m) {
      if (m == c) continue;
      const double f = A[at(m, c)];
      A[at(m, c)] = 0.0;
      for (int32_t j = 1; j <= n; ++j) A[at(m, j)] -= f * A[at(c, j)];
    }
  }
  for (int32_t pass = n; pass >= 1; --pass) {
    const int32_t r = prow[static_cast<std::size_t>(pass)];
    const int32_t c = pcol[static_cast<std::size_t>(pass)];
    if (r != c)
      for (int32_t i = 1; i <= n; ++i) std::swap(A[at(i, r)], A[at(i, c)]);
  }
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) a(i, j, l) = A[at(i, j)];
}

void MFDTD_FACTORS(int32_t l) {
  const int32_t np = TLIW01(l);
  const int32_t n = MFBASIC3(l);
  for (int32_t k = 1; k <= np; ++k) {
    const Cplx p = TLCW02(k, l);
    MFPOLEXP(k, l) = std::exp(p * DELT);
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) MFRESPF(i, j, k, l) = TLCW01(i, j, k, l) / p;
  }
}

void MFDTD_PSI(int32_t np, int32_t n, const double* x_new, const double* x_mid,
               const double* x_old, int32_t l) {
  const std::ptrdiff_t ldn = MFRESPF.extent(1);
  tlstep::PSI_SEGMENT(np, n, x_new, x_mid, x_old, TLCW15.data(), TLCW15.extent(1),
                      &MFPOLEXP(1, l), &TLRW18(1, l), &TLRW17(1, l), &MFRESPF(1, 1, 1, l), ldn,
                      ldn * ldn, TLRW35.data());
}

}  // namespace kavro
