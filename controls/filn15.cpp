// FILN15 and FILN15_RUN.
#include "controls/filn15.h"

#include <array>
#include <cmath>
#include <span>

#include "controls/blockerrors.h"
#include "controls/chlpfn.h"
#include "controls/slots.h"
#include "controls/tfdn10.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {


// The initial states of every filter: at rest.
constexpr std::array<double, TF_MAXORDER> AT_REST{};

}  // namespace

void FILN15(double low, double high, double& centre, double& q) {
  centre = std::sqrt(high * low);
  if (!(low < high)) {
    BLOCK_MESSAGE_END("FILN15", "Upper Freq. must be greater than Lower Freq.");
  }
  q = centre / (high - low);
}

void FILN15_RUN(int32_t n, double f, double q, double ripple, int32_t kind, int32_t band,
                int32_t mode, double x, double& y) {
  // The design's arrays hold 11 coefficients: the order is seen to first.
  TF_ORDER_CHECK(n);
  const std::span<double> s = TAKE_STOR(FILN_SLOTS);
  double& seen_f = s[FILN_FREQ - 1];
  double& seen_ripple = s[FILN_RIPPLE - 1];
  double& seen_q = s[FILN_Q - 1];
  const std::span<double, 11> kept_num = s.subspan<FILN_NUM - 1, 11>();
  const std::span<double, 11> kept_den = s.subspan<FILN_DEN - 1, 11>();
  bool changed = false;
  if (LTEST(FIRSTSTEP)) {
    seen_f = f;
    seen_ripple = ripple;
    seen_q = q;
  } else {
    changed |= DESIGN_WATCH(seen_f, f);
    changed |= DESIGN_WATCH(seen_ripple, ripple);
    changed |= DESIGN_WATCH(seen_q, q);
  }
  // TFDN10 turns its arrays round on a design: it gets copies.
  std::array<double, 11> num{}, den{};
  const bool design = LTEST(RUNSTEP1) || changed;
  if (design) {
    CHLPFN(n, ripple, TWO_PI * f, q, kind, band, den, num);
    std::copy(num.begin(), num.end(), kept_num.begin());
    std::copy(den.begin(), den.end(), kept_den.begin());
  } else {
    std::copy(kept_num.begin(), kept_num.end(), num.begin());
    std::copy(kept_den.begin(), kept_den.end(), den.begin());
  }
  TFDN10(n, num, den, AT_REST, mode, design ? 1 : 0, x, y);
}

}  // namespace kavro
