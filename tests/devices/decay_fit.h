// A sinusoid of known frequency with a decaying offset, fitted by least
// squares to samples of a simulated current: the amplitude, the time
// constant and the zeros of the closed form that matches them best.
#pragma once

#include <cmath>
#include <vector>

namespace kavro::test {

// i(t) = a sin(wt) + b cos(wt) + c exp(-(t - t0) / tau) fitted by least
// squares to samples, tau by a golden-section search.
struct Fit {
  double w = 0.0;  // rad/s
  double a = 0.0, b = 0.0, c = 0.0, tau = 0.0, t0 = 0.0;
  double amplitude() const { return std::hypot(a, b); }
  double operator()(double t) const {
    return a * std::sin(w * t) + b * std::cos(w * t) + c * std::exp(-(t - t0) / tau);
  }
  // The first zero after t (sampled by 1 us, then bisected).
  double ZeroAfter(double t) const {
    const double s = (*this)(t) > 0.0 ? 1.0 : -1.0;
    double hi = t;
    while ((*this)(hi) * s > 0.0) hi += 1.0E-6;
    double lo = hi - 1.0E-6;
    for (int k = 0; k < 60; ++k) {
      const double m = 0.5 * (lo + hi);
      ((*this)(m) * s > 0.0 ? lo : hi) = m;
    }
    return 0.5 * (lo + hi);
  }
};

struct Samples {
  std::vector<double> t, i;
};

inline double Residual(const Samples& s, double w, double t0, double tau, Fit& f) {
  // Normal equations of the three basis functions.
  double m[3][3] = {}, r[3] = {};
  for (std::size_t k = 0; k < s.t.size(); ++k) {
    const double g[3] = {std::sin(w * s.t[k]), std::cos(w * s.t[k]),
                         std::exp(-(s.t[k] - t0) / tau)};
    for (int p = 0; p < 3; ++p) {
      r[p] += g[p] * s.i[k];
      for (int q = 0; q < 3; ++q) m[p][q] += g[p] * g[q];
    }
  }
  auto det = [](double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  double x[3];
  for (int p = 0; p < 3; ++p) {
    double mp[3][3];
    for (int u = 0; u < 3; ++u)
      for (int v = 0; v < 3; ++v) mp[u][v] = v == p ? r[u] : m[u][v];
    x[p] = det(mp) / d;
  }
  f = {w, x[0], x[1], x[2], tau, t0};
  double e = 0.0;
  for (std::size_t k = 0; k < s.t.size(); ++k) e += std::pow(s.i[k] - f(s.t[k]), 2);
  return e;
}

// The time constant is searched on a log scale from 1 ms to 1000 s (a
// constant offset).
inline Fit FitDecay(const Samples& s, double w, double t0) {
  double lo = std::log(1.0E-3), hi = std::log(1.0E3);
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  Fit f;
  for (int k = 0; k < 80; ++k) {
    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (Residual(s, w, t0, std::exp(x1), f) < Residual(s, w, t0, std::exp(x2), f))
      hi = x2;
    else
      lo = x1;
  }
  Residual(s, w, t0, std::exp(0.5 * (lo + hi)), f);
  return f;
}

}  // namespace kavro::test
