/*
 * Builds a bridge of six valves, or two in series with twelve, on subsystem 1 and drives it step
 * by step. BRIDGE_BUILD keeps the branch numbers in the Bridge it returns, and BRIDGE_DYNAMICS
 * uses them in each step to set the sources, the load current and the valves. The firing instants
 * come from the same angular frequency and phase shifts as the source voltages, so the two stay in
 * step.
 */
#include "bridge_bench.h"

#include <cmath>

#include "casefiles/casefiles.h"
#include "devices/devices.h"
#include "network/network.h"
#include "network_fixture.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro::test {

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

Bridge BRIDGE_BUILD(const BridgeSpec& spec) {
  Bridge b;
  b.spec = spec;
  b.bridges = spec.twelve ? 2 : 1;
  // Without a positive frequency the period is cycle_steps times dt.
  b.w = 2.0 * PI * (spec.f > 0.0 ? spec.f : 1.0 / (spec.cycle_steps * spec.dt));
  b.shift = {spec.phase, spec.phase + (spec.twelve ? -PI / 6.0 : 0.0)};
  // The mesh is 40 nodes wide and its rows round down: a request for 100 nodes gives 80, one below
  // 40 gives none.
  const int32_t nx = spec.mesh > 0 ? 40 : 0;
  const int32_t ny = spec.mesh > 0 ? spec.mesh / nx : 0;
  const int32_t m = nx * ny;
  // Per bridge 3 phase nodes and the DC plus; the second bridge's plus is
  // the first one's minus, and the last node the load's minus.
  const int32_t nodes = m + 4 * b.bridges + 1;
  NetDims d;
  d.nodes = nodes;
  d.branches = 4 * m + 12 * b.bridges + 4;
  d.sparsity = nodes * (nx + 8) + 64;
  d.delt = spec.dt;
  d.storage = 26 * b.valves() + 60;
  NET_SETUP(d);
  NET_MESH(1, nx, ny);
  for (int32_t r = 0; r < b.bridges; ++r) {
    // Twelve valves without a mesh: the first bridge has phases 1 to 3, plus 4 and minus 8; the
    // second has phases 5 to 7, plus 8 and minus 9.
    const int32_t a = m + 1 + 4 * r, p = m + 4 + 4 * r;
    const int32_t n = r + 1 == b.bridges ? m + 4 * b.bridges + 1 : p + 4;
    for (int32_t k = 0; k < 3; ++k)
      b.sources[static_cast<std::size_t>(3 * r + k)] =
          NET_BRANCH(1, {.from = 0, .to = a + k, .R = spec.rs, .L = spec.ls, .source = true});
    // Valves k and k + 3 share phase k; NATURAL_ANGLE relies on this order.
    for (int32_t k = 0; k < 3; ++k) {
      b.valve[static_cast<std::size_t>(6 * r + k)] = NET_BRANCH(1, {.from = a + k, .to = p, .sw = true});
      b.valve[static_cast<std::size_t>(6 * r + k + 3)] =
          NET_BRANCH(1, {.from = n, .to = a + k, .sw = true});
    }
  }
  b.plus = m + 4;
  b.minus = m + 4 * b.bridges + 1;
  b.load = spec.idc > 0.0
               ? NET_BRANCH(1, {.from = b.plus, .to = b.minus, .defined = true})
               : NET_BRANCH(1, {.from = b.plus, .to = b.minus, .R = spec.rload, .L = spec.lload});
  if (m > 0) NET_BRANCH(1, {.from = 1, .to = b.plus, .R = 100.0});
  for (int32_t k = 0; k < b.valves(); ++k) {
    FixtureValve& v = b.fixture[static_cast<std::size_t>(k)];
    v = VALVE_AT(1, b.valve[static_cast<std::size_t>(k)], k);
    v.ron = spec.ideal ? 0.0 : spec.ron;
    v.roff = spec.roff;
    b.type[static_cast<std::size_t>(k)] = spec.valves == Valves::THYRISTOR ? 1 : 0;
  }
  for (int32_t s = 1; s <= NSS; ++s) {
    INTERPOLATE(s) = LTRUE;
    REMOVE_CHATTER(s) = LTRUE;
  }
  return b;
}

// The source angle at which valve k would take over with no firing delay. With zero shift, valve 0
// has 30 degrees, where phase 0 rises above phase 2, valve 1 has 150 and valve 3 has 210.
double NATURAL_ANGLE(const Bridge& b, int32_t k) {
  const int32_t r = k / 6, j = k % 6;
  const double lowest = j >= 3 ? PI : 0.0;
  return PI / 6.0 + lowest + (j % 3) * 2.0 * PI / 3.0 - b.shift[static_cast<std::size_t>(r)];
}

// The latest firing at or before t, found by rounding down to whole cycles. For a firing angle of
// 60 degrees and a source angle of 50, it is the one at -300, so the result can be negative.
double FIRING_INSTANT(const Bridge& b, int32_t k, double t) {
  const double at = NATURAL_ANGLE(b, k) + b.spec.alpha * PI / 180.0;
  return (at + 2.0 * PI * std::floor((b.w * t - at) / (2.0 * PI))) / b.w;
}

void BRIDGE_DYNAMICS(Bridge& b) {
  const BridgeSpec& s = b.spec;
  const bool real = s.valves != Valves::FIXTURE;
  for (int32_t r = 0; r < b.bridges; ++r) {
    const std::size_t k0 = static_cast<std::size_t>(3 * r);
    const double shift = b.shift[static_cast<std::size_t>(r)];
    if (s.inside) {
      PVSRC3(1, b.sources[k0], b.sources[k0 + 1], b.sources[k0 + 2], 0.0, LTRUE, s.vpeak, b.w,
             shift);
    } else {
      for (std::size_t k = 0; k < 3; ++k)
        EBR(b.sources[k0 + k], 1) =
            s.vpeak * std::sin(b.w * TIME + shift - static_cast<double>(k) * 2.0 * PI / 3.0);
    }
  }
  if (s.idc > 0.0) SET_NORTON(b.load, 1, 0.0, s.idc);
  for (int32_t k = 0; k < b.valves(); ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    if (!real) {
      VALVE_STEP(b.fixture[i]);
      continue;
    }
    // The gate: on for 120 degrees from the firing instant, with the
    // instant itself in the step that holds it, TIME - DELT <= t < TIME.
    int32_t e = 0;
    double dt = 0.0;
    if (s.valves == Valves::THYRISTOR) {
      // Early in a run this may count from a firing before time zero: valve 4 with no delay or
      // shift fires at -30 degrees, so its gate is already on.
      const double since = TIME - FIRING_INSTANT(b, k, TIME);
      if (since > 0.0 && since < 2.0 * PI / 3.0 / b.w) e = 1;
      if (since > 0.0 && since <= s.dt) dt = since;
    }
    const FixtureValve& v = b.fixture[i];
    PESWITCH(1, v.b, v.ron, v.roff, e, dt, b.type[i], 0, 1.0E9, 1.0E9, 0.0, 0.0);
  }
}

double BRIDGE_VDC(const Bridge& b) { return VNODE(b.plus, 1) - VNODE(b.minus, 1); }

}  // namespace kavro::test
