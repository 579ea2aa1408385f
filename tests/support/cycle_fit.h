// Waveform analysis for the machine and study-case tests: a least-squares
// fit over one cycle of the fundamental, the second harmonic and a linear
// d.c. term, and the time constant of an exponential decay through a set of
// points, with or without an offset.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "dense_solve.h"

namespace kavro::test {

struct CycleFit {
  double t = 0.0;     // centre of the window
  double a1 = 0.0;    // fundamental amplitude
  double a2 = 0.0;    // second-harmonic amplitude
  double dc = 0.0;    // d.c. value at the centre
  double mean = 0.0;  // plain mean of the samples
};

// Collects samples (t, y) and fits each window of one period from t0 on.
// The plain fit takes the amplitudes as constant within the window; the
// modulated one lets the fundamental and the d.c. term vary quadratically
// and the second harmonic linearly, for components that decay within a
// cycle (an a.c. part of time constant 25 ms halves in one cycle of 60 Hz).
// Its terms are close to dependent over one period: it wants smooth
// samples, and a single sample off the waveform at a window's edge moves it
// by thousands of times its error.
class CycleFitter {
 public:
  enum class Basis { PLAIN, MODULATED };
  CycleFitter(double w, double t0, Basis basis = Basis::PLAIN)
      : w_(w), t0_(t0), period_(2.0 * M_PI / w), basis_(basis) {}

  void Add(double t, double y) {
    if (t < t0_) return;
    const double start = t0_ + period_ * static_cast<double>(fits_.size());
    if (t >= start + period_) {
      Fit(start + 0.5 * period_);
      samples_.clear();
    }
    samples_.emplace_back(t, y);
  }
  const std::vector<CycleFit>& Fits() const { return fits_; }

 private:
  static constexpr int MAXN = 13;

  // The basis at u = t - tc; the first five are cos wu, sin wu, cos 2wu,
  // sin 2wu and 1, the rest their modulations.
  int Basis(double u, double* f) const {
    const double c1 = std::cos(w_ * u), s1 = std::sin(w_ * u);
    const double c2 = std::cos(2 * w_ * u), s2 = std::sin(2 * w_ * u);
    const double head[5] = {c1, s1, c2, s2, 1.0};
    for (int i = 0; i < 5; ++i) f[i] = head[i];
    if (basis_ == Basis::PLAIN) {
      f[5] = u;
      return 6;
    }
    // The modulations in time over the period, so that the normal equations
    // stay well scaled.
    const double x = u / period_;
    const double more[8] = {c1 * x, s1 * x, c1 * x * x, s1 * x * x, c2 * x, s2 * x, x, x * x};
    for (int i = 0; i < 8; ++i) f[5 + i] = more[i];
    return 13;
  }

  void Fit(double tc) {
    // Normal equations, solved by Gaussian elimination with partial
    // pivoting.
    double A[MAXN][MAXN + 1] = {};
    double sum = 0.0;
    int N = 0;
    for (const auto& [t, y] : samples_) {
      double f[MAXN];
      N = Basis(t - tc, f);
      for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) A[i][j] += f[i] * f[j];
        A[i][N] += f[i] * y;
      }
      sum += y;
    }
    NormalReduce(A, N);
    double x[MAXN];
    for (int i = 0; i < N; ++i) x[i] = A[i][N] / A[i][i];
    fits_.push_back({tc, std::hypot(x[0], x[1]), std::hypot(x[2], x[3]), x[4],
                     sum / static_cast<double>(samples_.size())});
  }

  double w_, t0_, period_;
  enum Basis basis_;
  std::vector<std::pair<double, double>> samples_;
  std::vector<CycleFit> fits_;
};

// The exponential y0 exp(-t/T) through the points (t, y) in the least-squares
// sense of log |y|: returns (y0 with the sign of the first point, T).
inline std::pair<double, double> ExpFit(const std::vector<std::pair<double, double>>& p) {
  double st = 0, sy = 0, stt = 0, sty = 0;
  const double n = static_cast<double>(p.size());
  for (const auto& [t, y] : p) {
    const double l = std::log(std::fabs(y));
    st += t;
    sy += l;
    stt += t * t;
    sty += t * l;
  }
  const double slope = (n * sty - st * sy) / (n * stt - st * st);
  const double icept = (sy - slope * st) / n;
  const double y0 = std::exp(icept);
  return {p.front().second < 0 ? -y0 : y0, -1.0 / slope};
}

// y = a + b exp(-t/T) through the points: the least-squares a and b for a
// given T, with the sum of the squared residuals.
struct ExpOffset {
  double a = 0.0, b = 0.0, T = 0.0, sse = 0.0;
};
inline ExpOffset ExpOffsetFit(const std::vector<std::pair<double, double>>& p, double T) {
  double n = 0, se = 0, see = 0, sy = 0, sey = 0;
  for (const auto& [t, y] : p) {
    const double e = std::exp(-t / T);
    n += 1;
    se += e;
    see += e * e;
    sy += y;
    sey += e * y;
  }
  ExpOffset f;
  f.T = T;
  f.b = (n * sey - se * sy) / (n * see - se * se);
  f.a = (sy - f.b * se) / n;
  for (const auto& [t, y] : p) f.sse += std::pow(y - f.a - f.b * std::exp(-t / T), 2);
  return f;
}
// The same with the T in [lo, hi] that fits best, by a golden-section
// search on log T.
inline ExpOffset BestExpOffsetFit(const std::vector<std::pair<double, double>>& p, double lo,
                                  double hi) {
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double a = std::log(lo), b = std::log(hi);
  for (int i = 0; i < 100; ++i) {
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (ExpOffsetFit(p, std::exp(c)).sse < ExpOffsetFit(p, std::exp(d)).sse)
      b = d;
    else
      a = c;
  }
  return ExpOffsetFit(p, std::exp(0.5 * (a + b)));
}

}  // namespace kavro::test
