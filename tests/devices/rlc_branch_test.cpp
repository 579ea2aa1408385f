// R-L-C branches and the three-phase fixed loads: the branch tables against
// the branch reader's own, the correction of the stored matrix and the
// ideal-branch rule, a series resonance against its closed form, and the
// loads' powers as a meter reads them on a stiff source.
#include <algorithm>
#include <array>
#include <complex>

#include "device_test.h"

namespace kavro::test {
namespace {

class RlcBranchTest : public DeviceTest {};

// Every table that the network solution reads of a lumped branch.
void ExpectSameBranch(int32_t b1, int32_t s1, int32_t b2, int32_t s2) {
  for (auto* a : {&GEQ, &GEQD, &GSWON, &GSWOFF, &RLG, &RCG, &RCL, &RSC, &RSL, &G2L, &G2C,
                  &BRANCH_R, &BRANCH_L, &BRANCH_C})
    EXPECT_DOUBLE_EQ((*a)(b2, s2), (*a)(b1, s1)) << a->name();
  for (auto* a : {&RESISTOR, &INDUCTOR, &CAPACITR, &IDEALBR})
    EXPECT_EQ((*a)(b2, s2), (*a)(b1, s1)) << a->name();
}

// 100 V behind 10 ohm into 10 ohm, 0.1 H and 100 uF in series: once as the
// branch reader builds "RLC 10 0.1 100" (subsystem 1), once as an empty
// branch that RLC_BRANCH sets (subsystem 2). The two solve alike, and the
// capacitor voltage rises as the underdamped series circuit's: alpha =
// R / 2L = 100, wd = sqrt(1 / LC - alpha^2) = 300 rad/s, its peak
// V (1 + exp(-alpha pi / wd)) = 135.09 V at pi / wd = 10.47 ms.
TEST_F(RlcBranchTest, SetsTheBranchAsTheBranchDataReadsItAndResonatesAsTheSeriesCircuit) {
  NET_SETUP({.nodes = 1, .subsystems = 2, .branches = 2});
  for (int32_t s : {1, 2}) NET_BRANCH(s, {.from = 0, .to = 1, .R = 10.0, .E = 100.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 10.0, .L = 0.1, .C = 100.0});
  NET_BRANCH(2, {.from = 1, .to = 0});
  RLC_BRANCH(2, 2, 1, 1, 1, 10.0, 0.1, 100.0);
  ExpectSameBranch(2, 1, 2, 2);
  EXPECT_EQ(Matrix(2), Matrix(1));

  double peak = 0.0, at = 0.0;
  for (int k = 0; k <= 400; ++k) {
    NET_STEP();
    EXPECT_NEAR(VNODE(1, 2), VNODE(1, 1), 1e-12) << k;
    if (V20L(2, 2) > peak) {
      peak = V20L(2, 2);
      at = TIME;
    }
  }
  EXPECT_NEAR(peak, 100.0 * (1.0 + std::exp(-PI / 3.0)), 0.01);
  EXPECT_NEAR(peak, 135.09, 0.005);
  EXPECT_NEAR(at, PI / 300.0, 2.0 * DELT);
}

// One call of RLC_BRANCH on a branch whose earlier conductance the case
// data gave: the conductance it writes, where the stored matrix changes by
// the difference, and the console notice of the ideal-branch rule.
struct MatrixCase {
  const char* what;
  NetBranch before;   // the branch as the case data left it
  int32_t r, l, c;    // element flags
  double R, L, C;
  double g;           // expected conductance
  bool ideal;         // the branch became ideal
  bool resistor;      // RESISTOR after the call
  const char* notice; // "": none; else the line after the branch line
};

TEST_F(RlcBranchTest, CorrectsTheStoredMatrixByTheChangeAndAppliesTheIdealRule) {
  // DELT = 50 us: 0.1 H is 4000 ohm, 100 uF 0.25 ohm; the short-circuit
  // limit is set to 0.5 ohm.
  const double zl = 4000.0, zc = 0.25;
  const std::string dashes = " " + std::string(47, '-');
  const MatrixCase cases[] = {
      {"to ground", {.from = 5, .to = 0, .R = 20.0}, 1, 1, 1, 10.0, 0.1, 100.0,
       1.0 / (10.0 + zl + zc), false, true, ""},
      {"between nodes", {.from = 3, .to = 7, .R = 20.0}, 1, 0, 0, 10.0, 0.0, 0.0, 0.1, false,
       true, ""},
      {"switch", {.from = 2, .to = 4, .sw = true}, 1, 0, 0, 10.0, 0.0, 0.0, 0.1, false, true, ""},
      {"at the limit", {.from = 5, .to = 0, .R = 20.0}, 1, 0, 0, 0.5, 0.0, 0.0, 0.0, true, true,
       "has been converted to an ideal branch because"},
      {"tiny R with L", {.from = 3, .to = 7, .R = 20.0}, 1, 1, 0, 0.1, 0.1, 0.0, 1.0 / zl, false,
       false, "Resistive portion"},
      {"already ideal", {.from = 5, .to = 0, .ideal = true}, 1, 1, 0, 10.0, 0.1, 0.0, 0.0, true,
       true, ""},
      {"no elements", {.from = 3, .to = 7, .R = 20.0}, 0, 0, 0, 10.0, 0.1, 100.0, 0.0, false,
       false, ""},
      {"zero capacitance", {.from = 5, .to = 0, .R = 20.0}, 1, 1, 1, 10.0, 0.1, 0.0, 0.0, false,
       true, ""},
  };
  for (const MatrixCase& t : cases) {
    SCOPED_TRACE(t.what);
    ENGINE_RESET();
    NET_SETUP({.nodes = 7, .branches = 2});
    SHORT_CIRCUIT(1) = 2.0;
    NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
    const int32_t b = NET_BRANCH(1, t.before);
    NBUS(1) = 7;
    const double gold = GEQ(b, 1);
    const std::vector<double> m0 = Matrix(1);
    ClearConsole();
    RLC_BRANCH(b, 1, t.r, t.l, t.c, t.R, t.L, t.C);
    EXPECT_NEAR(GEQ(b, 1), t.g, 1e-15);
    for (auto* a : {&GEQD, &GSWON, &GSWOFF}) EXPECT_EQ((*a)(b, 1), GEQ(b, 1)) << a->name();
    EXPECT_EQ(LTEST(IDEALBR(b, 1)), t.ideal);
    EXPECT_EQ(LTEST(IDEALSS(1)), t.ideal);
    EXPECT_EQ(LTEST(RESISTOR(b, 1)), t.resistor);
    for (auto* a : {&RLG, &RCG, &RCL, &RSC, &RSL}) EXPECT_TRUE(std::isfinite((*a)(b, 1)));

    // The change of the stored matrix: on the diagonal of a branch to
    // ground, on the two couplings of a branch between nodes, none for a
    // switch.
    const std::vector<double> m1 = Matrix(1);
    const double dg = t.before.sw ? 0.0 : GEQ(b, 1) - gold;
    const int32_t f = t.before.from, to = t.before.to;
    for (int32_t r = 1; r <= 7; ++r)
      for (int32_t c = 1; c <= 7; ++c) {
        const bool at = to == 0 ? r == f && c == f : (r == f && c == to) || (r == to && c == f);
        const std::size_t k = static_cast<std::size_t>((r - 1) * 7 + c - 1);
        EXPECT_NEAR(m1[k] - m0[k], at ? dg : 0.0, 1e-15) << r << "," << c;
      }
    // The same values again change nothing.
    RLC_BRANCH(b, 1, t.r, t.l, t.c, t.R, t.L, t.C);
    EXPECT_EQ(Matrix(1), m1);

    std::vector<std::string> want;
    if (*t.notice) {
      want = {dashes, " Branch  2  in SS  1"};
      if (std::string(t.notice) == "Resistive portion") want.push_back(" Resistive portion");
      want.insert(want.end(), {" has been converted to an ideal branch because",
                               " R value is less than the user defined limit!", dashes});
      const std::vector<std::string> twice = want;
      want.insert(want.end(), twice.begin(), twice.end());
    }
    std::vector<std::string> lines = ConsoleLines();
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    EXPECT_EQ(lines, want);
  }
}

// A capacitance of zero (its companion resistance infinite) leaves an
// open branch whose history stays zero: the node keeps the source's
// voltage and nothing becomes NaN.
TEST_F(RlcBranchTest, ZeroCapacitanceIsAnOpenBranch) {
  NET_SETUP({.nodes = 1, .branches = 2});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 10.0, .E = 100.0, .source = true});
  const int32_t b = NET_BRANCH(1, {.from = 1, .to = 0, .R = 5.0});
  RLC_BRANCH(b, 1, 1, 1, 1, 10.0, 0.1, 0.0);
  EXPECT_EQ(G2C(b, 1), 0.0);
  for (auto* a : {&GEQ, &RLG, &RCG, &RCL, &RSC, &RSL}) EXPECT_EQ((*a)(b, 1), 0.0) << a->name();
  for (int k = 0; k < 20; ++k) {
    NET_STEP();
    EXPECT_DOUBLE_EQ(VNODE(1, 1), 100.0) << k;
    EXPECT_EQ(CBR(b, 1), 0.0) << k;
  }
}

// ---- fixed loads on a stiff 13.8 kV, 60 Hz source ----

constexpr double VLL = 13.8, F60 = 60.0;

// Source nodes 1 to 3 behind 1 mohm, line branches 1-4, 2-5, 3-6 of 1 mohm,
// and three empty load branches at nodes 4 to 6, to ground (star) or
// between them (delta).
struct LoadBench {
  Source3 src;
  std::array<int32_t, 3> line{}, load{};
  bool delta = false;
};

LoadBench MakeLoadBench(bool delta) {
  LoadBench lb;
  lb.delta = delta;
  NET_SETUP({.nodes = 6, .branches = 9});
  lb.src = SOURCE3(1, 1, VLL, F60, 1.0E-3);
  for (int32_t k = 0; k < 3; ++k) {
    lb.line[static_cast<std::size_t>(k)] = NET_BRANCH(1, {.from = 1 + k, .to = 4 + k, .R = 1.0E-3});
    lb.load[static_cast<std::size_t>(k)] =
        NET_BRANCH(1, {.from = 4 + k, .to = delta ? 4 + (k + 1) % 3 : 0});
  }
  return lb;
}

// The reactive load branches start in the steady state of the bench, so
// that no offset current or ringing disturbs the reading: each branch's
// current and its inductor or capacitor voltage of the instant before the
// first step, from the phasors of the circuit (a delta load as the star of
// a third of its impedance).
void SteadyStart(const LoadBench& lb) {
  using C = std::complex<double>;
  const double w = lb.src.w;
  const C a = std::polar(1.0, -2.0 * PI / 3.0);
  for (std::size_t k = 0; k < 3; ++k) {
    const int32_t b = lb.load[k];
    const bool l = LTEST(INDUCTOR(b, 1)), c = LTEST(CAPACITR(b, 1));
    if ((!l && !c) || GEQ(b, 1) == 0.0) continue;  // resistive, or open
    const C z = l ? C(0.0, w * BRANCH_L(b, 1)) : C(0.0, -1.0 / (w * BRANCH_C(b, 1)));
    const C zy = lb.delta ? z / 3.0 : z;
    // Phase voltage at the load node (sin reference), and the branch's.
    const C vk = std::pow(a, static_cast<double>(k)) * lb.src.peak * zy / (zy + 2.0E-3);
    const C vb = lb.delta ? vk * (1.0 - a) : vk;
    const C ib = vb / z;
    const C at = std::polar(1.0, -w * DELT);
    CBR(b, 1) = (ib * at).imag();
    (l ? V12L : V20L)(b, 1) = (vb * at).imag();
  }
}

struct Metered {
  double p = 0.0, q = 0.0;
};

// Without switching to locate there is no re-solution at the start of the
// first step, which would replace the steady start, and no chatter to
// remove.
Metered RunLoad(const LoadBench& lb, const std::function<void()>& setup, double seconds) {
  MODEL_INIT(setup);
  DeviceTest::Interpolate(false);
  DETECT_CHATTER(1) = LFALSE;
  REMOVE_CHATTER(1) = LFALSE;
  SteadyStart(lb);
  Metered m;
  const int steps = static_cast<int>(std::lround(seconds / DELT));
  for (int k = 0; k <= steps; ++k) {
    MODEL_STEP([&] { SOURCE3_STEP(lb.src); },
               [&] {
                 int32_t done = 0;
                 PQ_METER(1, lb.line[0], lb.line[1], lb.line[2], 0, 0, 0, done, 0.02, m.p, m.q);
                 EXPECT_EQ(done, 1);
               });
  }
  return m;
}

TEST_F(RlcBranchTest, FixedLoadsDrawTheirRatedPowerInStarAndInDelta) {
  struct Load {
    const char* what;
    int kind;  // 0 resistive, 1 inductive, 2 capacitive
    double p, q;
  };
  const Load loads[] = {{"resistive 10 MW", 0, 10.0, 0.0},
                        {"inductive 5 MVAr", 1, 0.0, 5.0},
                        {"capacitive 5 MVAr", 2, 0.0, -5.0}};
  for (const Load& ld : loads)
    for (bool delta : {false, true}) {
      SCOPED_TRACE(std::string(ld.what) + (delta ? " delta" : " star"));
      ENGINE_RESET();
      const LoadBench lb = MakeLoadBench(delta);
      const int32_t d = delta ? 1 : 0;
      const auto& b = lb.load;
      const Metered m = RunLoad(
          lb,
          [&] {
            if (ld.kind == 0) RES_LOAD3(1, b[0], b[1], b[2], d, ld.p, VLL);
            if (ld.kind == 1) IND_LOAD3(1, b[0], b[1], b[2], d, ld.q, VLL, F60);
            if (ld.kind == 2) CAP_LOAD3(1, b[0], b[1], b[2], d, ld.q, VLL, F60);
          },
          0.05);
      const double rated = std::max(std::fabs(ld.p), std::fabs(ld.q));
      EXPECT_NEAR(m.p, ld.p, 0.002 * rated);
      EXPECT_NEAR(m.q, ld.q, 0.002 * rated);
    }
}

TEST_F(RlcBranchTest, UnusableLoadDataLeaveTheBranchesOpen) {
  struct Disabled {
    const char* text;
    std::function<void(const std::array<int32_t, 3>&)> call;
  };
  const Disabled cases[] = {
      {"Resistive load disabled due to unrealistic data",
       [](const auto& b) { RES_LOAD3(1, b[0], b[1], b[2], 0, 0.0, VLL); }},
      {"Reactive load disabled due to unrealistic load or frequency",
       [](const auto& b) { IND_LOAD3(1, b[0], b[1], b[2], 0, 5.0, VLL, 0.0); }},
      {"Capacitive load disabled due to unrealistic voltage or frequency",
       [](const auto& b) { CAP_LOAD3(1, b[0], b[1], b[2], 1, 5.0, 0.0, F60); }},
      // A capacitive load of no power: zero capacitance, open branches.
      {nullptr, [](const auto& b) { CAP_LOAD3(1, b[0], b[1], b[2], 0, 0.0, VLL, F60); }},
  };
  for (const Disabled& t : cases) {
    SCOPED_TRACE(t.text ? t.text : "no power");
    ENGINE_RESET();
    LoadBench lb = MakeLoadBench(false);
    // The case data gave the load branches 10 ohm, which the call removes.
    for (int32_t b : lb.load) {
      GEQ(b, 1) = 0.1;
      GET_GM(1)(IEF(b, 1), IEF(b, 1)) += 0.1;
    }
    SETCOMPID(2, 77);
    ClearConsole();
    const Metered m = RunLoad(lb, [&] { t.call(lb.load); }, 0.01);
    for (int32_t b : lb.load) EXPECT_EQ(GEQ(b, 1), 0.0);
    EXPECT_NEAR(m.p, 0.0, 1e-9);
    EXPECT_NEAR(m.q, 0.0, 1e-9);
    const std::string want = t.text ? " " + std::string(t.text) + "[ 2 : 77 ]\n" : "";
    EXPECT_EQ(Console(), want);
  }
}

}  // namespace
}  // namespace kavro::test
