// TUNED_FILTER, BPASS_FILTER, CTYPE_FILTER: filter element values from a
// rating.
#include <cmath>
#include <string_view>

#include "devices/filters.h"
#include "storage/messages.h"

namespace kavro {

namespace {

// Turns a filter's rating into element values in closed form, keeping no state. Each public
// routine first passes its data through the common check, then computes. The tuned and band-pass
// designs share one calculation and differ only in the resistance; the C-type has its own.
constexpr double TWOPI = 6.283185307179586;

// The common checks; a value that is not a number fails them too.
void check(double q, double fs, double f2, double f2min, double mvar, double kv,
           std::string_view text, std::string_view name) {
  // Each test is a negated comparison because comparisons with NaN are false. Either sign of mvar
  // passes, as only its magnitude is used.
  if (!(q >= 1.0E-5) || !(std::fabs(mvar) >= 1.0E-4) || !(kv >= 0.01) || !(fs >= 0.01) ||
      !(f2 >= f2min)) {
    NONSTD_MSG(CMPID1, CMPID2, 1, text);
    ABNORMAL_END(name, 0);
  }
}

void series_filter(bool tuned, double q, double fs, double ft, double mvar, double kv, double& r,
                   double& l, double& c) {
  const double ws = TWOPI * fs, wt = TWOPI * ft;
  // MVAr over kV squared is already in siemens, so cf is in farads until the final scaling.
  const double cf = std::fabs(mvar) / (kv * kv * ws);
  l = 1.0 / (wt * wt * cf);
  r = tuned ? wt * l / q : wt * l * q;
  c = cf * 1.0E6;
}

}  // namespace

void TUNED_FILTER(double q, double fs, double ft, double mvar, double kv, double& r, double& l,
                  double& c) {
  check(q, fs, ft, 0.01, mvar, kv, "Unrealistic specifications in Tuned Filter", "TUNED_FILTER");
  series_filter(true, q, fs, ft, mvar, kv, r, l, c);
}

void BPASS_FILTER(double q, double fs, double ft, double mvar, double kv, double& r, double& l,
                  double& c) {
  check(q, fs, ft, 0.01, mvar, kv, "Unrealistic specifications in Band Pass Filter",
        "BPASS_FILTER");
  series_filter(false, q, fs, ft, mvar, kv, r, l, c);
}

void CTYPE_FILTER(double q, double fs, double n, double mvar, double kv, double& r, double& l,
                  double& c1, double& c2) {
  // The minimum of 1.01 keeps n * n - 1, a divisor below, above zero.
  check(q, fs, n, 1.01, mvar, kv, "Unrealistic specifications in C-Type Filter", "CTYPE_FILTER");
  const double ws = TWOPI * fs;
  // For 100 MVAr at 100 kV, x is 100 ohm; with fs = 50 and n = 3, l is about 0.0398 H, c2 31.8 and
  // c1 254.6 microfarads.
  const double x = kv * kv / std::fabs(mvar);
  r = q * x / n;
  l = x / (ws * (n * n - 1.0));
  c2 = 1.0E6 / (ws * x);
  c1 = (n * n - 1.0) * c2;
}

}  // namespace kavro
