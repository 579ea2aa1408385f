/*
 * Advances each block by one step of DELT per call, with its state in STOR or STORF slots that are
 * taken at the top of the call and seeded on the first step. WASHOUT hands its slots to LAG_RULE,
 * which keeps no state itself; the other blocks carry their own difference equations. The seeds of
 * the derivative, washout, lead-lag and limiters match the first input, so none of them answers it
 * with a false jump.
 */
#include "controls/filters.h"

#include <cmath>

#include "controls/slots.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// FILTER_2ND: the band-pass state x2 of the step before and of now, the
// low-pass state x1 of now and of the step before, the damping.
constexpr int32_t X2_PREV = 1;
constexpr int32_t X2 = 2;
constexpr int32_t X1 = 3;
constexpr int32_t X1_PREV = 4;
constexpr int32_t DAMPING = 5;

}  // namespace

double LAG_RULE(double T, double u, double s, double y) {
  // For positive T the exponential step stays between y and u however long DELT is, so it serves
  // the short time constants. In the trapezoidal step, DELT 50e-6 and T 1e-3 make h 0.025, and y =
  // 0, s = 1, u = 1 give 0.05/1.025 = 0.0488.
  if (5.0 * DELT >= std::fabs(T)) {
    const double f = std::fabs(T) < 1.0E-20 ? 1.0 : 1.0 - std::exp(-DELT / T);
    return y + (u - y) * f;
  }
  const double h = 0.5 * DELT / T;
  return ((s + u) * h + y) / (h + 1.0);
}

double DERIVATIVE(double G, double x) {
  double& last = TAKE_STOR();
  const double u = G * x;
  if (FIRST_STEP()) last = u;
  const double out = (u - last) / DELT;
  last = u;
  return out;
}

double WASHOUT(double T, double x) {
  Slots<double> s = STOR_SLOTS(2);
  if (FIRST_STEP()) {
    s(1) = x;
    s(2) = 0.0;
  }
  const double z = LAG_RULE(T, x, s(2), s(1));
  s(1) = z;
  s(2) = x - z;
  return x - z;
}

double FILTER_2ND(int32_t sel, double G, double z, double w, double x) {
  Slots<double> s = STOR_SLOTS(5);
  const double aw = std::fabs(w);
  if (FIRST_STEP()) {
    s(X2_PREV) = 0.0;
    s(X2) = 0.0;
    s(X1_PREV) = 0.0;
    s(X1) = G * x;
    const double zq = std::fabs(z) > 1.0 ? 0.5 / std::fabs(z) : z;
    // z = 5 gives 0.1, and 314 rad/s at a 50 microsecond step adds 0.0157. A later change of w
    // reaches k below but not this damping.
    s(DAMPING) = DELT * aw + zq;
  }
  const double x1 = s(X1);
  const double x2 = s(X2);
  const double r = G * x - 2.0 * s(DAMPING) * x2 - x1;
  double out;
  switch (sel) {
    case 2: out = x2; break;
    case 3: out = r; break;
    case 4: out = x2 + x1; break;
    case 5: out = x1 + r; break;
    case 6: out = x2 + r; break;
    case 7: out = x1 - x2; break;
    case 8: out = x1 - r; break;
    case 9: out = x2 - r; break;
    default: out = x1; break;
  }
  const double k = 0.6666667 * DELT * aw;
  // The outputs were formed from the states before this update. Both lines read the copies x1 and
  // x2, so overwriting X2 first does not disturb X1.
  s(X2) = 1.333333 * x2 - 0.3333333 * s(X2_PREV) + k * r;
  s(X1) = 1.333333 * x1 - 0.333333 * s(X1_PREV) + k * x2;
  s(X2_PREV) = x2;
  s(X1_PREV) = x1;
  return out;
}

double LEAD_LAG(double T1, double T2, double G, double x) {
  Slots<double> s = STOR_SLOTS(2);
  double& d = s(1);
  double& z = s(2);
  const double u = G * x;
  if (FIRST_STEP()) {
    d = 0.0;
    // This state makes the first output equal u: T1 = 0.2, T2 = 0.1 and u = 1 give z = -1 and an
    // output of -1 + 2 = 1.
    z = std::fabs(T2) >= 1.0E-20 ? u * (1.0 - T1 / T2) : u;
  }
  if (std::fabs(T2) > 5.0 * DELT) {
    const double l = (u - z - T1 * u / T2) / T2;
    const double out = z + T1 * u / T2;
    z += 0.5 * DELT * (d + l);
    d = l;
    return out;
  }
  if (std::fabs(T2) < 1.0E-20) {
    const double out = u + T1 * (u - z) / DELT;
    d = u;
    z = u;
    return out;
  }
  const double g = (1.0 - T1 / T2) * u;
  z += (g - z) * (1.0 - std::exp(-DELT / T2));
  d = (g - z) / T2;
  return z + u * T1 / T2;
}

double RATE_LIMIT(double up, double down, double x) {
  Slots<double> s = STOR_SLOTS(3);
  if (FIRST_STEP()) {
    s(1) = up * DELT;
    s(2) = down * DELT;
    s(3) = x;
  }
  // The change is measured from the last output, not the last input, so a jump is worked off over
  // several steps: with s(1) = 0.005 a unit jump takes 200.
  const double diff = x - s(3);
  double out = x;
  if (diff < 0.0 && std::fabs(diff) > s(2))
    out = s(3) - s(2);
  else if (diff >= 0.0 && diff > s(1))
    out = s(3) + s(1);
  s(3) = out;
  return out;
}

void RATE_LIMITF(double up, double down, double x, double& y) {
  double& p = TAKE_STORF();
  if (FIRST_STEP()) p = x;
  const double diff = x - p;
  const double fall = std::fabs(down) * DELT;
  const double rise = std::fabs(up) * DELT;
  if (diff < 0.0 && fall < std::fabs(diff))
    y = p - fall;
  else if (diff >= 0.0 && rise < diff)
    y = p + rise;
  else
    y = x;
  p = y;
}

}  // namespace kavro
