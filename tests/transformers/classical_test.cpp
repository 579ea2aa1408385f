// The classical and auto transformer models in small networks through the
// real network solution, against the circuit laws of the windings: voltage
// ratios, magnetising and short-circuit currents, the energy of every step,
// the copper loss, the phase shift of a delta-wye bank and the pair
// reactances of the three- and four-winding and auto transformers.
//
// The trapezoidal rule turns an inductance L at angular frequency w into
// the reactance (2/DELT) tan(w DELT/2) L: every reactance below carries the
// factor tan(x)/x, x = w DELT/2, and every ratio of reactances none.
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/component_end.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"
#include "support/transformer_fixture.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

using cplx = std::complex<double>;

// The study case's units.
using study::DT;
using study::F;
using study::IM;
using study::MVA;
using study::V1;
using study::V2;
using study::X;
const double W = 2.0 * std::numbers::pi * F;
const double WARP = std::tan(W * DT / 2.0) / (W * DT / 2.0);

// Three cycles at 60 Hz are 1000 steps of 50 us.
constexpr int CYCLES3 = 1000;

class ClassicalTest : public EngineTest {
 protected:
  void Net(int32_t nodes) {
    ENGINE_RESET();
    NET_SETUP({.nodes = nodes, .branches = 16, .delt = DT, .transformers = 4, .windings = 6});
    INTERPOLATE(1) = LFALSE;
    REMOVE_CHATTER(1) = LFALSE;
  }
  // A voltage source of amplitude amp (kV) behind 1e-6 ohm into node k,
  // amp cos(w t + phase): starting at its crest it leaves the inductive
  // currents almost no offset, which the tiny resistances would let drift
  // through the cycles measured.
  struct Source {
    int32_t br;
    double amp;
    double phase;
  };
  Source Drive(int32_t k, double amp, double phase = 0.0) {
    return {SINE_SOURCE(1, k, 1.0E-6), amp, phase + std::numbers::pi / 2.0};
  }
  // A short circuit of 1e-6 ohm from node k to ground.
  static void Short(int32_t k) { NET_BRANCH(1, {.from = k, .to = 0, .R = 1.0E-6}); }

  // Runs `settle` steps and then three cycles, in which the fundamental of
  // each probe is taken; `each` runs after every step.
  struct Probe {
    std::function<double()> get;
    Fundamental f{W};
  };
  void Run(std::vector<Source> sources, std::vector<Probe*> probes, int settle = 1000,
           const std::function<void()>& each = {}) {
    auto drive = [&] {
      for (const Source& s : sources) SINE_SET(1, s.br, s.amp, W, s.phase);
    };
    for (int n = 0; n < settle + CYCLES3; ++n) {
      NET_STEP(drive);
      if (each) each();
      if (n < settle) continue;
      for (Probe* p : probes) p->f.add(TIME, p->get());
    }
  }
  static Probe Node(int32_t k) {
    return {[k] { return VNODE(k, 1); }};
  }
  static Probe Current(int32_t br) {
    return {[br] { return CBR(br, 1); }};
  }
  Source LoadedUnit(int32_t mode, double pcu);
  static Probe Winding(int32_t j, int32_t tr) {
    return {[j, tr] { return WNDVOLT(j, tr); }};
  }
};

const double VPK = V1 * std::numbers::sqrt2;

// A unit of the study case fed at rated voltage, its secondary loaded with
// the rated impedance.
ClassicalTest::Source ClassicalTest::LoadedUnit(int32_t mode, double pcu) {
  Net(2);
  EXPECT_EQ(TRF_DECLARE({{1, 0}, {2, 0}}), -1) << Console();
  const Source s = Drive(1, V1 * std::numbers::sqrt2);
  NET_BRANCH(1, {.from = 2, .to = 0, .R = V2 * V2 / MVA});
  TF_2WDG(1, mode, MVA, F, X, pcu, V1, V2, IM);
  return s;
}

// A unit fed at its primary: the open-circuit ratio, the magnetising
// current, and the short-circuit current with the magnetising branch
// (mode 2) and without it (mode 1).
TEST_F(ClassicalTest, TwoWindingOpenAndShortCircuit) {
  const double im = IM / 100.0;
  const double zb1 = V1 * V1 / MVA;
  struct Case {
    int32_t mode;
    bool shorted;
  } cases[] = {{2, false}, {2, true}, {1, false}, {1, true}};
  for (const Case& c : cases) {
    Net(2);
    ASSERT_EQ(TRF_DECLARE({{1, 0}, {2, 0}}), -1) << Console();
    const Source s = Drive(1, VPK);
    if (c.shorted) Short(2);
    TF_2WDG(1, c.mode, MVA, F, X, 0.0, V1, V2, IM);
    Probe v1 = Node(1), v2 = Node(2), i1 = Winding(1, 1);
    Run({s}, {&v1, &v2, &i1});
    const double y = std::abs(i1.f.phasor()) / std::abs(v1.f.phasor());
    const std::string what = "mode " + std::to_string(c.mode) + (c.shorted ? " shorted" : " open");
    if (!c.shorted) {
      const double ratio = std::abs(v2.f.phasor()) / std::abs(v1.f.phasor());
      const double k = c.mode == 2 ? 1.0 - X * IM / 200.0 : 1.0;
      EXPECT_NEAR(ratio, V2 / V1 * k, 1e-9 * V2 / V1) << what;
      // The magnetising current: Im percent of the rated current.
      const double want = c.mode == 2 ? im * MVA / (V1 * V1) / WARP : 0.0;
      EXPECT_NEAR(y, want, 1e-7 * im * MVA / (V1 * V1)) << what;
    } else {
      const double x = c.mode == 2 ? X * (1.0 - X * IM / 400.0) : X;
      EXPECT_NEAR(y * zb1, 1.0 / (x * WARP), 1e-7 / X) << what;
    }
  }
}

// The energy of every step, mode 2 with copper loss and a resistive load:
// what the windings take, sum of vbar ibar DELT, is the change of
// 1/2 i^T L i plus the copper loss sum of R ibar^2 DELT (bars: the means of
// the step's two ends).
TEST_F(ClassicalTest, EnergyOfEveryStep) {
  constexpr double PCU = 0.01;
  const Source s = LoadedUnit(2, PCU);
  const double im = IM / 100.0;
  const double l11 = V1 * V1 / (W * im * MVA), l22 = V2 * V2 / (W * im * MVA);
  const double m = (1.0 - X * im / 2.0) * std::sqrt(l11 * l22);
  const double r[2] = {0.5 * PCU * V1 * V1 / MVA, 0.5 * PCU * V2 * V2 / MVA};
  double v_old[2] = {0, 0}, i_old[2] = {0, 0};
  auto energy = [&](const double* i) {
    return 0.5 * (l11 * i[0] * i[0] + 2.0 * m * i[0] * i[1] + l22 * i[1] * i[1]);
  };
  double worst = 0.0, flow = 0.0;
  for (int n = 0; n < 2000; ++n) {
    NET_STEP([&] { SINE_SET(1, s.br, s.amp, W, s.phase); });
    const double v[2] = {VNODE(1, 1), VNODE(2, 1)};
    const double i[2] = {WNDVOLT(1, 1), WNDVOLT(2, 1)};
    double taken = 0.0, lost = 0.0;
    for (int w = 0; w < 2; ++w) {
      const double vb = 0.5 * (v[w] + v_old[w]), ib = 0.5 * (i[w] + i_old[w]);
      taken += vb * ib * DT;
      lost += r[w] * ib * ib * DT;
    }
    const double stored = energy(i) - energy(i_old);
    worst = std::max(worst, std::fabs(taken - stored - lost));
    flow = std::max(flow, std::fabs(stored) + lost);
    for (int w = 0; w < 2; ++w) {
      v_old[w] = v[w];
      i_old[w] = i[w];
    }
  }
  ASSERT_GT(flow, 0.0);
  EXPECT_LT(worst, 1e-9 * flow);
}

// Mode 1 with copper loss, loaded at about its rated current: what the
// windings take in is Pcu MVA times the square of the load in per unit.
TEST_F(ClassicalTest, CopperLossAtRatedCurrent) {
  constexpr double PCU = 0.01;
  const Source s = LoadedUnit(1, PCU);
  double p = 0.0;
  int samples = 0;
  Probe i2 = Winding(2, 1);
  Run({s}, {&i2}, 1000, [&] {
    if (NSTEP <= 1000) return;
    p += VNODE(1, 1) * WNDVOLT(1, 1) + VNODE(2, 1) * WNDVOLT(2, 1);
    ++samples;
  });
  const double load = std::abs(i2.f.phasor()) / std::numbers::sqrt2 / (MVA / V2);
  EXPECT_NEAR(load, 1.0, 0.02);
  EXPECT_NEAR(p / samples / (PCU * MVA * load * load), 1.0, 1e-9);
}

// Three units, primaries in delta, secondaries in grounded wye: the
// secondary phase voltages are sqrt(3) times the ratio times the primary
// ones, leading by 30 degrees in positive sequence, lagging in negative
// sequence, and none in zero sequence.
TEST_F(ClassicalTest, DeltaWyeBank) {
  const double k = V2 / V1 * (1.0 - X * IM / 200.0);
  const double third = 2.0 * std::numbers::pi / 3.0;
  struct Case {
    const char* what;
    double b, c;   // phases of b and c against a
    double angle;  // of V_A / V_a
    double gain;
  } cases[] = {{"positive", -third, third, std::numbers::pi / 6.0, std::sqrt(3.0) * k},
               {"negative", third, -third, -std::numbers::pi / 6.0, std::sqrt(3.0) * k},
               {"zero", 0.0, 0.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    Net(6);
    for (int u = 0; u < 3; ++u) {
      ASSERT_EQ(TRF_DECLARE({{u + 1, (u + 1) % 3 + 1}, {u + 4, 0}}), -1) << Console();
      TF_2WDG(u + 1, 0, MVA, F, X, 0.0, V1, V2, IM);
    }
    const std::vector<Source> src = {Drive(1, VPK), Drive(2, VPK, c.b), Drive(3, VPK, c.c)};
    Probe p[6] = {Node(1), Node(2), Node(3), Node(4), Node(5), Node(6)};
    Run(src, {&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]});
    for (int ph = 0; ph < 3; ++ph) {
      const cplx primary = p[ph].f.phasor(), secondary = p[ph + 3].f.phasor();
      const cplx want = std::polar(c.gain, c.angle);
      EXPECT_NEAR(std::abs(secondary / primary - want), 0.0, 1e-9 * std::sqrt(3.0) * k)
          << c.what << " phase " << ph;
    }
  }
}

// The short-circuit reactance of a pair of windings in mode 1, the others
// open: fed at one terminal, the other shorted, |V|/|I| on the fed side's
// base. For the autotransformers the terminals H, L and T.
struct PairCase {
  const char* what;
  std::vector<std::pair<int32_t, int32_t>> windings;
  std::function<void()> model;
  int32_t fed, shorted;
  double base_kv;  // of the fed terminal
  double x;        // per unit
};

constexpr double XA[6] = {0.08, 0.12, 0.2, 0.1, 0.15, 0.09};  // 12 13 14 23 24 34
constexpr double VW[4] = {230.0, 115.0, 13.8, 34.5};
constexpr double AH = 230.0, AL = 115.0, AT = 13.8;
constexpr double XHL = 0.1, XHT = 0.25, XLT = 0.15;

std::vector<PairCase> Pairs() {
  std::vector<PairCase> out;
  const int pairs[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  const double x3[3] = {0.1, 0.16, 0.07};  // 12 13 23
  const int pairs3[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  for (int p = 0; p < 3; ++p)
    out.push_back({"TF_3WDG", {{1, 0}, {2, 0}, {3, 0}},
                   [x3] { TF_3WDG(1, 1, 100.0, F, x3[0], x3[1], x3[2], 0.0, VW[0], VW[1], VW[2], IM); },
                   pairs3[p][0], pairs3[p][1], VW[pairs3[p][0] - 1], x3[p]});
  for (int p = 0; p < 6; ++p)
    out.push_back({"TF_4WDG_LK", {{1, 0}, {2, 0}, {3, 0}, {4, 0}},
                   [] {
                     TF_4WDG_LK(1, 1, 100.0, F, XA[0], XA[1], XA[2], XA[3], XA[4], XA[5], 0.0, VW[0],
                                VW[1], VW[2], VW[3], IM);
                   },
                   pairs[p][0], pairs[p][1], VW[pairs[p][0] - 1], XA[p]});
  // Terminals H = 1, L = 2, T = 3: tertiary T-0, series H-L, common L-0.
  const std::vector<std::pair<int32_t, int32_t>> auto3 = {{3, 0}, {1, 2}, {2, 0}};
  auto a3 = [] { AUTO_TF_3WDG(1, 1, 100.0, F, XHL, XHT, XLT, 0.0, AH, AL, AT, IM); };
  out.push_back({"AUTO_TF_3WDG H-L", auto3, a3, 1, 2, AH, XHL});
  out.push_back({"AUTO_TF_3WDG H-T", auto3, a3, 1, 3, AH, XHT});
  out.push_back({"AUTO_TF_3WDG L-T", auto3, a3, 2, 3, AL, XLT});
  out.push_back({"AUTO_TF_2WDG H-L", {{1, 2}, {2, 0}},
                 [] { AUTO_TF_2WDG(1, 1, 100.0, F, XHL, 0.0, AH, AL, IM); }, 1, 2, AH, XHL});
  return out;
}

TEST_F(ClassicalTest, PairShortCircuitReactances) {
  for (const PairCase& c : Pairs()) {
    Net(4);
    ASSERT_EQ(TRF_DECLARE(c.windings), -1) << Console();
    const Source s = Drive(c.fed, c.base_kv * std::numbers::sqrt2);
    Short(c.shorted);
    c.model();
    Probe v = Node(c.fed), i = Current(s.br);
    Run({s}, {&v, &i});
    const double z = std::abs(v.f.phasor()) / std::abs(i.f.phasor());
    const double zb = c.base_kv * c.base_kv / 100.0;
    EXPECT_NEAR(z / zb / WARP, c.x, 1e-7 * c.x)
        << c.what << " fed at " << c.fed << ", shorted at " << c.shorted;
  }
}

// Mode 2 open-circuit ratios of the three- and four-winding transformers,
// each leakage to winding 1 shortening its ratio by X Im / 200, and of the
// filled coupled sets, where winding k follows winding 1 by L_k1 / L_11.
TEST_F(ClassicalTest, OpenCircuitRatiosFromWindingOne) {
  struct Case {
    const char* what;
    int32_t n;
    std::function<void()> model;
    std::vector<double> ratio;  // of windings 2 .. n to winding 1
  } cases[] = {
      {"TF_3WDG", 3,
       [] { TF_3WDG(1, 0, 100.0, F, 0.1, 0.16, 0.07, 0.0, VW[0], VW[1], VW[2], IM); },
       {VW[1] / VW[0] * (1 - 0.1 * IM / 200), VW[2] / VW[0] * (1 - 0.16 * IM / 200)}},
      {"TF_4WDG", 4,
       [] {
         TF_4WDG(1, 100.0, F, XA[0], XA[1], XA[2], XA[3], XA[4], XA[5], 0.0, VW[0], VW[1], VW[2],
                 VW[3], IM);
       },
       {VW[1] / VW[0] * (1 - XA[0] * IM / 200), VW[2] / VW[0] * (1 - XA[1] * IM / 200),
        VW[3] / VW[0] * (1 - XA[2] * IM / 200)}},
      {"TF_FILL3W", 3, [] { TF_FILL3W(1, 2, 0.0, 0.5, 0.0, 0.3); }, {0.6, 0.6}},
      {"TF_FILL6W", 6,
       [] { TF_FILL6W(1, 2, 0.0, 0.5, 0.0, 0.3, 0.0, 0.8, 0.0, 0.2, 0.0, 0.1); },
       {0.6, 0.6, 0.2, 0.2, 0.2}},
  };
  for (const Case& c : cases) {
    Net(6);
    std::vector<std::pair<int32_t, int32_t>> w;
    for (int32_t k = 1; k <= c.n; ++k) w.push_back({k, 0});
    ASSERT_EQ(TRF_DECLARE(w), -1) << Console();
    const Source s = Drive(1, 10.0);
    c.model();
    std::vector<Probe> p;
    for (int32_t k = 1; k <= c.n; ++k) p.push_back(Node(k));
    std::vector<Probe*> pp;
    for (Probe& e : p) pp.push_back(&e);
    Run({s}, pp);
    for (int32_t k = 2; k <= c.n; ++k) {
      const double got = std::abs(p[k - 1].f.phasor()) / std::abs(p[0].f.phasor());
      EXPECT_NEAR(got, c.ratio[k - 2], 1e-9 * c.ratio[k - 2]) << c.what << " winding " << k;
    }
  }
}

class ModelEdgeTest : public ClassicalTest {
 protected:
  void SetUp() override {
    ClassicalTest::SetUp();
    Net(6);
  }
};

TEST_F(ModelEdgeTest, CouplingAndSingularInverseInductance) {
  ASSERT_EQ(TRF_DECLARE({{1, 0}, {2, 0}}), -1);
  // Im = 1 % and X = 0.1: coupling 1 - 0.1 x 0.01 / 2.
  TF_2WDG(1, 2, MVA, F, 0.1, 0.0, V1, V2, 1.0);
  const double k = TRFRW03(1, 2, 1) / std::sqrt(TRFRW03(1, 1, 1) * TRFRW03(2, 2, 1));
  EXPECT_NEAR(k, 0.9995, 1e-13);
  // Mode 1 without copper loss: Gamma of rank 1, Y = (DELT/2) Gamma.
  TF_2WDG(1, 1, MVA, F, X, 0.0, V1, V2, IM);
  const double g11 = TRFRW03(1, 1, 1), g12 = TRFRW03(1, 2, 1), g22 = TRFRW03(2, 2, 1);
  EXPECT_NEAR(g11 * g22 - g12 * g12, 0.0, 1e-12 * g11 * g22);
  EXPECT_NEAR(g11 * 2.0 / DT, W / (V1 * V1 / MVA * X), 1e-9 * g11 * 2.0 / DT);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(TRFYNEW(i, j, 1), TRFRW03(i, j, 1));
      EXPECT_EQ(TRFYOLD(i, j, 1), i == j ? 1.0 : 0.0);
    }
}

// The three-winding loss share is 0.333333333333333, a little under a
// third; the two- and four-winding ones are halves and quarters.
TEST_F(ModelEdgeTest, CopperLossShares) {
  ASSERT_EQ(TRF_DECLARE({{1, 0}, {2, 0}, {3, 0}}), -1);
  ASSERT_EQ(TRF_DECLARE({{4, 0}, {5, 0}}), -1);
  // MVA 1, 1 kV: the share times the loss, exactly.
  TF_3WDG(1, 1, 1.0, F, 0.1, 0.1, 0.1, 0.5, 1.0, 1.0, 1.0, IM);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(TRFRW02(i, i, 1), 0.5 * 0.333333333333333) << i;
    EXPECT_LT(TRFRW02(i, i, 1), 0.5 / 3.0) << i;
  }
  EXPECT_EQ(TRFRW02(1, 2, 1), 0.0);
  // The resistance of each winding on its own base: R = s Pcu V^2 / MVA.
  TF_2WDG(2, 1, MVA, F, X, 0.01, V1, V2, IM);
  EXPECT_NEAR(TRFRW02(1, 1, 2), 0.5 * 0.01 * V1 * V1 / MVA, 1e-15);
  EXPECT_NEAR(TRFRW02(2, 2, 2), 0.5 * 0.01 * V2 * V2 / MVA, 1e-13);
}

TEST_F(ModelEdgeTest, AutotransformerRunTimeConstants) {
  ASSERT_EQ(TRF_DECLARE({{1, 2}, {2, 0}}), -1);
  NRTCF = 1;
  AUTO_TF_2WDG(1, 2, 100.0, F, 0.1, 0.0, 230.0, 115.0, IM);
  EXPECT_EQ(NRTCF, 3);
  EXPECT_DOUBLE_EQ(RTCF(1), 230.0 / 100.0);
  EXPECT_DOUBLE_EQ(RTCF(2), 6.283185307179586 * F / 230.0);
}

// The checks of the ratings, in their order, with their texts and the names
// under which the run ends.
TEST_F(ModelEdgeTest, RatingsChecks) {
  const double vl = 115.0;
  const ComponentEnd cases[] = {
      {"HV side at 1.02 V_L passes", [&] { AUTO_TF_2WDG(1, 1, 100.0, F, 0.1, 0.0, 1.02 * vl, vl, IM); },
       nullptr, nullptr},
      {"HV side below 1.02 V_L",
       [&] { AUTO_TF_2WDG(1, 1, 100.0, F, 0.1, 0.0, std::nextafter(1.02 * vl, 0.0), vl, IM); },
       "Voltage rating at HV side is too small", "AUTO_TF_2WDG"},
      {"HV side at 51 V_L passes", [&] { AUTO_TF_2WDG(1, 1, 100.0, F, 0.1, 0.0, 51.0 * vl, vl, IM); },
       nullptr, nullptr},
      {"HV side above 51 V_L",
       [&] { AUTO_TF_2WDG(1, 1, 100.0, F, 0.1, 0.0, std::nextafter(51.0 * vl, 1e9), vl, IM); },
       "Voltage rating at LV side is too small", "AUTO_TF_2WDG"},
      {"three-winding HV side below 1.02 V_L",
       [&] { AUTO_TF_3WDG(2, 1, 100.0, F, 0.1, 0.2, 0.1, 0.0, 1.0 * vl, vl, 13.8, IM); },
       "Voltage rating at HV side is too small", "AUTO_TF_3WDG"},
      {"auto MVA", [&] { AUTO_TF_2WDG(1, 1, 0.0, F, 0.1, 0.0, 230.0, vl, IM); },
       "Unrealistic Transformer MVA Rating.", "TAUTO_TF_2WD"},
      {"three-winding auto MVA", [&] { AUTO_TF_3WDG(2, 1, 1e-33, F, 0.1, 0.2, 0.1, 0.0, 230.0, vl, 13.8, IM); },
       "Unrealistic Transformer MVA Rating.", "TAUTO_TF_3WD"},
      {"MVA", [] { TF_2WDG(1, 1, 0.0, F, X, 0.0, V1, V2, IM); }, "Unrealistic Transformer MVA Rating.",
       "TF_2WDG"},
      {"voltage", [] { TF_2WDG(1, 1, MVA, F, X, 0.0, V1, 0.0, IM); },
       "Unrealistic Transformer Voltage Rating.", "TF_2WDG"},
      {"voltage not a number", [] { TF_3WDG(2, 1, MVA, F, X, X, X, 0.0, V1, std::nan(""), V1, IM); },
       "Unrealistic Transformer Voltage Rating.", "TF_3WDG"},
      {"leakage", [] { TF_2WDG(1, 1, MVA, F, 1e-33, 0.0, V1, V2, IM); },
       "Unrealistic Transformer Leakage Value.", "TF_2WDG"},
      {"four-winding leakage",
       [] { TF_4WDG(3, MVA, F, X, X, X, X, 0.0, X, 0.0, V1, V1, V1, V1, IM); },
       "Unrealistic Transformer Leakage Value.", "TF_4WDG"},
      {"frequency", [] { TF_2WDG(1, 1, MVA, 1e-32, X, 0.0, V1, V2, IM); },
       "Unrealistic Transformer Frequency.", "TF_2WDG"},
      {"magnetising current in mode 2", [] { TF_2WDG(1, 2, MVA, F, X, 0.0, V1, V2, 0.0); },
       "Unrealistic Transformer Magnetising Current.", "TF_2WDG"},
      {"a record of other windings", [] { TF_2WDG(2, 1, MVA, F, X, 0.0, V1, V2, IM); },
       "Transformer # 2 is declared with 3 windings, not 2.", "TF_2WDG"},
      {"an undeclared transformer", [] { TF_3WDG(4, 1, MVA, F, X, X, X, 0.0, V1, V1, V1, IM); },
       "Transformer # 4 is not declared: the TRANSFORMERS: sections declare 3.", "TF_3WDG"},
      {"a leakage matrix without an inverse",
       [] { TF_4WDG_LK(3, 1, MVA, F, 0.1, 0.1, 0.1, 1e-20, 1e-20, 1e-20, 0.0, V1, V1, V1, V1, IM); },
       "Unrealisable Transformer Leakage Values", "TF_4WDG"},
  };
  for (const ComponentEnd& c : cases) {
    Net(8);
    ASSERT_EQ(TRF_DECLARE({{1, 2}, {2, 0}}), -1);
    ASSERT_EQ(TRF_DECLARE({{3, 0}, {4, 5}, {5, 0}}), -1);
    ASSERT_EQ(TRF_DECLARE({{1, 0}, {6, 0}, {7, 0}, {8, 0}}), -1);
    ClearConsole();
    SETCOMPID(2, 604081087);
    const int status = ExitStatus(c.call);
    ExpectComponentEnd(c, status, Console(), 2, 604081087);
  }
}

}  // namespace
}  // namespace kavro::test
