// The saturation factor of the induction machine from a piecewise-linear
// curve, with the test of the curve on the first step.
#include <cmath>

#include "machines/inducmc_step.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace inducmc {

namespace {

constexpr double TINY = 1.0E-20;

// The curve starts at the origin and both coordinates rise strictly. A curve
// whose first point is already the end mark fails the first test.
bool curve_ok(const double* c, int32_t m) {
  if (std::fabs(c[0]) > TINY || std::fabs(c[1]) > TINY) return false;
  for (int32_t i = 0; i + 1 < m; ++i)
    if (c[2 * i + 2] - c[2 * i] < TINY || c[2 * i + 3] - c[2 * i + 1] < TINY) return false;
  return true;
}

[[noreturn]] void wrong_curve(Report report) {
  if (report == Report::CONSOLE) {
    WRITE_LIST(OUTUNIT, {"ERROR in saturation data"});
    WRITE_LIST(OUTUNIT, {"First point need to be 0,0 and Second point"});
    WRITE_LIST(OUTUNIT, {"should be in the unsaturated region"});
    WRITE_LIST(OUTUNIT, {"Points should be entered in ascending order."});
  } else {
    NONSTD_MSG(CMPID1, CMPID2, 1, "ERROR in saturation data");
  }
  ABNORMAL_END("INDUCMC", 0);
}

}  // namespace

double SAT_FACTOR(const double* c, double x, Report report) {
  int32_t m = 0;
  while (m < 10 && c[2 * m] >= -TINY) ++m;
  if (LTEST(FIRSTSTEP) && !curve_ok(c, m)) wrong_curve(report);
  if (m < 3 || x <= c[2]) return 1.0;
  // The first segment from the second on whose end lies at or beyond x; the
  // last one beyond the last point.
  int32_t j = 1;
  while (j < m - 2 && x > c[2 * j + 2]) ++j;
  const double s1 = (c[3] - c[1]) / (c[2] - c[0]);
  const double sj = (c[2 * j + 3] - c[2 * j + 1]) / (c[2 * j + 2] - c[2 * j]);
  const double y = c[2 * j + 1] + sj * (x - c[2 * j]);
  return y / (s1 * x);
}

}  // namespace inducmc

void INDUCMC_SAT(double x, double& factor, int32_t curve) {
  const int32_t first = NEXC + (curve == 1 ? 86 : 110);
  (void)STOR(first + 19);  // the whole curve lies within the storage
  factor = inducmc::SAT_FACTOR(&STOR(first), x, inducmc::Report::CONSOLE);
}

void INDUCMC_SAT2(double x, double& factor, int32_t offset) {
  const int32_t first = NRTCF + offset;
  (void)RTCF(first + 19);
  factor = inducmc::SAT_FACTOR(&RTCF(first), x, inducmc::Report::MESSAGE);
}

}  // namespace kavro
