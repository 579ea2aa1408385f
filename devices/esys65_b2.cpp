// ESYS65_B2: the three-phase source behind impedance on its branches, set
// up by itself on the first step.
#include "devices/esys65.h"
#include "devices/esys65_model.h"
#include "storage/fixedtext.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

// Runs one source completely in a single call per step. It takes its STOR block, on the first step
// fills it with constants and sets up the branches, then loads the constants and lets STEP compute
// the outputs. The impedance, base and measurement-voltage arguments are read only on that first
// step, so changing them later has no effect.
void ESYS65_B2(int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
               int32_t bca, int32_t ssm, int32_t na, int32_t nb, int32_t nc, double z1, double z2,
               double z3, double z4, double z5, double fz, double f, int32_t mode, double mag,
               double tmag, double fa, double fb, double fc, double phase, double kvb,
               double mva, double vset, double kvm, double tv, double tiv, double pset,
               double tpq, double tip, int32_t zero, double& pout, double& qout,
               double& magout, double& phout) {
  namespace sl = esys65slot;
  // Must be read before TAKE_STOR moves the pointer on, because the slots are counted from the
  // block's start.
  const int32_t n = NEXC;
  TAKE_STOR(mode >= 0 && mode <= 3 ? sl::COUNT : sl::COUNT_BAD);
  const esys65::Ports at = esys65::BRANCH_PORTS(ss, ba, bb, bc, bab, bbc, bca);
  if (LTEST(FIRSTSTEP)) {
    const esys65::AllInOne s = esys65::SETUP_ALLINONE(
        esys65::Form::ALLINONE, "ESYS65_B", n, at, {z1, z2, z3, z4, z5}, fz, kvb, mva, kvm, zero);
    esys65::SET_BRANCHES(at, s.c, s.el, s.r0, s.l0);
  }
  const esys65::Inputs in{ssm, {na, nb, nc}, mode, f, mag, tmag, {fa, fb, fc}, phase,
                          vset, tv, tiv, pset, tpq, tip};
  esys65::Outputs out;
  // The constants are loaded after the set-up, so the first step already uses the values just
  // written.
  esys65::STEP(esys65::Form::ALLINONE, n, esys65::LOAD_CONSTANTS(n), at, in, out);
  pout = out.p;
  qout = out.q;
  magout = out.mag;
  phout = out.phase;
}

}  // namespace kavro
