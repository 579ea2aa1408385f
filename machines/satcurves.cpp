// Normalisation, monotonicity test and look-up of machine saturation
// curves.
#include "machines/satcurves.h"

#include <cmath>

#include "storage/arrays.h"
#include "storage/messages.h"
#include "storage/outmsg.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

double& slot(int32_t j) { return STOR(NEXC + j); }

// The curve whose point 1 lies at position k of `at` (an accessor of the
// block's or the run-time constants' slots): ten points, point 0 at k - 2.
template <class At>
void lookup(At at, double x, double& y, double& m, int32_t k) {
  // Position 0 can stand for no point because the curves begin at a positive k.
  int32_t last = 0;  // the last point read, 0 for point 0 alone
  for (int32_t j = k; j <= k + 16; j += 2) {
    const double xj = at(j);
    if (xj < 0.0) break;
    // Points are passed while their x is at or below the wanted one, so a repeated x within the
    // curve never becomes the divisor here. Between (1, 1) and (2, 0.8), x = 1.5 gives y = 0.9 and
    // m = (1.6 - 1)/1 = 0.6.
    if (xj > x) {
      const double xp = at(j - 2), yp = at(j - 1), yj = at(j + 1);
      y = yp + (yj - yp) * (x - xp) / (xj - xp);
      m = (yj * xj - yp * xp) / (xj - xp);
      return;
    }
    last = j;
  }
  if (last == 0) {
    y = m = 1.0;
    return;
  }
  const double xl = at(last), yl = at(last + 1), xp = at(last - 2), yp = at(last - 1);
  // Equals yp (yl/yp)^((x - xp)/(xl - xp)), which needs positive y values. Past the points (1, 1)
  // and (2, 0.8), x = 3 gives 0.8 squared, 0.64.
  y = yp * std::exp((xp - x) * std::log(yl / yp) / (xp - xl));
  m = (yl * xl - yp * xp) / (xl - xp);
}

}  // namespace

void SAT_CURVCHK(int32_t k) {
  const double y0 = slot(k - 1);
  // The y of point 0 doubles as the mark of a normalised curve, so a second call goes straight to
  // the test. The negated form also sends a NaN to normalisation.
  if (!(y0 > 0.999 && y0 <= 1.001)) {
    // The slope is taken before the loop, which overwrites point 1.
    const double s = slot(k + 1) / slot(k);
    slot(k - 1) = 1.0;
    const double g = k == 63   ? s * 1.4142135623730951 / slot(28)
                     : k == 83 ? s / (slot(27) + slot(29))
                               : 1.0;
    for (int32_t j = k; j <= k + 16; j += 2) {
      const double x = slot(j);
      if (x < 0.0) break;
      // y must be divided by the measured x before the next line scales it. With s = 1, the point
      // (2, 1.6) gets the factor 0.8.
      slot(j + 1) = slot(j + 1) / (x * s);
      slot(j) = g * x;
    }
  }
  double px = slot(k - 2), py = slot(k - 1);
  for (int32_t j = k; j <= k + 16; j += 2) {
    const double x = slot(j), y = slot(j + 1);
    if (x < 0.0) break;
    if (px > x || y > py) {
      OUTMSG(264, NEXC, NEXC, NEXC, 0.0, 0.0, "");
      return;
    }
    px = x;
    py = y;
  }
}

void SAT_NORM() {
  const double y1 = slot(64);
  if (y1 >= 0.999 && y1 < 1.001) return;
  const double s = y1 / slot(63), d = slot(27);
  slot(62) = 1.0;
  for (int32_t j = 63; j <= 79; j += 2) {
    const double x = slot(j);
    if (x < 0.0) break;
    // Point 1 becomes exactly 1, and x keeps its scale, unlike in SAT_CURVCHK. With d = 0.2 and s
    // = 1.2, the point (2, 2) becomes (1 - 0.2)/1 = 0.8.
    slot(j + 1) = (slot(j + 1) / x - d) / (s - d);
  }
}

void SAT_LOOKUP(double x, double& y, double& m, int32_t k) {
  lookup([](int32_t j) { return STOR(NEXC + j); }, x, y, m, k);
}

void SAT_LOOKUP2(double x, double& y, double& m, int32_t k) {
  lookup([](int32_t j) { return RTCF(NRTCF + j); }, x, y, m, k);
}

void SAT_MONOTON(double b, SatArray& X, SatArray& Y) {
  if (std::fabs(Y[0] - 1.0) > 0.001) {
    const double s = Y[1] / X[1];
    Y[0] = 1.0;
    for (std::size_t i = 1; i < 10 && X[i] >= 0.0; ++i) {
      Y[i] = Y[i] / (s * X[i]);
      X[i] = (s / b) * X[i];
    }
  }
  for (std::size_t i = 1; i < 10 && X[i] >= 0.0; ++i)
    if (X[i - 1] > X[i] || Y[i] > Y[i - 1]) {
      // The return keeps the message to one per call, however many points fail.
      NONSTD_MSG(CMPID1, CMPID2, 1, "Saturation Curve not Monotonic");
      return;
    }
}

void SAT_POINTS(double d, SatArray& X, SatArray& Y) {
  if (std::fabs(Y[1] - 1.0) <= 0.001) return;
  Y[0] = 1.0;
  // The leakage term is already taken off s here, so the loop divides by s alone.
  const double s = Y[1] / X[1] - d;
  for (std::size_t i = 1; i < 10 && X[i] >= 0.0; ++i) Y[i] = (Y[i] / X[i] - d) / s;
}

}  // namespace kavro
