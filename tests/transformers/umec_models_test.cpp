// The magnetic-core transformer models from their nameplates, in small
// networks through the real solution: the no-load current, the ratio and
// the short-circuit reactance of the two-winding core for several yoke
// ratios; the ratios of the three- and four-winding cores; the positive- and
// zero-sequence magnetising currents of the three-phase cores against their
// circuits; what the models store; and the ratings they refuse.
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/netmodels.h"
#include "storage/storage.h"
#include "support/component_end.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/model_bench.h"
#include "support/network_fixture.h"
#include "support/recording_host.h"
#include "support/transformer_fixture.h"
#include "transformers/core_circuit.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

using cplx = std::complex<double>;

constexpr double DT = 50.0E-6;
constexpr double F = 60.0;
const double W = 2.0 * std::numbers::pi * F;
constexpr double MVA = 100.0, V1 = 230.0, V2 = 115.0, X = 0.1, IM = 1.0;

class UmecModelTest : public EngineTest {
 protected:
  static void Net(int32_t nodes) {
    ENGINE_RESET();
    NET_SETUP({.nodes = nodes, .branches = 24, .delt = DT, .storage = 64, .transformers = 3,
               .windings = 6});
    REGISTER_NET_MODELS(ENGINE_NET_MODELS());
    NBUS(1) = nodes;
    INTERPOLATE(1) = LFALSE;
  }
  // Declares a core of the type with its windings from nodes 1 .. n to
  // ground and placeholder data, which the model replaces.
  static void Declare(int32_t type, int32_t saturation = 0) {
    CoreRecord r;
    r.type = type;
    const int32_t n = type <= 2 ? 6 : type - 1;
    for (int32_t i = 1; i <= n; ++i) {
      r.nodes.emplace_back(i, 0);
      r.turns.push_back(1.0);
      r.leakage.push_back(1.0e-6);
    }
    r.ao = r.lo = 1.0;
    r.pz = 1.0e-6;
    r.p0 = 1.0;
    r.saturation = saturation;
    r.bh = {{1.0, 1.0}, {2.0, 1.2}};
    ASSERT_EQ(TRF_READ(CORE_RECORD(r)), -1);
  }
  // A curve for the models: 1 % at 1 pu, 2 % at 1.1 pu.
  static void Curve() {
    TRFRW16.fill(0.0);
    TRFRW17.fill(0.0);
    TRFRW16(1) = 1.0;
    TRFRW17(1) = 1.0;
    TRFRW16(2) = 2.0;
    TRFRW17(2) = 1.1;
  }
  // Sources of amplitude amp[k] and phase ph[k] (cos) behind 1e-6 ohm into
  // nodes[k]; after a cycle to settle, the fundamentals of three cycles of
  // the probes.
  static std::vector<cplx> Run(const std::vector<int32_t>& nodes, const std::vector<double>& amp,
                               const std::vector<double>& ph,
                               const std::vector<std::function<double()>>& probes) {
    std::vector<int32_t> src;
    for (const int32_t k : nodes) src.push_back(SINE_SOURCE(1, k, 1.0E-6));
    std::vector<Fundamental> fits(probes.size(), Fundamental(W));
    const int cycle = static_cast<int>(std::lround(1.0 / (F * DT)));
    for (int step = 0; step < 4 * cycle; ++step) {
      MODEL_STEP([&] {
        for (std::size_t k = 0; k < src.size(); ++k)
          SINE_SET(1, src[k], amp[k], W, ph[k] + std::numbers::pi / 2.0);
      });
      if (step < cycle) continue;
      for (std::size_t p = 0; p < probes.size(); ++p) fits[p].add(TIME, probes[p]());
    }
    std::vector<cplx> out;
    for (const Fundamental& f : fits) out.push_back(f.phasor());
    return out;
  }
  static std::function<double()> Node(int32_t k) {
    return [k] { return VNODE(k, 1); };
  }
  static std::function<double()> Winding(int32_t i) {
    return [i] { return NETRW02(i, 1); };
  }
};

const double VPK = std::numbers::sqrt2 * V1;

// 100 MVA, 230/115 kV, X = 0.1, Im = 1 %: fed at rated voltage with the
// secondary open, Im percent of rated current and the ratio of the
// voltages; with the secondary shorted, the leakage reactance; each within
// 0.1 % for yokes of several area and length ratios.
TEST_F(UmecModelTest, TwoWindingNameplate) {
  const double i1 = MVA / V1, zb1 = V1 * V1 / MVA;
  const struct {
    double a, l;
  } yokes[] = {{1.0, 1.0}, {0.8, 1.5}, {1.4, 0.6}};
  for (const auto& y : yokes) {
    const std::string what = "A " + std::to_string(y.a) + " L " + std::to_string(y.l);
    Net(2);
    Declare(3);
    Curve();
    UMEC_TF_2WDG(1, MVA, F, X, V1, V2, IM, y.a, y.l);
    const std::vector<cplx> open = Run({1}, {VPK}, {0.0}, {Node(1), Node(2), Winding(1)});
    EXPECT_NEAR(std::abs(open[2]) / std::abs(open[0]), IM / 100.0 * i1 / V1, 1e-3 * IM / 100.0 * i1 / V1)
        << what;
    EXPECT_NEAR(std::abs(open[1]) / std::abs(open[0]), V2 / V1, 1e-3 * V2 / V1) << what;
    Net(2);
    Declare(3);
    Curve();
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 1.0e-6});
    UMEC_TF_2WDG(1, MVA, F, X, V1, V2, IM, y.a, y.l);
    const std::vector<cplx> shorted = Run({1}, {VPK}, {0.0}, {Node(1), Winding(1)});
    EXPECT_NEAR(std::abs(shorted[0]) / std::abs(shorted[1]) / zb1, X, 1e-3 * X) << what;
  }
}

// The core of transformer 1 as its tables hold it.
CoreRecord FromTables(int32_t type) {
  CoreRecord r;
  r.type = type;
  for (int32_t i = 1; i <= NWIND(1); ++i) {
    r.turns.push_back(TRFRW13(i, 1));
    r.leakage.push_back(TRFRW11(i, 1));
  }
  r.aw = TRFXW11(1);
  r.lw = TRFXW10(1);
  r.ay = TRFXW09(1);
  r.ly = TRFXW08(1);
  r.ao = TRFXW07(1);
  r.lo = TRFXW06(1);
  r.pz = TRFRW10(1);
  r.p0 = TRFRW12(1);
  return r;
}

// The currents (phasors) of the fed windings `fed` (0-based) of a core of
// inductance matrix L with the others open, at the winding voltages v.
std::vector<cplx> OpenCurrents(const std::vector<double>& L, std::size_t n,
                               const std::vector<std::size_t>& fed, const std::vector<cplx>& v) {
  // The fed windings' block of L, times j w, solved for the voltages.
  const std::size_t m = fed.size();
  std::vector<double> re(4 * m * m, 0.0), rhs(2 * m);
  // Real form of (j w Lf) i = v: [0 -wL; wL 0] [ir; ii] = [vr; vi].
  for (std::size_t r = 0; r < m; ++r) {
    for (std::size_t c = 0; c < m; ++c) {
      const double wl = W * L[fed[r] * n + fed[c]];
      re[r * 2 * m + (m + c)] = -wl;
      re[(m + r) * 2 * m + c] = wl;
    }
    rhs[r] = v[r].real();
    rhs[m + r] = v[r].imag();
  }
  const std::vector<double> x = DenseSolve(re, rhs);
  std::vector<cplx> i;
  for (std::size_t r = 0; r < m; ++r) i.emplace_back(x[r], x[m + r]);
  return i;
}

// The three- and four-winding cores: the open-circuit ratios of the
// nameplate, and a magnetising current that is that of their circuit. The
// base permeance counts two winding sections and the yoke, 2 + Ly/A, where
// the path of n windings in series on the limb is n + Ly/A: the no-load
// current is (n + Ly/A) / (2 + Ly/A) times Im.
TEST_F(UmecModelTest, ThreeAndFourWindingCores) {
  for (const int32_t n : {3, 4}) {
    const std::vector<double> v = {V1, V2, 46.0, 13.8};
    Net(n);
    Declare(n + 1);
    Curve();
    if (n == 3)
      UMEC_TF_3WDG(1, MVA, F, X, v[0], v[1], v[2], IM, 0.9, 1.2);
    else
      UMEC_TF_4WDG(1, MVA, F, X, v[0], v[1], v[2], v[3], IM, 0.9, 1.2);
    std::vector<std::function<double()>> probes = {Winding(1)};
    for (int32_t k = 1; k <= n; ++k) probes.push_back(Node(k));
    const std::vector<cplx> p = Run({1}, {VPK}, {0.0}, probes);
    for (int32_t k = 2; k <= n; ++k)
      EXPECT_NEAR(std::abs(p[static_cast<std::size_t>(k)]) / std::abs(p[1]),
                  v[static_cast<std::size_t>(k - 1)] / V1, 1e-3 * v[static_cast<std::size_t>(k - 1)] / V1)
          << n << " windings, winding " << k;
    const std::vector<double> L = Inductances(CircuitOf(FromTables(n + 1)));
    const cplx want = OpenCurrents(L, static_cast<std::size_t>(n), {0}, {p[1]})[0];
    EXPECT_NEAR(std::abs(p[0]), std::abs(want), 1e-3 * std::abs(want)) << n << " windings";
    const double ly = n == 3 ? 1.2 : 2.4;
    const double path = (n + ly / 0.9) / (2.0 + ly / 0.9);
    EXPECT_NEAR(std::abs(p[0]) / std::abs(p[1]), path * IM / 100.0 * MVA / (V1 * V1), 2e-3 * IM / 100.0 * MVA / (V1 * V1))
        << n << " windings";
  }
}

// The three-phase cores fed at their first windings with rated voltage,
// the second windings open, in positive and in zero sequence: the currents
// of each phase are those of the core's circuit; the three units take Im
// percent in either sequence, the three-limb core a zero-sequence current
// over a hundred times its positive-sequence one (its zero-sequence flux
// closes through the leakage permeance of the zero-sequence paths), the
// five-limb core a small multiple (through its outer limbs).
TEST_F(UmecModelTest, ThreePhaseSequenceMagnetisingCurrents) {
  const double third = 2.0 * std::numbers::pi / 3.0;
  const double i1 = MVA / 3.0 / V1;
  double ratio[3] = {};
  for (const int32_t type : {0, 1, 2}) {
    double mean[2] = {};
    for (const bool zero : {false, true}) {
      Net(6);
      Declare(type);
      Curve();
      UMEC_TF_3P2W(1, type, MVA, F, X, V1, V2, IM, 1.1, 0.9, 1.5, 2.0);
      const std::vector<double> ph =
          zero ? std::vector<double>{0.0, 0.0, 0.0} : std::vector<double>{0.0, -third, third};
      const std::vector<cplx> p = Run({1, 3, 5}, {VPK, VPK, VPK}, ph,
                                      {Node(1), Node(3), Node(5), Winding(1), Winding(3), Winding(5)});
      const std::vector<double> L = Inductances(CircuitOf(FromTables(type)));
      const std::vector<cplx> want = OpenCurrents(L, 6, {0, 2, 4}, {p[0], p[1], p[2]});
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(std::abs(p[3 + k]), std::abs(want[k]), 1e-3 * std::abs(want[k]))
            << "type " << type << (zero ? " zero" : " positive") << " phase " << k;
      mean[zero] = (std::abs(p[3]) + std::abs(p[4]) + std::abs(p[5])) / 3.0;
    }
    ratio[type] = mean[1] / mean[0];
    if (type == 0) {
      EXPECT_NEAR(mean[0], IM / 100.0 * i1 * std::numbers::sqrt2, 1e-3 * mean[0]);
    }
  }
  EXPECT_NEAR(ratio[0], 1.0, 1e-3);
  EXPECT_GT(ratio[1], 100.0);
  EXPECT_GT(ratio[2], 1.5);
  EXPECT_LT(ratio[2], 10.0);
}

// What the models hand to the core set-up.
TEST_F(UmecModelTest, WhatTheModelsStore) {
  // The two- and four-winding cores double the yoke's length ratio, the
  // three-winding core does not.
  Net(4);
  Declare(3);
  Curve();
  UMEC_TF_2WDG(1, MVA, F, X, V1, V2, IM, 1.2, 0.8);
  EXPECT_DOUBLE_EQ(TRFRV04, 1.6);
  EXPECT_DOUBLE_EQ(TRFXW08(1), 1.6);
  EXPECT_EQ(TRFRV03, 1.2);
  EXPECT_EQ(TRFXW11(1), 1.0);
  EXPECT_EQ(TRFXW10(1), 1.0);
  EXPECT_EQ(TRFRW13(2, 1), V2);
  Net(4);
  Declare(4);
  Curve();
  UMEC_TF_3WDG(1, MVA, F, X, V1, V2, 46.0, IM, 1.2, 0.8);
  EXPECT_DOUBLE_EQ(TRFRV04, 0.8);
  EXPECT_DOUBLE_EQ(TRFXW08(1), 0.8);
  Net(4);
  Declare(5);
  Curve();
  UMEC_TF_4WDG(1, MVA, F, X, V1, V2, 46.0, 13.8, IM, 1.2, 0.8);
  EXPECT_DOUBLE_EQ(TRFRV04, 1.6);

  // The three-phase cores: outer limbs only for type 2, the zero-sequence
  // paths with the leakage permeance, the curve's points rescaled.
  const double L = 1.1, A = 0.9, Dl = 1.5, Da = 2.0;
  for (const int32_t type : {1, 2}) {
    Net(6);
    Declare(type);
    Curve();
    TRFRW16(3) = 0.0;
    TRFRW17(3) = 1.3;
    TRFRW16(4) = 10.0;
    TRFRW17(4) = 0.0;
    UMEC_TF_3P2W(1, type, MVA, F, X, V1, V2, IM, L, A, Dl, Da);
    EXPECT_DOUBLE_EQ(TRFRV05, type == 2 ? A / Da : 1.0) << type;
    EXPECT_DOUBLE_EQ(TRFRV06, type == 2 ? 2.0 * L / Dl : 1.0) << type;
    EXPECT_EQ(TRFRV07, TRFRW11(1, 1)) << type;
    EXPECT_EQ(TRFRW10(1), TRFRW11(1, 1)) << type;
    const double m = 1414.2135623730949 / W;
    const double ic = 2.0 + (type == 2 ? 0.5 : 1.0) * 2.0 * L / A;
    EXPECT_DOUBLE_EQ(TRFRW16(3), m / ic) << type;
    EXPECT_DOUBLE_EQ(TRFRW17(3), 1.3 * m) << type;
    EXPECT_EQ(TRFRW16(4), 0.0) << type;
    EXPECT_EQ(TRFRW17(4), 0.0) << type;
    for (int32_t d = 1; d <= 6; ++d) EXPECT_EQ(TRFRW13(d, 1), d % 2 == 1 ? V1 : V2) << d;
  }
}

// A voltage of 0 kV ends the run before any table is touched.
TEST_F(UmecModelTest, ZeroVoltageEndsTheRunBeforeAnyTableChanges) {
  Net(2);
  Declare(3);
  Curve();
  TRFRV08 = 0.25;
  auto tables = [] {
    std::vector<double> t;
    for (int32_t i = 1; i <= 10; ++i) {
      t.push_back(TRFRW16(i));
      t.push_back(TRFRW17(i));
      t.push_back(TRFRW08(i, 1));
      t.push_back(TRFRW09(i, 1));
    }
    for (int32_t i = 1; i <= 2; ++i) {
      t.push_back(TRFRW13(i, 1));
      t.push_back(TRFRW11(i, 1));
      t.push_back(TRFRW14(i, 1));
      t.push_back(TRFRW14(i, 2));
      for (int32_t j = 1; j <= 2; ++j) t.push_back(TRFYNEW(i, j, 1));
    }
    t.push_back(TRFRV08);
    t.push_back(TRFRW12(1));
    const View2<double> gm = GET_GM(1);
    for (int32_t i = 1; i <= 2; ++i)
      for (int32_t j = 1; j <= 2; ++j) t.push_back(gm(i, j));
    return t;
  };
  const std::vector<double> before = tables();
  // Under the host the end keeps the storage, which the tables are in.
  RecordingHost host;
  HOSTCONN = LTRUE;
  EXPECT_EQ(ExitStatus([] { UMEC_TF_2WDG(1, MVA, F, X, V1, 0.0, IM, 1.0, 1.0); }), 2000);
  HOSTCONN = LFALSE;
  ASSERT_FALSE(host.sent.empty());
  const HostFrame message = {14, 0, 0, 1, std::string("Unrealistic Transformer Voltage Rating.")};
  EXPECT_EQ(host.sent.front(), message);
  EXPECT_EQ(tables(), before);
}

// The ratings the models refuse, with their texts and the names they end
// under.
TEST_F(UmecModelTest, RefusedRatings) {
  const char* mva = "Unrealistic Transformer MVA Rating.";
  const char* volt = "Unrealistic Transformer Voltage Rating.";
  const char* ratio = "Unrealistic Ratio of Area or Length.";
  const char* leak = "Unrealistic Transformer Leakage Value.";
  const char* freq = "Unrealistic Transformer Frequency.";
  const char* mag = "Unrealistic Transformer Magnetising Current.";
  const double nan = std::nan("");
  const std::vector<ComponentEnd> cases = {
      {"2WDG MVA", [] { UMEC_TF_2WDG(1, 0.0, F, X, V1, V2, IM, 1, 1); }, mva, "UMEC_TF_2WDG"},
      {"2WDG V1", [] { UMEC_TF_2WDG(1, MVA, F, X, -1.0, V2, IM, 1, 1); }, volt, "UMEC_TF_2WDG"},
      {"2WDG A", [] { UMEC_TF_2WDG(1, MVA, F, X, V1, V2, IM, 0, 1); }, ratio, "UMEC_TF_2WDG"},
      {"2WDG L", [] { UMEC_TF_2WDG(1, MVA, F, X, V1, V2, IM, 1, 1e-33); }, ratio, "UMEC_TF_2WDG"},
      {"2WDG X", [] { UMEC_TF_2WDG(1, MVA, F, 0.0, V1, V2, IM, 1, 1); }, leak, "UMEC_TF_2WDG"},
      {"2WDG f", [] { UMEC_TF_2WDG(1, MVA, 1e-32, X, V1, V2, IM, 1, 1); }, freq, "UMEC_TF_2WDG"},
      {"2WDG Im", [&] { UMEC_TF_2WDG(1, MVA, F, X, V1, V2, nan, 1, 1); }, mag, "UMEC_TF_2WDG"},
      {"2WDG on a three-winding core",
       [] { UMEC_TF_2WDG(2, MVA, F, X, V1, V2, IM, 1, 1); },
       "Transformer # 2 is declared with 3 windings, not 2.", "UMEC_TF_2WDG"},
      {"3WDG V3", [] { UMEC_TF_3WDG(2, MVA, F, X, V1, V2, 0.0, IM, 1, 1); }, volt, "UMEC_TF_3WDG"},
      {"3WDG f", [] { UMEC_TF_3WDG(2, MVA, 0.0, X, V1, V2, 46, IM, 1, 1); }, freq, "UMEC_TF_3WDG"},
      {"4WDG V4", [] { UMEC_TF_4WDG(1, MVA, F, X, V1, V2, 46, 0.0, IM, 1, 1); }, volt,
       "UMEC_TF_4WDG"},
      {"4WDG MVA", [] { UMEC_TF_4WDG(1, -5.0, F, X, V1, V2, 46, 13.8, IM, 1, 1); }, mva,
       "UMEC_TF_4WDG"},
      {"3P2W Da", [] { UMEC_TF_3P2W(1, 1, MVA, F, X, V1, V2, IM, 1, 1, 1, 0.0); }, ratio,
       "UMEC_TF_3P2W"},
      {"3P2W Dl", [] { UMEC_TF_3P2W(1, 1, MVA, F, X, V1, V2, IM, 1, 1, 0.0, 1); }, ratio,
       "UMEC_TF_3P2W"},
      {"3P2W V2", [] { UMEC_TF_3P2W(1, 2, MVA, F, X, V1, 0.0, IM, 1, 1, 1, 1); }, volt,
       "UMEC_TF_3P2W"},
      {"3P2W Im", [] { UMEC_TF_3P2W(1, 2, MVA, F, X, V1, V2, 0.0, 1, 1, 1, 1); }, mag,
       "UMEC_TF_3P2W"},
      {"3P2W on a two-winding core", [] { UMEC_TF_3P2W(1, 0, MVA, F, X, V1, V2, IM, 1, 1, 1, 1); },
       "Transformer # 1 is declared with 2 windings, not 6.", "UMEC_TF_3P2W"},
      {"mode 3 on a transformer not declared with a core", [] { TRANSFORMER(3, 3); },
       "Transformer # 3 is not declared as a magnetic-core transformer (record type 1).",
       "TRANSFORMER"},
  };
  for (const ComponentEnd& c : cases) {
    Net(3);
    Declare(3);
    Declare(4);
    ASSERT_EQ(TRF_READ(" 1 0 /\n 3 0 0.0 1.0\n", 0, "plain.dta"), -1) << Console();
    ClearConsole();
    SETCOMPID(3, 4);
    const int status = ExitStatus(c.call);
    ExpectComponentEnd(c, status, Console(), 3, 4);
  }
}

}  // namespace
}  // namespace kavro::test
