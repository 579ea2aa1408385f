#include "controls/lags.h"

#include <algorithm>
#include <cmath>

#include "controls/limitval.h"
#include "controls/slots.h"
#include "storage/numeric.h"
#include "storage/parameters.h"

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

// The STORF family: the previous input, the state y/G, the time constant
// of the coefficients, the coefficient, the output (LEADLAG_BLK: the lead
// coefficient, then the output); STORI the steps counted and the multiple.
constexpr int32_t F_PREV_X = 1;
constexpr int32_t F_STATE = 2;
constexpr int32_t F_T_USED = 3;
constexpr int32_t F_COEF = 4;
constexpr int32_t I_COUNT = 1;
constexpr int32_t I_MULTIPLE = 2;

enum class Kind { LAG, WASHOUT, LEADLAG };

Pace pace_block(Slots<double> s, Slots<int32_t> i, double T, bool compute) {
  Pace p{compute, false, i(I_COUNT) + 1};
  if (compute && (std::fabs(T - s(F_T_USED)) >= 1.0E-10 || p.k != i(I_MULTIPLE) || RUN_STEP1())) {
    p.design = true;
    s(F_T_USED) = T;
    i(I_MULTIPLE) = p.k;
  }
  i(I_COUNT) = compute ? 0 : p.k;
  return p;
}

// LAG_BLOCK, WASHOUT_BLK and LEADLAG_BLK.
double block(Kind kind, int32_t reset, int32_t compute, int32_t limit, double Ta, double T, double G,
             double x, double reset_value, double lo, double hi) {
  const int32_t n = kind == Kind::LEADLAG ? 6 : 5;
  Slots<double> s = STORF_SLOTS(n);
  Slots<int32_t> i = STORI_SLOTS(2);
  double& out = s(n);
  const Pace p = pace_block(s, i, T, compute != 0);
  if (p.design) {
    s(F_COEF) = decay(p.k, T);
    if (kind == Kind::LEADLAG)
      s(5) = std::fabs(T) < 1.0E-20 ? 1.0 / (p.k * DELT) : s(F_COEF) / T;
  }
  const double inv_g = std::fabs(G) <= 1.0E-38 ? 0.0 : 1.0 / G;
  const bool limited = limit != 0;
  double& state = s(F_STATE);
  if (p.compute) {
    const double c = s(F_COEF);
    if (reset != 0)
      state = reset_value * inv_g;
    else if (FIRST_STEP())
      state = kind == Kind::WASHOUT ? 0.0 : G * x * inv_g;
    else if (kind == Kind::LAG)
      state = state * c + (1.0 - c) * x;
    else if (kind == Kind::WASHOUT)
      state = (x - s(F_PREV_X) + state) * c;
    else
      state = state * c + (1.0 - c) * x + s(5) * Ta * (x - s(F_PREV_X));
    if (limited) state = LIMITVAL(lo * inv_g, hi * inv_g, state);
    s(F_PREV_X) = x;
    out = G * state;
  } else if (reset != 0 || FIRST_STEP()) {
    const double start = reset != 0 ? reset_value : (kind == Kind::WASHOUT ? 0.0 : G * x);
    state = (limited ? LIMITVAL(lo, hi, start) : start) * inv_g;
    out = G * state;
    // The input of a first step that does not compute is kept as well, so
    // that the first computation of the washout and the lead starts from
    // it and not from a step out of 0.
    if (reset == 0) s(F_PREV_X) = x;
  }
  return out;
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


double PI_LIM(double Kp, double T, double lo, double hi, double reset_value, double x,
              int32_t reset, int32_t compute) {
  Slots<double> s = STOR_SLOTS(9);
  const Pace p = pace(s, T, compute == 1);
  if (p.design) s(COEF) = std::fabs(T) < 1.0E-20 ? 0.0 : p.k * DELT * 0.5 / T;
  if (p.compute) s(PROP) = Kp * x;
  const double P = s(PROP);
  if (p.compute) {
    const double g = reset == 1 ? reset_value - P : s(COEF) * (s(PREV_X) + x) + s(OUT);
    s(PREV_X) = x;
    s(OUT) = std::max(lo, std::min(hi, g));
  } else if (reset == 1) {
    s(PREV_X) = x;
    s(OUT) = reset_value - P;
  }
  return LIMITVAL(lo, hi, P + s(OUT));
}

double LAG_BLOCK(int32_t reset, int32_t compute, int32_t limit, double G, double T, double x,
                 double reset_value, double lo, double hi) {
  return block(Kind::LAG, reset, compute, limit, 0.0, T, G, x, reset_value, lo, hi);
}

double WASHOUT_BLK(int32_t reset, int32_t compute, int32_t limit, double G, double T, double x,
                   double reset_value, double lo, double hi) {
  return block(Kind::WASHOUT, reset, compute, limit, 0.0, T, G, x, reset_value, lo, hi);
}

double LEADLAG_BLK(int32_t reset, int32_t compute, int32_t limit, double Ta, double Tb, double G,
                   double x, double reset_value, double lo, double hi) {
  return block(Kind::LEADLAG, reset, compute, limit, Ta, Tb, G, x, reset_value, lo, hi);
}

}  // namespace kavro
