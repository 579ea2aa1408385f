// CHLPFN, POLY_FSCALE, POLY_QUADMUL and POLY_ROOTS.
#include "controls/chlpfn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "controls/blockerrors.h"
#include "controls/slots.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/outmsg.h"
#include "storage/runstate.h"

namespace kavro {

namespace {

using Cplx = std::complex<double>;

constexpr int32_t MAXORDER = 10;
// The largest ripple whose 3-dB point still lies beyond the ripple band
// (10 log10 2 dB).
constexpr double MAXRIPPLE = 3.0103;

[[noreturn]] void odd_band_order(int32_t n) {
  WRITE_FMT(OUTUNIT,
            "(/,1X,'WARNING: BANDPASS OR BANDSTOP FILTER ORDER',/,"
            "1X,'MUST BE AN EVEN NUMBER; CHANGE ORDER FROM ',I2)",
            {n});
  OUTMSG(401, 0, 0, 0, 0.0, 0.0, "FILN15/CHLPFN WARNING");
  ABNORMAL_END("CHLPFN", 0);  // not reached: message 401 ends the run
}

// The data a design cannot be made from.
void check(int32_t n, double ripple, double w, double q, int32_t kind, int32_t band) {
  if (n < 1 || n > MAXORDER)
    BLOCK_LIMIT_END("CHLPFN", "Filter order must be 1 to 10", n);
  if (band > 4) return;
  if ((band == 3 || band == 4) && n % 2 != 0) odd_band_order(n);
  if (kind == 2 && !(ripple > 0.0 && ripple <= MAXRIPPLE))
    BLOCK_MESSAGE_END("CHLPFN",
                      "Chebyshev pass-band ripple must be above 0 and at most 3.0103 dB; it is " +
                          LIST_REAL(ripple));
  if (!(w > 0.0))
    BLOCK_MESSAGE_END("CHLPFN", "Filter frequency must be above 0 rad/s; it is " + LIST_REAL(w));
  if ((band == 3 || band == 4) && !(q > 0.0))
    BLOCK_MESSAGE_END("CHLPFN", "Filter Q must be above 0; it is " + LIST_REAL(q));
}

}  // namespace

void POLY_FSCALE(int32_t n, double w, int32_t type, std::span<double> a, std::span<double> b) {
  if (type != 1 && type != 2) return;
  const double f = type == 1 ? 1.0 / w : w;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j <= n; ++j) {
      a[static_cast<std::size_t>(j)] *= f;
      b[static_cast<std::size_t>(j)] *= f;
    }
  if (type == 2) {
    std::reverse(a.begin(), a.begin() + n + 1);
    std::reverse(b.begin(), b.begin() + n + 1);
  }
}

void POLY_QUADMUL(std::span<const Cplx> c2, std::span<const Cplx> c1, std::span<const Cplx> c0,
                  int32_t n, Coeffs11 out) {
  if (n < 0 || n > MAXORDER / 2)
    BLOCK_LIMIT_END("POLY_QUADMUL", "Number of quadratic factors must be 0 to 5", n);
  std::array<Cplx, 11> p{}, old{};
  p[0] = 1.0;
  int32_t deg = 0;
  for (int32_t k = 0; k < n; ++k) {
    const std::size_t f = static_cast<std::size_t>(k);
    old = p;
    deg += 2;
    for (int32_t j = 0; j <= deg; ++j) {
      const std::size_t i = static_cast<std::size_t>(j);
      Cplx v = c0[f] * old[i];
      if (j >= 1) v += c1[f] * old[i - 1];
      if (j >= 2) v += c2[f] * old[i - 2];
      p[i] = v;
    }
  }
  for (std::size_t j = 0; j < out.size(); ++j) out[j] = p[j].real();
}

void POLY_ROOTS(std::span<const Cplx> r, int32_t n, Coeffs11 out) {
  if (n < 0 || n > MAXORDER)
    BLOCK_LIMIT_END("POLY_ROOTS", "Number of roots must be 0 to 10", n);
  std::array<Cplx, 12> p{};
  p[0] = 1.0;
  // Times (s - r(k)): coefficient j becomes coefficient j - 1 less r(k)
  // times coefficient j, from the top down so that each reads the old ones.
  for (int32_t k = 0; k < n; ++k) {
    const Cplx rk = r[static_cast<std::size_t>(k)];
    const std::size_t top = static_cast<std::size_t>(k) + 1;
    p[top] = p[top - 1];
    for (std::size_t j = top - 1; j >= 1; --j) p[j] = p[j - 1] - rk * p[j];
    p[0] = -rk * p[0];
  }
  for (std::size_t j = 0; j < out.size(); ++j) out[j] = p[j].real();
}

void CHLPFN(int32_t n, double ripple, double w, double q, int32_t kind, int32_t band, Coeffs11 den,
            Coeffs11 num) {
  check(n, ripple, w, q, kind, band);
  const int32_t np = band > 2 ? n / 2 : n;
  // The prototype: gain g, the ellipse's half axes sh and ch (the unit
  // circle for Butterworth), and f, the 3-dB frequency of a prototype whose
  // ripple band ends at 1 rad/s.
  double g = 1.0, sh = 0.0, ch = 0.0, f = 0.0;
  if (kind == 2) {
    const double ei = 1.0 / std::sqrt(std::pow(10.0, 0.1 * ripple) - 1.0);
    if (np % 2 == 0) g = std::pow(10.0, -0.05 * ripple);
    const double h = std::pow(ei + std::sqrt(ei * ei + 1.0), 1.0 / np);
    ch = (h + 1.0 / h) * 0.5;
    sh = (h - 1.0 / h) * 0.5;
    // At the largest ripple the radicand is zero but for rounding.
    f = std::cosh(std::log(ei + std::sqrt(std::max(0.0, ei * ei - 1.0))) / np);
    if (band == 1) f = 1.0 / f;
  } else if (kind == 1) {
    sh = ch = f = 1.0;
  }
  std::array<Cplx, MAXORDER> pole{};
  Cplx product = 1.0;  // of the negated poles
  for (int32_t k = 1; k <= np; ++k) {
    const double theta = ((k - 0.5) / np + 0.5) * PI_VALUE;
    pole[static_cast<std::size_t>(k - 1)] = {sh * std::cos(theta), ch * std::sin(theta)};
    product *= -pole[static_cast<std::size_t>(k - 1)];
  }
  std::fill(den.begin(), den.end(), 0.0);
  std::fill(num.begin(), num.end(), 0.0);
  const std::span<const Cplx> p(pole.data(), static_cast<std::size_t>(np));
  std::array<Cplx, MAXORDER> c2{}, c1{}, c0{};
  if (band == 3) {
    // (s_p - p_k) s with s_p = (s^2 + w^2) / (B s), B = w / (q f).
    for (std::size_t k = 0; k < p.size(); ++k) {
      c2[k] = f * q / w;
      c1[k] = -p[k];
      c0[k] = w * q * f;
    }
    POLY_QUADMUL(c2, c1, c0, np, den);
    num[static_cast<std::size_t>(np)] = g * product.real();
  } else if (band == 4) {
    // (s_p - p_k) (s^2 + w^2) with s_p = B s / (s^2 + w^2), B = f w / q.
    for (std::size_t k = 0; k < p.size(); ++k) {
      c2[k] = -p[k];
      c1[k] = f * w / q;
      c0[k] = -w * w * p[k];
    }
    POLY_QUADMUL(c2, c1, c0, np, den);
    for (std::size_t k = 0; k < p.size(); ++k) {
      c2[k] = 1.0;
      c1[k] = 0.0;
      c0[k] = w * w;
    }
    POLY_QUADMUL(c2, c1, c0, np, num);
    const double gain = g * product.real();
    for (double& v : num) v *= gain;
  } else if (band <= 2) {
    POLY_ROOTS(p, np, den);
    num[0] = g * den[0];
    POLY_FSCALE(np, f * w, band == 1 ? 1 : 2, num, den);
  }
}

}  // namespace kavro
