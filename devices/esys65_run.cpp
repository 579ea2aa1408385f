// ESYS65_RUN: one step of the three-phase source behind impedance.
#include <span>

#include "devices/esys65.h"
#include "devices/esys65_model.h"
#include "storage/arrays.h"
#include "storage/storptrs.h"

namespace kavro {

// Advances the source by one step from constants computed beforehand. It unpacks them from the
// run-time constants, claims the source's STOR block and lets STEP do the arithmetic in its branch
// form. The controllers and lags keep their state in that block between calls, so each call must
// claim its storage in the same order.
void ESYS65_RUN(int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
                int32_t bca, int32_t ssm, int32_t na, int32_t nb, int32_t nc, int32_t mode,
                double f, double mag, double tmag, double fa, double fb, double fc,
                double phase, double vset, double tv, double tiv, double pset, double tpq,
                double tip, double& pout, double& qout, double& magout, double& phout) {
  namespace k = esys65rtc;
  namespace sl = esys65slot;
  const std::span<const double> rtc = TAKE_RTCF(k::COUNT);
  esys65::Constants c;
  c.zs = LTEST(TAKE_RTCL());
  c.g = rtc[k::G];
  c.z3 = rtc[k::Z3];
  c.g0 = rtc[k::G0];
  c.gm = rtc[k::GM];
  c.a = rtc[k::A];
  c.b = rtc[k::B];
  c.rs = rtc[k::RS];
  c.a0 = rtc[k::A0];
  c.b0 = rtc[k::B0];
  c.invkvb = rtc[k::INVKVB];
  c.invkvm = rtc[k::INVKVM];
  c.invmva = rtc[k::INVMVA];
  // Read before TAKE_STOR moves NEXC on: STEP addresses the block from n + 1. A mode outside 0 to
  // 3 claims COUNT_BAD slots instead.
  const int32_t n = NEXC;
  TAKE_STOR(mode >= 0 && mode <= 3 ? sl::COUNT : sl::COUNT_BAD);

  const esys65::Inputs in{ssm, {na, nb, nc}, mode, f, mag, tmag, {fa, fb, fc}, phase,
                          vset, tv, tiv, pset, tpq, tip};
  esys65::Outputs out;
  esys65::STEP(esys65::Form::BRANCH, n, c, esys65::BRANCH_PORTS(ss, ba, bb, bc, bab, bbc, bca),
               in, out);
  pout = out.p;
  qout = out.q;
  magout = out.mag;
  phout = out.phase;
}

}  // namespace kavro
