/*
 * Shapes the steps of the network harness like those of a case's run and adds two kinds of
 * three-phase source. The storage pointers are reset ahead of the dynamics and output callbacks
 * and checked once the output is done. The sources are built with NET_BRANCH, and their branch
 * numbers travel in small structs that the step functions take back. Where a set-up rewrites
 * conductances already stamped, the stored matrix is corrected by the difference.
 */
#include "model_bench.h"

#include <cmath>

#include "casefiles/casefiles.h"
#include "devices/esys65.h"
#include "network/network.h"
#include "network_fixture.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro::test {

void MODEL_INIT(const std::function<void()>& init) {
  DYNAMICS_RESET();
  NHARM = 0;
  if (init) init();
  // Comes after init, so that the recorded positions include the constants init has taken.
  CHKNRTC();
}

void MODEL_STEP(const std::function<void()>& dynamics, const std::function<void()>& output) {
  NET_STEP(
      [&] {
        DYNAMICS_RESET();
        if (dynamics) dynamics();
      },
      [&] {
        OUTPUT_RESET();
        if (output) output();
        CHKNEXC();
        CHKNRTC();
      });
}

// Adds only the change, so the shares of other branches stay: from 1 S to 0.1 S adds -0.9. A
// two-node branch touches just the off-diagonal pair, because the first NET_STEP builds the
// diagonal sums; call this before that conversion.
void STAMP_CHANGE(int32_t s, int32_t b, double before) {
  const int32_t f = IEF(b, s), t = IET(b, s);
  const double dg = GEQ(b, s) - before;
  const View2<double> gm = GET_GM(s);
  if (f == 0 || t == 0) {
    gm(f + t, f + t) += dg;
  } else {
    gm(f, t) += dg;
    gm(t, f) += dg;
  }
}

Source3 SOURCE3(int32_t s, int32_t n, double vll, double f, double r) {
  Source3 src;
  src.s = s;
  for (int32_t k = 0; k < 3; ++k)
    src.b[static_cast<std::size_t>(k)] =
        NET_BRANCH(s, {.from = 0, .to = n + k, .R = r, .source = true});
  // From line-to-line RMS to phase peak: 230 becomes 187.8.
  src.peak = vll * std::sqrt(2.0 / 3.0);
  src.w = 2.0 * 3.14159265358979323846 * f;
  return src;
}

void SOURCE3_STEP(const Source3& src) {
  const double third = 2.0 * 3.14159265358979323846 / 3.0;
  for (int32_t k = 0; k < 3; ++k)
    EBR(src.b[static_cast<std::size_t>(k)], src.s) = src.peak * std::sin(src.w * TIME - k * third);
}

Esys65Data ESYS65_SOURCE(Esys65Data d, int32_t n) {
  // Placeholder conductances of 1 S, which the set-up replaces.
  for (int32_t k = 0; k < 3; ++k)
    d.phase[static_cast<std::size_t>(k)] = NET_BRANCH(d.ss, {.from = 0, .to = n + k, .R = 1.0});
  if (d.zero != 0)
    for (int32_t k = 0; k < 3; ++k)
      d.pair[static_cast<std::size_t>(k)] =
          NET_BRANCH(d.ss, {.from = n + k, .to = n + (k + 1) % 3, .R = 1.0});
  ESYS65_SETUP(d);
  // The 1.0 is the conductance NET_BRANCH stamped for R = 1.0 above, so the two must change
  // together.
  for (int32_t b : d.phase) STAMP_CHANGE(d.ss, b, 1.0);
  if (d.zero != 0)
    for (int32_t b : d.pair) STAMP_CHANGE(d.ss, b, 1.0);
  return d;
}

void ESYS65_SETUP(const Esys65Data& d) {
  ESYS65_B(d.kind, d.ztype, d.zform, d.zero, d.loadflow, d.ss, d.phase[0], d.phase[1],
           d.phase[2], d.pair[0], d.pair[1], d.pair[2], d.fz, d.frun, d.angle, d.v, d.p, d.q,
           d.mva, d.kvb, d.kvm, d.z1, d.a1, d.qh, d.rs, d.rp, d.l, d.z0, d.a0, d.r0, d.l0);
}

Esys65Out ESYS65_STEP(const Esys65Data& d, const Esys65Run& r) {
  // NRTCF must stand at this source's constants on the call. The RTCF entries are read even when
  // the run data override them, as the argument of value_or is evaluated regardless.
  const int32_t k = NRTCF;
  Esys65Out o;
  ESYS65_RUN(d.ss, d.phase[0], d.phase[1], d.phase[2], d.pair[0], d.pair[1], d.pair[2], r.ssm,
             r.meas[0], r.meas[1], r.meas[2], r.mode, r.f.value_or(RTCF(k + 14)),
             r.mag.value_or(RTCF(k + 12)), r.tmag, r.factor[0], r.factor[1], r.factor[2],
             r.phase.value_or(RTCF(k + 13)), r.vset, r.tv, r.tiv, r.pset, r.tpq, r.tip, o.p, o.q,
             o.mag, o.phase);
  return o;
}

}  // namespace kavro::test
