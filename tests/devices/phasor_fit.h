// The phasor of a sinusoid of known frequency in samples of a simulated
// quantity, by least squares with a constant beside it (what is left of a
// decaying offset, a direct component).
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace kavro::test {

// a + jb of y(t) = a sin(w t) + b cos(w t) + c: the phasor of
// A sin(w t + phi) is A e^(j phi).
inline std::complex<double> Phasor(const std::vector<double>& t, const std::vector<double>& y,
                                   double w) {
  double m[3][3] = {}, r[3] = {};
  for (std::size_t k = 0; k < t.size(); ++k) {
    const double g[3] = {std::sin(w * t[k]), std::cos(w * t[k]), 1.0};
    for (int p = 0; p < 3; ++p) {
      r[p] += g[p] * y[k];
      for (int q = 0; q < 3; ++q) m[p][q] += g[p] * g[q];
    }
  }
  // Gaussian elimination of the normal equations.
  for (int p = 0; p < 3; ++p)
    for (int q = p + 1; q < 3; ++q) {
      const double f = m[q][p] / m[p][p];
      for (int c = p; c < 3; ++c) m[q][c] -= f * m[p][c];
      r[q] -= f * r[p];
    }
  double x[3];
  for (int p = 2; p >= 0; --p) {
    double s = r[p];
    for (int c = p + 1; c < 3; ++c) s -= m[p][c] * x[c];
    x[p] = s / m[p][p];
  }
  return {x[0], x[1]};
}

}  // namespace kavro::test
