#include "controls/lags.h"

#include <algorithm>
#include <cmath>

#include "storage/parameters.h"
#include "controls/slots.h"
#include "storage/numeric.h"

namespace kavro {

namespace {

// The STOR family: the previous input, the output (the integral of
// INTEG_LIM and PI_LIM), the time constant and step multiple of the
// coefficients, the coefficient, 1/T', the steps counted since the last
// computation; PI_LIM's proportional part.
constexpr int32_t PREV_X = 1;
constexpr int32_t OUT = 2;
constexpr int32_t T_USED = 3;
constexpr int32_t COEF = 4;
constexpr int32_t INV_T = 5;
constexpr int32_t COUNT = 6;
constexpr int32_t MULTIPLE = 7;
constexpr int32_t PROP = 9;

// One call's step multiple and whether the coefficients are to be designed
// again.
struct Pace {
  bool compute;
  bool design;
  int32_t k;
};

Pace pace(Slots<double> s, double T, bool compute) {
  Pace p{compute, false, NINT(s(COUNT)) + 1};
  if (compute && (std::fabs(T - s(T_USED)) >= 1.0E-10 || p.k != NINT(s(MULTIPLE)) || RUN_STEP1())) {
    p.design = true;
    s(T_USED) = T;
    s(MULTIPLE) = p.k;
  }
  s(COUNT) = compute ? 0 : p.k;
  return p;
}

// exp(-k DELT/T), 0 for a time constant below 1e-20.
double decay(int32_t k, double T) { return std::fabs(T) < 1.0E-20 ? 0.0 : std::exp(-k * DELT / T); }

// The pace of the lags with a derivative, whose coefficients are 1/T' and
// exp(-k DELT/T') with T' at least DELT.
Pace pace_with_lead(Slots<double> s, double T, bool compute) {
  const Pace p = pace(s, T, compute);
  if (p.design) {
    const double Tp = std::fabs(T) < DELT ? DELT : T;
    s(INV_T) = 1.0 / Tp;
    s(COEF) = decay(p.k, Tp);
  }
  return p;
}

// A call of the STOR family with the compute flag off: the output held,
// a reset taking the input and the reset value.
double hold(Slots<double> s, double x, double reset_value, bool reset) {
  if (reset) {
    s(PREV_X) = x;
    s(OUT) = reset_value;
  }
  return s(OUT);
}

}  // namespace

double LAG_EXP(double G, double T, double x, double reset_value, int32_t reset, int32_t compute) {
  Slots<double> s = STOR_SLOTS(8);
  const Pace p = pace(s, T, compute == 1);
  if (p.design) s(COEF) = decay(p.k, T);
  if (!p.compute) return hold(s, x, reset_value, reset == 1);
  const double c = s(COEF);
  s(OUT) = reset == 1 ? reset_value : c * s(OUT) + (1.0 - c) * G * x;
  s(PREV_X) = x;
  return s(OUT);
}

double DIFF_LAG(double G, double T, double x, double reset_value, int32_t reset, int32_t compute) {
  Slots<double> s = STOR_SLOTS(8);
  const Pace p = pace_with_lead(s, T, compute == 1);
  if (!p.compute) return hold(s, x, reset_value, reset == 1);
  s(OUT) = reset == 1 ? reset_value : (G * s(INV_T) * (x - s(PREV_X)) + s(OUT)) * s(COEF);
  s(PREV_X) = x;
  return s(OUT);
}

double LEADLAG_EXP(double Ta, double Tb, double G, double x, double reset_value, int32_t reset,
                   int32_t compute) {
  Slots<double> s = STOR_SLOTS(8);
  const Pace p = pace_with_lead(s, Tb, compute == 1);
  if (!p.compute) return hold(s, x, reset_value, reset == 1);
  const double c = s(COEF);
  if (reset == 1) {
    s(OUT) = reset_value;
    s(PREV_X) = std::fabs(G) < 1.0E-10 ? 0.0 : reset_value / G;
  } else {
    s(OUT) = (G * Ta * s(INV_T) * (x - s(PREV_X)) + s(OUT)) * c + (1.0 - c) * G * x;
    s(PREV_X) = x;
  }
  return s(OUT);
}

double INTEG_LIM(double reset_value, double lo, double hi, double T, double x, int32_t reset,
                 int32_t compute) {
  Slots<double> s = STOR_SLOTS(8);
  const Pace p = pace(s, T, compute == 1);
  if (p.design) s(COEF) = std::fabs(T) < 1.0E-20 ? 0.0 : p.k * DELT * 0.5 / T;
  if (!p.compute) return hold(s, x, reset_value, reset == 1);
  const double v = reset == 1 ? reset_value : s(COEF) * (s(PREV_X) + x) + s(OUT);
  s(PREV_X) = x;
  s(OUT) = std::max(lo, std::min(hi, v));
  return s(OUT);
}

double LAG_LIMITED(double x, double T, double lo, double hi) {
  Slots<double> s = STOR_SLOTS(2);
  const double h = 0.5 * DELT;
  const double y = ((s(2) + x) * h + (T - h) * s(1)) / (T + h);
  s(1) = std::max(lo, std::min(hi, y));
  s(2) = x;
  return s(1);
}

}  // namespace kavro
