/*
 * Set-up turns the compensator's ratings into three susceptances kept in RTCF. Each step reads
 * them back in the same order and passes them to TCR_ORDER for the reactor's share. Set-up must
 * therefore run before the first step.
 */
#include "controls/svcalloc.h"

#include <cmath>
#include <span>

#include "controls/firing.h"
#include "storage/linestate.h"
#include "storage/messages.h"
#include "storage/storptrs.h"

namespace kavro {

void SVCALLOC(int32_t n, double X, double S, double QL, double QC) {
  const std::span<double> rf = TAKE_RTCF(3);
  bool failed = false;
  // Only records the fault, so the later checks still run and report theirs before the run ends.
  auto fail = [&](const char* text) {
    NONSTD_MSG(CMPID1, CMPID2, 1, text);
    failed = true;
  };
  if (n <= 0) fail("Unrealistic number of capacitor stages");
  double bt = 0.0, blmax = 0.0, bs = 0.0;
  if (X <= 1.0E-20)
    fail("Unrealistic transformer leakage reactance");
  else
    bt = -1.0 / X;
  if (std::fabs(QL) <= 1.0E-20)
    fail("Unrealistic inductive reactive power");
  else
    blmax = -1.0 / (S / std::fabs(QL) - X);
  // n is tested again because fail returned above. S = 100, QC = 50, X = 0.1, n = 2 give bs =
  // 1/(2.1 * 2) = 0.238.
  if (std::fabs(QC) <= 1.0E-20 || n == 0)
    fail("Unrealistic capacitive reactive power");
  else
    bs = 1.0 / ((S / std::fabs(QC) + X) * n);
  if (failed) ABNORMAL_END("SVCALLOC", 0);
  rf[0] = bt;
  rf[1] = blmax;
  rf[2] = bs;
}

void SVCALLOC_RUN(double Bref, double nin, double& BTCR, double& BL) {
  const std::span<const double> rf = TAKE_RTCF(3);
  BL = rf[1];
  BTCR = TCR_ORDER(Bref, nin, rf[2], rf[0], rf[1]);
  // An order whose split has no finite answer (the denominator at 0, or
  // constants never written): the reactor takes none.
  if (!std::isfinite(BTCR)) BTCR = 0.0;
}

}  // namespace kavro
