// ESYS65: the three-phase source behind impedance coupled to the network
// at its nodes, set up by itself on the first step.
#include "devices/esys65.h"
#include "devices/esys65_model.h"
#include "storage/arrays.h"
#include "storage/fixedtext.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// The source's conductances in the stored matrix: G from each phase node
// to the neutral (to ground without one), with the zero sequence the
// mutual -Gm between the phases and 3 Gm more to the neutral.
void stamp(const esys65::Ports& at, const esys65::Constants& c) {
  const int32_t ss = at.ss, nn = at.neutral;
  const View2<double> a = GET_GM(ss);
  const View2<int8_t> m = GET_SPARS(ss);
  auto to_neutral = [&](int32_t k, double g) {
    if (nn == 0) {
      a(k, k) += g;
    } else {
      a(k, nn) += g;
      a(nn, k) = a(k, nn);
      m(k, nn) = m(nn, k) = LBYTE(true);
    }
  };
  for (int32_t k : at.node)
    if (k > 0) to_neutral(k, c.g);
  if (!c.zs) return;
  const int32_t pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pq : pairs) {
    const int32_t p = at.node[pq[0]], q = at.node[pq[1]];
    a(p, q) -= c.gm;
    a(q, p) = a(p, q);
    m(p, q) = m(q, p) = LBYTE(true);
  }
  for (int32_t k : at.node) to_neutral(k, 3.0 * c.gm);
}

}  // namespace

void ESYS65(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t nn, int32_t ssm, int32_t ma,
            int32_t mb, int32_t mc, double z1, double z2, double z3, double z4, double z5,
            double fz, double f, int32_t mode, double mag, double tmag, double fa, double fb,
            double fc, double phase, double kvb, double mva, double vset, double kvm,
            double tv, double tiv, double pset, double tpq, double tip, int32_t zero,
            double& pout, double& qout, double& magout, double& phout, double& ia,
            double& ib, double& ic) {
  namespace sl = esys65slot;
  const int32_t n = NEXC;
  TAKE_STOR(mode >= 0 && mode <= 3 ? sl::COUNT : sl::COUNT_BAD);
  // Only the fourth node: a single-phase source there, of inverted
  // polarity inside and with outputs of the normal sign.
  const bool single = na == 0 && nb == 0 && nc == 0 && nn != 0;
  esys65::Ports at;
  at.ss = ss;
  at.node = single ? std::array<int32_t, 3>{nn, 0, 0} : std::array<int32_t, 3>{na, nb, nc};
  at.neutral = single ? 0 : nn;
  for (int p = 0; p < 3; ++p) at.present[p] = at.node[p] > 0;
  if (LTEST(FIRSTSTEP)) {
    const esys65::AllInOne s = esys65::SETUP_ALLINONE(
        esys65::Form::NODE, "ESYS65", n, at, {z1, z2, z3, z4, z5}, fz, kvb, mva, kvm, zero);
    stamp(at, s.c);
    // A small first-step current marks the nodes as injection nodes.
    for (int32_t k : at.node)
      if (k > 0) GINJ(k, ss) += 1.0E-7;
    if (at.neutral > 0) GINJ(at.neutral, ss) += 1.0E-7;
  }
  const esys65::Inputs in{ssm, {ma, mb, mc}, mode, f, single ? -mag : mag, tmag, {fa, fb, fc},
                          phase, vset, tv, tiv, pset, tpq, tip};
  esys65::Outputs out;
  esys65::STEP(esys65::Form::NODE, n, esys65::LOAD_CONSTANTS(n), at, in, out);
  const double sign = single ? -1.0 : 1.0;
  pout = sign * out.p;
  qout = sign * out.q;
  magout = sign * out.mag;
  phout = sign * out.phase;
  ia = sign * out.cur[0];
  ib = out.cur[1];
  ic = out.cur[2];
}

}  // namespace kavro
