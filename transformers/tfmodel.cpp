/*
 * Rejects ratings outside the limits of the winding formulas, ending the run through FAIL at the
 * first test that fails.
 */
#include "transformers/tfmodel.h"

namespace kavro::tfmodel {

void FAIL(std::string_view name, std::string_view text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(name, 0);
}

void CHECK_RATINGS(const Ratings& r) {
  constexpr double LOW = 1.0E-32;
  // The negated comparison catches NaN, for which mva < LOW would be false.
  if (!(r.mva >= LOW)) FAIL(r.mva_name, "Unrealistic Transformer MVA Rating.");
  for (const double v : r.volts)
    if (!(v >= LOW)) FAIL(r.name, "Unrealistic Transformer Voltage Rating.");
  for (const double x : r.leaks)
    if (!(x >= LOW)) FAIL(r.name, "Unrealistic Transformer Leakage Value.");
  if (!(r.f > LOW)) FAIL(r.name, "Unrealistic Transformer Frequency.");
  if (r.magnetising && !(r.im > LOW)) FAIL(r.name, "Unrealistic Transformer Magnetising Current.");
}

void CHECK_AUTO(std::string_view name, double vh, double vl) {
  // With vl = 10, vh = 10.1 fails here and vh = 520 fails the next test.
  if (1.02 * vl > vh) FAIL(name, "Voltage rating at HV side is too small");
  if (vh > 51.0 * vl) FAIL(name, "Voltage rating at LV side is too small");
}

}  // namespace kavro::tfmodel
