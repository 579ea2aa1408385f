// The magnetic-core transformer in the network solution: with its curve
// off, or on but never reached, it is the inverse-inductance transformer of
// its winding matrix; its core fluxes are at every update those of its
// magnetic circuit carrying the winding currents of the solution, also
// after a switching inside a step and after half steps; its branches ask
// for half steps when they enter or leave saturation; and energised it
// follows its B-H curve, at rated flux and in an inrush.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/engine.h"
#include "runctl/netmodels.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/model_bench.h"
#include "support/network_fixture.h"
#include "support/recording_case.h"
#include "support/transformer_fixture.h"
#include "transformers/core_circuit.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

constexpr double DT = 50.0E-6;
constexpr double F60 = 60.0;
const double W60 = 2.0 * std::numbers::pi * F60;

// The nameplate of the two-winding core the saturation tests use.
constexpr double MVA = 100.0, V1 = 230.0, V2 = 115.0, XL = 0.1, IM = 1.0;
const double I1PK = std::numbers::sqrt2 * MVA / V1;  // rated peak current, kA

class UmecNetTest : public EngineTest {
 protected:
  void TearDown() override {
    NETSOLVE_STATE.PASSHOOK = nullptr;
    EngineTest::TearDown();
  }
  // A fresh engine with the core update registered, as the program start
  // registers it.
  static void Net(int32_t nodes, double dt = DT) {
    ENGINE_RESET();
    NET_SETUP({.nodes = nodes, .branches = 24, .delt = dt, .storage = 64, .transformers = 2,
               .windings = 6});
    REGISTER_NET_MODELS(ENGINE_NET_MODELS());
    NBUS(1) = nodes;
  }
  static void Options(bool interpolate, bool remove_chatter) {
    INTERPOLATE(1) = LVAL(interpolate);
    REMOVE_CHATTER(1) = LVAL(remove_chatter);
  }
};

// ---- equivalence with the inverse-inductance record ----

// The five-limb core of the circuit tests between nodes 1 .. 6 and ground,
// fed unbalanced at 1, 3, 5, loaded at 2, 4, 6; the node voltages of 600
// steps.
std::vector<double> FiveLimbRun(const std::string& record, bool energise) {
  EXPECT_EQ(TRF_READ(record), -1);
  std::vector<int32_t> src;
  const double amp[3] = {1.0, 0.8, 1.1}, ph[3] = {0.0, -2.0, 2.3};
  for (int32_t k = 0; k < 3; ++k) src.push_back(SINE_SOURCE(1, 2 * k + 1, 0.5));
  for (int32_t k = 0; k < 3; ++k)
    NET_BRANCH(1, {.from = 2 * k + 2, .to = 0, .R = 20.0 + 10.0 * k, .L = 0.01 * k});
  std::vector<double> v;
  for (int step = 0; step < 600; ++step) {
    MODEL_STEP([&] {
      for (int32_t k = 0; k < 3; ++k)
        SINE_SET(1, src[static_cast<std::size_t>(k)], 230.0 * std::numbers::sqrt2 * amp[k], W60,
                 ph[k]);
      if (energise) TRF_ENRG(1, 1, F60);
    });
    for (int32_t j = 1; j <= 6; ++j) v.push_back(VNODE(j, 1));
  }
  return v;
}

TEST_F(UmecNetTest, UnsaturatedCoreIsItsInverseInductanceRecord) {
  CoreRecord off = CoreData(2);
  // The curve on, its point 1 on the base permeance and far beyond the
  // fluxes of the run.
  CoreRecord on = off;
  on.saturation = 1;
  on.bh = {{1.0e4, 1.0e4 * off.p0}, {2.0e4, 1.5e4 * off.p0}};
  Net(8);
  NBUS(1) = 6;
  const std::vector<double> v_off = FiveLimbRun(CORE_RECORD(off), false);
  // The record of GAMMA's triangle, as the core's admittance takes it.
  std::string inverse = " -6 0\n";
  for (int d = 1; d <= 6; ++d) {
    inverse += " " + std::to_string(d) + " 0";
    for (int k = 1; k <= d; ++k) inverse += " " + NUM17(TRFRW06(k, d));
    inverse += "\n";
  }
  Net(8);
  NBUS(1) = 6;
  const std::vector<double> v_on = FiveLimbRun(CORE_RECORD(on), true);
  EXPECT_EQ(TRFON(1), 1);
  EXPECT_EQ(TRFXW05(1), 1);
  Net(8);
  NBUS(1) = 6;
  const std::vector<double> v_inv = FiveLimbRun(inverse, false);
  double scale = 0.0, d_off = 0.0, d_on = 0.0;
  for (std::size_t k = 0; k < v_inv.size(); ++k) {
    scale = std::max(scale, std::fabs(v_inv[k]));
    d_off = std::max(d_off, std::fabs(v_off[k] - v_inv[k]));
    d_on = std::max(d_on, std::fabs(v_on[k] - v_inv[k]));
  }
  EXPECT_GT(scale, 100.0);
  EXPECT_LE(d_off, 1e-12 * scale);
  EXPECT_LE(d_on, 1e-12 * scale);
}

// ---- the core fluxes are those of the circuit ----

struct Watch {
  CoreCircuit circuit;
  int32_t nb = 0;
  double worst = 0.0, scale = 0.0;
  int updates = 0, inside = 0;
};
Watch WATCH;

// The core update as the program registers it, and after it the check of
// every branch flux against the circuit carrying the currents of the
// solution.
void CheckedUpdate(SOLCTX& ctx, int32_t e) {
  std::vector<double> current;
  for (int32_t i = 1; i <= NWIND(e); ++i) current.push_back(WNDVOLT(i, e) + WNDICORE(i, e));
  ENGINE_NET_MODELS().UMEC_DYN(ctx, e);
  const std::vector<double> phi = BranchFluxes(WATCH.circuit, current);
  for (int32_t j = 1; j <= WATCH.nb; ++j) {
    const double want = phi[static_cast<std::size_t>(j - 1)];
    WATCH.worst = std::max(WATCH.worst, std::fabs(NETRW10(j, e) - want));
    WATCH.scale = std::max(WATCH.scale, std::fabs(want));
  }
  ++WATCH.updates;
  const double steps = TPREV / DELT;
  if (std::fabs(steps - std::round(steps)) > 1.0e-6) ++WATCH.inside;
}

// Every core type, its windings from nodes 1 .. n to ground, fed at the
// first winding of each limb, loaded at the others; a 5 ohm load switched
// onto node 2 at 0.37 of a step and off at 0.61 of a later one, with
// interpolation and half steps.
TEST_F(UmecNetTest, CoreFluxesAreThoseOfTheCircuitAtEveryUpdate) {
  for (int32_t type = 0; type <= 5; ++type) {
    const CoreRecord r = CoreData(type);
    const int32_t n = static_cast<int32_t>(r.turns.size());
    Net(8);
    NBUS(1) = n;
    ASSERT_EQ(TRF_READ(CORE_RECORD(r)), -1) << Console();
    Options(true, true);
    WATCH = Watch{CircuitOf(r), CORE_BRANCHES(type)};
    NetModelCalls calls;
    calls.UMEC_DYN = CheckedUpdate;
    REGISTER_NET_MODELS(calls);
    std::vector<int32_t> src;
    const int32_t fed = n == 6 ? 2 : n;  // every second winding of a bank
    for (int32_t j = 1; j <= n; j += fed == 2 ? 2 : n) src.push_back(SINE_SOURCE(1, j, 0.2));
    for (int32_t j = 2; j <= n; ++j)
      if (n != 6 || j % 2 == 0) NET_BRANCH(1, {.from = j, .to = 0, .R = 30.0 + 7.0 * j});
    const int32_t sw = NET_BRANCH(1, {.from = 2, .to = 0, .sw = true});
    const double close = (81 + 0.37) * DT, open = (163 + 0.61) * DT;
    for (int step = 0; step < 240; ++step) {
      MODEL_STEP([&] {
        for (std::size_t k = 0; k < src.size(); ++k)
          SINE_SET(1, src[k], 200.0 * (1.0 + 0.2 * static_cast<double>(k)), W60,
                   0.4 - 2.1 * static_cast<double>(k));
        if (LTEST(FIRSTSTEP)) {
          SWBR_SETUP(1, sw, 5.0, 1.0E8, 0.0, 0.0, "TEST");
          IORV(sw, 1) = 8;
          ISWFORCE(sw, 1) = close;
        }
        if (TIME > close && TIME < open && IORV(sw, 1) == 6) {
          IORV(sw, 1) = 8;
          ISWFORCE(sw, 1) = open;
        }
      });
    }
    EXPECT_TRUE(LTEST(OPENBR(sw, 1))) << "type " << type;
    EXPECT_GE(WATCH.updates, 240) << "type " << type;
    // The two switchings, each followed by a half step.
    EXPECT_GE(WATCH.inside, 4) << "type " << type;
    EXPECT_GT(WATCH.scale, 0.1) << "type " << type;
    EXPECT_LE(WATCH.worst, 1e-9 * WATCH.scale) << "type " << type;
  }
}


// ---- saturation ----

// The B-H curve of the saturation tests: magnetising current (percent of
// rated) against voltage (per unit).
const std::vector<std::pair<double, double>> CURVE = {
    {1.0, 1.0}, {1.5, 1.08}, {2.5, 1.16}, {4.0, 1.22}};

// A two-winding core between node 1 and ground and node 2 and ground, its
// curve on, set up from the nameplate with the curve `curve`.
void TwoWinding(const std::vector<std::pair<double, double>>& curve, double a = 1.0,
                double l = 1.0) {
  CoreRecord r;
  r.type = 3;
  r.nodes = {{1, 0}, {2, 0}};
  r.turns = {1.0, 1.0};
  r.leakage = {1.0e-6, 1.0e-6};
  r.p0 = 1.0;
  r.saturation = 1;
  r.bh = {{1.0, 1.0}, {2.0, 1.2}};
  ASSERT_EQ(TRF_READ(CORE_RECORD(r)), -1);
  for (int32_t i = 1; i <= 10; ++i) {
    const bool given = static_cast<std::size_t>(i) <= curve.size();
    TRFRW16(i) = given ? curve[static_cast<std::size_t>(i - 1)].first : 0.0;
    TRFRW17(i) = given ? curve[static_cast<std::size_t>(i - 1)].second : 0.0;
  }
  UMEC_TF_2WDG(1, MVA, F60, XL, V1, V2, IM, a, l);
}

// The curve of transformer 1 as its tables hold it (force per unit length,
// flux per unit area), continued below point 1 and beyond its last point,
// odd in its argument.
struct TableCurve {
  std::vector<double> h, b;
  TableCurve() {
    for (int32_t m = 1; m <= 10 && TRFRW08(m, 1) > 0.0; ++m) {
      h.push_back(TRFRW09(m, 1));
      b.push_back(TRFRW08(m, 1));
    }
  }
  static double along(const std::vector<double>& x, const std::vector<double>& y, double v) {
    const double g = std::fabs(v);
    double out;
    if (g < x[0] || x.size() == 1) {
      out = g * y[0] / x[0];
    } else {
      std::size_t m = 1;
      while (m + 1 < x.size() && x[m] <= g) ++m;
      out = y[m - 1] + (g - x[m - 1]) * (y[m] - y[m - 1]) / (x[m] - x[m - 1]);
    }
    return v < 0.0 ? -out : out;
  }
  double flux(double force) const { return along(h, b, force); }
  double force(double flux) const { return along(b, h, flux); }
};

// The current of winding 1 of the open-circuited two-winding core at the
// flux phi of its winding branch, from the test's own solution of the
// circuit: winding branch 1 from node 1 to node 2 with its leakage path
// across it, winding branch 2 from node 2 to the reference with its leakage
// path across it (no current in winding 2), the return path from the
// reference to node 1. With the node potentials u1, u2: the fluxes
// leaving node 1 are phi - Pl (u1 - u2) - flux of the return path, and the
// return path carries what winding branch 2 and its leakage bring to the
// reference. Found by bisection on u2.
double OpenCircuitCurrent(double phi) {
  const TableCurve c;
  const double pl = TRFRW11(1, 1);
  const double aw = TRFXW11(1), lw = TRFXW10(1), ay = TRFXW09(1), ly = TRFXW08(1);
  auto u1_of = [&](double u2) {
    // The return path carries what reaches the reference through winding
    // branch 2 (force -u2) and its leakage (force u2 from the reference).
    const double to_ref = aw * c.flux(-u2 / lw) - pl * u2;
    return ly * c.force(to_ref / ay);
  };
  auto residual = [&](double u2) {
    const double u1 = u1_of(u2);
    return pl * (u1 - u2) + ay * c.flux(u1 / ly) - phi;
  };
  // u2 has the opposite sign of phi; the residual falls as u2 rises.
  double lo = -1.0, hi = 0.0;
  if (phi < 0.0) std::swap(lo, hi), lo = 0.0, hi = 1.0;
  while (residual(lo) < 0.0) lo *= 2.0;
  while (residual(hi) > 0.0) hi *= 2.0;
  for (int k = 0; k < 200; ++k) {
    const double m = 0.5 * (lo + hi);
    (residual(m) > 0.0 ? lo : hi) = m;
  }
  const double u2 = 0.5 * (lo + hi), u1 = u1_of(u2);
  const double drop = lw * c.force(phi / aw);
  return (drop + u1 - u2) / (1000.0 * TRFRW13(1, 1));
}

// The extremes of winding 1's current and of its branch flux over the
// cycles after the first, the core energised and fed at node 1 with
// amplitude `pu` of rated voltage, cos (from its crest) or sin (from a
// zero); and their maxima over the whole run.
struct Peaks {
  double imax = -1e300, imin = 1e300, fmax = -1e300, fmin = 1e300;  // kA; flux
  double max_flux = 0.0, max_current = 0.0;
};
Peaks NoLoad(double pu, bool at_crest, int cycles, double dt) {
  const int32_t src = SINE_SOURCE(1, 1, 1.0E-3);
  const double amp = pu * std::numbers::sqrt2 * V1;
  const int per_cycle = static_cast<int>(std::lround(1.0 / (F60 * dt)));
  Peaks p;
  for (int step = 0; step < cycles * per_cycle; ++step) {
    MODEL_STEP([&] {
      SINE_SET(1, src, amp, W60, at_crest ? std::numbers::pi / 2.0 : 0.0);
      TRF_ENRG(1, 1, F60);
    });
    const double i = NETRW02(1, 1), f = NETRW10(1, 1);
    p.max_flux = std::max(p.max_flux, f);
    p.max_current = std::max(p.max_current, i);
    if (step < per_cycle) continue;
    p.imax = std::max(p.imax, i);
    p.imin = std::min(p.imin, i);
    p.fmax = std::max(p.fmax, f);
    p.fmin = std::min(p.fmin, f);
  }
  return p;
}

// Energised at the crest of its voltage the core carries no offset but
// that of the first step's half sample (a flux of DELT/2 times the crest,
// 0.1 % of the peak at 5 us): at each voltage of its curve the peak of the
// no-load current is that point's current, and at each extreme of the flux
// the current is that of the test's circuit at that flux.
TEST_F(UmecNetTest, NoLoadPeakCurrentFollowsTheCurve) {
  const double dt = 5.0E-6;
  for (const auto& [pct, pu] : CURVE) {
    Net(2, dt);
    TwoWinding(CURVE);
    const Peaks p = NoLoad(pu, true, 2, dt);
    const double want = pct / 100.0 * I1PK;
    EXPECT_NEAR(0.5 * (p.imax - p.imin), want, 0.01 * want) << pct << " % at " << pu << " pu";
    EXPECT_NEAR(p.imax, OpenCircuitCurrent(p.fmax), 1e-4 * want) << pct << " %";
    EXPECT_NEAR(p.imin, OpenCircuitCurrent(p.fmin), 1e-4 * want) << pct << " %";
    // The flux of the winding branch is the integral of its voltage.
    EXPECT_NEAR(0.5 * (p.fmax - p.fmin) * V1 / 1000.0, pu * std::numbers::sqrt2 * V1 / W60,
                1e-4 * V1 / W60);
  }
}

// Energised at a zero of its voltage the flux linkage swings to twice its
// rated peak, beyond the curve's last point: the current follows the last
// segment continued, far above the magnetising current.
TEST_F(UmecNetTest, InrushAtAVoltageZero) {
  Net(2, 20.0E-6);
  TwoWinding(CURVE);
  const Peaks p = NoLoad(1.0, false, 2, 20.0E-6);
  const double rated = std::numbers::sqrt2 * V1 / W60;  // peak linkage, kV s
  EXPECT_NEAR(p.max_flux * V1 / 1000.0, 2.0 * rated, 0.01 * rated);
  EXPECT_GT(p.max_flux, TRFRW08(4, 1));
  EXPECT_NEAR(p.max_current, OpenCircuitCurrent(p.max_flux), 1e-4 * p.max_current);
  EXPECT_GT(p.max_current, 20.0 * IM / 100.0 * I1PK);
}


// ---- saturation flags and half steps ----

// Per step: whether the update at the step's start changed a branch's
// saturation flag, whether the step took a half step; the largest
// correction current; and, once, the correction of a saturated update made
// again at half the energisation.
struct FlagWatch {
  std::vector<int> changed = std::vector<int>(1000, 0), half = std::vector<int>(1000, 0);
  int saturated_steady = 0;
  double max_core = 0.0;
  bool halved = false;
  double full = 0.0, half_energ = 0.0;
};
FlagWatch FLAGS;

bool AtStepStart() {
  const double steps = TPREV / DELT;
  return std::fabs(steps - std::round(steps)) < 1.0e-6;
}

// The core state of transformer e that an update reads and writes.
struct CoreState {
  std::vector<double> w08, w09, w10, w11, w12, core;
  std::vector<int32_t> flags;
  int32_t request = 0;
  static CoreState Of(int32_t ss, int32_t e) {
    CoreState c;
    for (int32_t j = 1; j <= 23; ++j) {
      c.w09.push_back(NETRW09(j, e));
      c.w10.push_back(NETRW10(j, e));
      c.flags.push_back(TRFIW01(j, e));
    }
    for (int32_t i = 1; i <= NWIND(e); ++i) {
      c.w08.push_back(NETRW08(i, e));
      c.w11.push_back(NETRW11(i, e));
      c.w12.push_back(NETRW12(i, e));
      c.core.push_back(WNDICORE(i, e));
    }
    c.request = NETIW13(ss);
    return c;
  }
  void Restore(int32_t ss, int32_t e) const {
    for (int32_t j = 1; j <= 23; ++j) {
      const std::size_t k = static_cast<std::size_t>(j - 1);
      NETRW09(j, e) = w09[k];
      NETRW10(j, e) = w10[k];
      TRFIW01(j, e) = flags[k];
    }
    for (int32_t i = 1; i <= NWIND(e); ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      NETRW08(i, e) = w08[k];
      NETRW11(i, e) = w11[k];
      NETRW12(i, e) = w12[k];
      WNDICORE(i, e) = core[k];
    }
    NETIW13(ss) = request;
  }
};

void FlagUpdate(SOLCTX& ctx, int32_t e) {
  const int32_t nb = TRFXW03(e);
  const CoreState before = CoreState::Of(ctx.ISUB, e);
  ENGINE_NET_MODELS().UMEC_DYN(ctx, e);
  bool saturated = false, changed = false;
  for (int32_t j = 1; j <= nb; ++j) {
    saturated = saturated || TRFIW01(j, e) == 1;
    changed = changed || TRFIW01(j, e) != before.flags[static_cast<std::size_t>(j - 1)];
  }
  FLAGS.max_core = std::max(FLAGS.max_core, std::fabs(WNDICORE(1, e)));
  if (!AtStepStart()) return;
  FLAGS.changed[static_cast<std::size_t>(NSTEP)] = changed;
  if (saturated && !changed) ++FLAGS.saturated_steady;
  if (saturated && TRFON(e) == 1 && NSTEP > 100 && !FLAGS.halved) {
    // The same update at half the energisation, then back to the run's.
    FLAGS.halved = true;
    FLAGS.full = WNDICORE(1, e);
    const CoreState after = CoreState::Of(ctx.ISUB, e);
    const double energ = TRFENERG(e);
    before.Restore(ctx.ISUB, e);
    TRFENERG(e) = 0.5 * energ;
    ENGINE_NET_MODELS().UMEC_DYN(ctx, e);
    FLAGS.half_energ = WNDICORE(1, e);
    TRFENERG(e) = energ;
    after.Restore(ctx.ISUB, e);
  }
}

void HalfStepSeen(const SOLCTX&, double, double, bool halfstep) {
  if (halfstep) FLAGS.half[static_cast<std::size_t>(NSTEP)] = 1;
}

// At 1.15 of rated voltage the core's branches enter and leave saturation
// twice a cycle: each such step, and no other, takes a half step, whether
// or not the core is energised; only the energised core corrects its
// currents, in proportion to its energisation.
TEST_F(UmecNetTest, SaturationChangesAskForHalfSteps) {
  for (const bool energised : {true, false}) {
    Net(2);
    TwoWinding(CURVE);
    Options(true, true);
    FLAGS = FlagWatch{};
    NetModelCalls calls;
    calls.UMEC_DYN = FlagUpdate;
    REGISTER_NET_MODELS(calls);
    NETSOLVE_STATE.PASSHOOK = HalfStepSeen;
    const int32_t src = SINE_SOURCE(1, 1, 1.0E-3);
    const int steps = 2 * static_cast<int>(std::lround(1.0 / (F60 * DT)));
    for (int step = 0; step < steps; ++step)
      MODEL_STEP([&] {
        SINE_SET(1, src, 1.15 * std::numbers::sqrt2 * V1, W60, std::numbers::pi / 2.0);
        if (energised) TRF_ENRG(1, 1, F60);
      });
    const char* what = energised ? "energised" : "not energised";
    int changes = 0;
    for (int k = 1; k < steps; ++k) {
      EXPECT_EQ(FLAGS.half[static_cast<std::size_t>(k)], FLAGS.changed[static_cast<std::size_t>(k)])
          << what << " step " << k;
      changes += FLAGS.changed[static_cast<std::size_t>(k)];
    }
    EXPECT_GE(changes, 8) << what;
    EXPECT_GE(FLAGS.saturated_steady, 20) << what;
    if (energised) {
      EXPECT_GT(FLAGS.max_core, 0.1 * IM / 100.0 * I1PK);
      ASSERT_TRUE(FLAGS.halved);
      EXPECT_NE(FLAGS.full, 0.0);
      EXPECT_EQ(FLAGS.half_energ, 0.5 * FLAGS.full);
    } else {
      EXPECT_EQ(FLAGS.max_core, 0.0);
    }
  }
}


// ---- through the time-step loop ----

// The saturating core of the flag test as a case of the run control: set up
// by the case's initialisation, energised and fed by its dynamics part,
// with the core update that the case registers beside itself; bit for bit
// the harness's steps.
TEST_F(UmecNetTest, SaturatedCaseThroughTheRunLoopMatchesTheHarness) {
  const int steps = 300;
  auto build = [&] {
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 4, .delt = DT, .storage = 64, .transformers = 2,
               .windings = 6},
              steps);
    NBUS(1) = 2;
    CoreRecord r;
    r.type = 3;
    r.nodes = {{1, 0}, {2, 0}};
    r.turns = {1.0, 1.0};
    r.leakage = {1.0e-6, 1.0e-6};
    r.p0 = 1.0;
    r.saturation = 1;
    r.bh = {{1.0, 1.0}, {2.0, 1.2}};
    ASSERT_EQ(TRF_READ(CORE_RECORD(r)), -1);
    SINE_SOURCE(1, 1, 1.0E-3);
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 500.0});
  };
  auto setup = [] {
    for (int32_t i = 1; i <= 10; ++i) {
      const bool given = static_cast<std::size_t>(i) <= CURVE.size();
      TRFRW16(i) = given ? CURVE[static_cast<std::size_t>(i - 1)].first : 0.0;
      TRFRW17(i) = given ? CURVE[static_cast<std::size_t>(i - 1)].second : 0.0;
    }
    UMEC_TF_2WDG(1, MVA, F60, XL, V1, V2, IM, 1.0, 1.0);
  };
  auto dynamics = [] {
    SINE_SET(1, 1, 1.15 * std::numbers::sqrt2 * V1, W60, 0.3);
    TRF_ENRG(NSTEP >= 40 ? 1 : 0, 1, F60);
  };
  auto state = [] {
    return std::vector<double>{VNODE(1, 1), VNODE(2, 1), NETRW02(1, 1), NETRW02(2, 1),
                               WNDICORE(1, 1), NETRW10(5, 1), TRFENERG(1)};
  };
  build();
  REGISTER_NET_MODELS(ENGINE_NET_MODELS());
  setup();
  std::vector<std::vector<double>> harness;
  for (int step = 0; step <= steps; ++step) {
    MODEL_STEP(dynamics);
    harness.push_back(state());
  }

  build();
  STARTSRC = "DATA";
  DELT_SAVED = DELT;
  PRINT_STEP = DELT;
  NRUN = NRUNS = 1;
  LASTRUN = LTRUE;
  std::vector<std::vector<double>> loop;
  RecordingCase rc;
  rc.action = [&](Entry e, const EntryCall&) {
    if (e == Entry::DYNI) setup();
    if (e == Entry::DYN) dynamics();
    if (e == Entry::OUT) loop.push_back(state());
  };
  bool stop = false;
  ASSERT_EQ(ExitStatus([&] { RUNLOOP(false, stop); }), -1) << Console();
  EXPECT_EQ(loop, harness);
  double most = 0.0;
  for (const auto& s : loop) most = std::max(most, std::fabs(s[4]));
  EXPECT_GT(most, 0.0);
}


// A saturated circuit without a solution ends the run at the update, as
// does a core whose tables no core type has (a corrupt snapshot).
TEST_F(UmecNetTest, UpdateEndsTheRunOnACoreWithoutSolution) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string line;
  } cases[] = {
      {"a saturated circuit without a solution",
       [] {
         // Saturated, the branches' permeance falls below the pivot limit,
         // and no leakage path is left to bridge them.
         TRFRW11(1, 1) = TRFRW11(2, 1) = 0.0;
         NETRW10(1, 1) = 1.2;
         TRFON(1) = 1;
         TRFENERG(1) = 1.0;
       },
       " ERROR: The saturated core of transformer #  1  of subsystem  1  has no solution"},
      {"a core type of no core", [] { TRFXW02(1) = 9; },
       " ERROR: Transformer #  1  of subsystem  1  has core type  9  with  2  windings and  5  "
       "magnetic branches,"},
  };
  for (const Case& c : cases) {
    Net(2);
    CoreRecord r;
    r.type = 3;
    r.nodes = {{1, 0}, {2, 0}};
    r.turns = {1.0, 1.0};
    r.leakage = {1.0e-12, 1.0e-12};
    r.saturation = 1;
    r.bh = {{1.0e10, 1.0}, {1.0e30, 1.5}};
    ASSERT_EQ(TRF_READ(CORE_RECORD(r)), -1) << Console();
    c.spoil();
    ClearConsole();
    EXPECT_EQ(ExitStatus([] { UMEC_DYN(1, 1); }), 0) << c.what;
    EXPECT_TRUE(HasLine(ConsoleLines(), c.line)) << c.what << "\n" << Console();
    EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine("UMEC_DYN"))) << c.what;
  }
}

}  // namespace
}  // namespace kavro::test
