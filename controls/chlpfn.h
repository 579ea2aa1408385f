// Analogue filter design: Butterworth and Chebyshev prototypes turned into
// low-pass, high-pass, band-pass and band-stop filters as ratios of
// polynomials in s, and the polynomial operations the design is made of.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

namespace kavro {

// Coefficient arrays of the designs: entries 0 to 10 in ascending powers.
using Coeffs11 = std::span<double, 11>;

// A filter of order n (1 to 10, even for the band filters) at w rad/s: the
// 3-dB frequency of a low-pass (band 1) or high-pass (band 2, and 0 or
// below), the centre of a band-pass (3) or band-stop (4) whose 3-dB edges lie
// w/q apart; kind 1 Butterworth, 2 Chebyshev with `ripple` dB in the pass
// band (the gain at DC, or at the centre, 10^(-ripple/20) for an even
// prototype order). Band above 4: den and num stay zero. An order outside 1
// to 10, a ripple not above 0 dB or above 3.0103 dB, w not above 0, or q not
// above 0 for a band filter ends the run with a component message; an odd
// band-filter order with the warning records and message 401.
void CHLPFN(int32_t n, double ripple, double w, double q, int32_t kind, int32_t band, Coeffs11 den,
            Coeffs11 num);

// Entries 0 to n of a and b (ascending powers) alike: type 1 s -> s/w
// (entry j times w^-j), type 2 s -> w/s (entry j times w^j, then the n + 1
// entries reversed), any other type nothing.
void POLY_FSCALE(int32_t n, double w, int32_t type, std::span<double> a, std::span<double> b);

// The real parts of the product of n quadratic factors c0(k) + c1(k) s +
// c2(k) s^2 in complex arithmetic, entries 0 to 10 (0 above degree 2n).
// n from 0 (the product 1) to 5.
void POLY_QUADMUL(std::span<const std::complex<double>> c2, std::span<const std::complex<double>> c1,
                  std::span<const std::complex<double>> c0, int32_t n, Coeffs11 out);

// The real parts of the product of (s - r(k)), k = 1 to n, entries 0 to 10
// (0 above degree n). n from 0 (the product 1) to 10.
void POLY_ROOTS(std::span<const std::complex<double>> r, int32_t n, Coeffs11 out);

}  // namespace kavro
