// The all-in-one and node forms of the three-phase source against the pair
// ESYS65_B / ESYS65_RUN and against each other through whole steps of the
// network solution, their set-up checks, the short-circuit current of the
// type-4 fit against the trapezoidal closed form, and the building blocks
// against the source's own steps.
#include <complex>
#include <numeric>

#include "device_test.h"
#include "phasor_fit.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
constexpr double W60 = 2.0 * PI * 60.0;
constexpr double DEG = PI / 180.0;

// The data of the source as the all-in-one forms take them.
struct Src {
  std::array<double, 5> z{10.0, 80.0, 5.0, 0.0, 0.0};
  double fz = 60.0, f = 60.0, mag = 230.0, tmag = 0.01;
  std::array<double, 3> factor{1.0, 1.0, 1.0};
  double phase = 0.3, kvb = 230.0, mva = 100.0, vset = 1.0, kvm = 230.0, tv = 0.02,
         tiv = 0.05, pset = 0.5, tpq = 0.02, tip = 0.05;
  int32_t zero = 0;
};
struct Outs {
  double p = 0.0, q = 0.0, mag = 0.0, phase = 0.0;
  std::array<double, 3> i{};
};

Outs B2(const Src& s, const std::array<int32_t, 3>& br, const std::array<int32_t, 3>& pair,
        const std::array<int32_t, 3>& meas, int32_t mode) {
  Outs o;
  ESYS65_B2(1, br[0], br[1], br[2], pair[0], pair[1], pair[2], 1, meas[0], meas[1], meas[2],
            s.z[0], s.z[1], s.z[2], s.z[3], s.z[4], s.fz, s.f, mode, s.mag, s.tmag, s.factor[0],
            s.factor[1], s.factor[2], s.phase, s.kvb, s.mva, s.vset, s.kvm, s.tv, s.tiv, s.pset,
            s.tpq, s.tip, s.zero, o.p, o.q, o.mag, o.phase);
  return o;
}

Outs Node(const Src& s, const std::array<int32_t, 3>& node, int32_t nn,
          const std::array<int32_t, 3>& meas, int32_t mode) {
  Outs o;
  ESYS65(1, node[0], node[1], node[2], nn, 1, meas[0], meas[1], meas[2], s.z[0], s.z[1], s.z[2],
         s.z[3], s.z[4], s.fz, s.f, mode, s.mag, s.tmag, s.factor[0], s.factor[1], s.factor[2],
         s.phase, s.kvb, s.mva, s.vset, s.kvm, s.tv, s.tiv, s.pset, s.tpq, s.tip, s.zero, o.p,
         o.q, o.mag, o.phase, o.i[0], o.i[1], o.i[2]);
  return o;
}

// An unbalanced R-L load at nodes 1 to 3, star-connected to node `star`
// (0: ground).
void Load(int32_t star) {
  const double r[3] = {100.0, 120.0, 90.0};
  for (int32_t p = 0; p < 3; ++p) NET_BRANCH(1, {.from = 1 + p, .to = star, .R = r[p], .L = 0.1});
}

// Source branches from `from` (0 or a neutral) to nodes 1 to 3 at 1 S, to
// be replaced by the set-up, and with the zero sequence the pair branches.
struct Branches {
  std::array<int32_t, 3> phase{}, pair{};
};
Branches SourceBranches(int32_t from, bool pairs, int32_t phases = 3) {
  Branches b;
  for (int32_t p = 0; p < phases; ++p)
    b.phase[static_cast<std::size_t>(p)] = NET_BRANCH(1, {.from = from, .to = 1 + p, .R = 1.0});
  if (pairs)
    for (int32_t p = 0; p < 3; ++p)
      b.pair[static_cast<std::size_t>(p)] =
          NET_BRANCH(1, {.from = 1 + p, .to = 1 + (p + 1) % 3, .R = 1.0});
  return b;
}
// On the first step: the stored matrix follows the conductances the set-up
// wrote, as the case's branch data would have them.
void StampBranches(const Branches& b) {
  if (!LTEST(FIRSTSTEP)) return;
  for (int32_t x : b.phase)
    if (x > 0) STAMP_CHANGE(1, x, 1.0);
  for (int32_t x : b.pair)
    if (x > 0) STAMP_CHANGE(1, x, 1.0);
}

class Esys65FormsTest : public DeviceTest {};

int32_t ModeAt(const std::vector<int32_t>& modes) {
  const std::size_t k = std::min<std::size_t>(modes.size() - 1, static_cast<std::size_t>(TIME / 0.03));
  return modes[k];
}

// ESYS65_B2 writes the histories of ESYS65_B + ESYS65_RUN to the bit, in
// both data forms, with and without the zero sequence, in each mode and
// across mode changes.
TEST_F(Esys65FormsTest, AllInOneBranchFormIsTheSetUpAndStepPair) {
  struct Form {
    const char* what;
    Src s;
    Esys65Data d;
  };
  Form polar{"magnitude and angle", {}, {}};
  polar.d.ztype = 4;
  polar.d.z1 = 10.0;
  polar.d.a1 = 80.0;
  polar.d.qh = 5.0;
  Form elements{"element values", {}, {}};
  elements.s.z = {-50.0, 1.0, 0.05, 0.0, 0.0};
  elements.d.ztype = 4;
  elements.d.zform = 2;
  elements.d.rs = 1.0;
  elements.d.rp = 50.0;
  elements.d.l = 0.05;
  Form zero = polar;
  zero.what = "magnitude and angle, zero sequence";
  zero.s.zero = 1;
  zero.s.z[3] = 30.0;
  zero.s.z[4] = 75.0;
  zero.d.zero = 1;
  zero.d.z0 = 30.0;
  zero.d.a0 = 75.0;
  Form zero_el = elements;
  zero_el.what = "element values, zero sequence";
  zero_el.s.zero = 1;
  zero_el.s.z[3] = 40.0;
  zero_el.s.z[4] = 0.2;
  zero_el.d.zero = 1;
  zero_el.d.r0 = 40.0;
  zero_el.d.l0 = 0.2;
  const std::vector<std::vector<int32_t>> schedules = {{0}, {1}, {2}, {3}, {0, 2, 1, 3, 0}};
  for (const Form& form : {polar, elements, zero, zero_el}) {
    for (const std::vector<int32_t>& modes : schedules) {
      SCOPED_TRACE(std::string(form.what) + ", modes from " + std::to_string(modes[0]) +
                   (modes.size() > 1 ? " on" : ""));
      const bool pairs = form.s.zero == 1;
      std::vector<std::vector<double>> pair_run, b2_run;
      auto record = [](std::vector<std::vector<double>>& run, const std::array<int32_t, 3>& br,
                       const Outs& o) {
        run.push_back({CCBR(br[0], 1), CCBR(br[1], 1), CCBR(br[2], 1), VNODE(1, 1), o.p, o.q,
                       o.mag, o.phase});
      };
      ENGINE_RESET();
      NET_SETUP({.nodes = 3, .branches = 12, .storage = 100});
      // The same branches in the same order, the stored matrix corrected at
      // the same point.
      const Branches pb = SourceBranches(0, pairs);
      Esys65Data d = form.d;
      d.phase = pb.phase;
      d.pair = pb.pair;
      MODEL_INIT([&] { ESYS65_SETUP(d); });
      Load(0);
      Esys65Run r;
      r.meas = {1, 2, 3};
      r.tmag = form.s.tmag;
      r.phase = form.s.phase;
      r.vset = form.s.vset;
      r.pset = form.s.pset;
      while (TIME < 0.16) {
        r.mode = ModeAt(modes);
        Esys65Out o;
        MODEL_STEP([&] {
          o = ESYS65_STEP(d, r);
          StampBranches(pb);
        });
        record(pair_run, d.phase, {o.p, o.q, o.mag, o.phase, {}});
      }
      const std::vector<double> pair_harm = {HARMVAL1(1), HARMVAL2(1), HARMVAL3(1), HARMVAL4(1),
                                             HARMVAL5(1), static_cast<double>(HARMTYPE(1))};
      std::vector<double> pair_geq;
      for (int32_t b = 1; b <= NBRANCH(1); ++b) pair_geq.push_back(GEQ(b, 1));

      ENGINE_RESET();
      NET_SETUP({.nodes = 3, .branches = 12, .storage = 100});
      MODEL_INIT({});
      const Branches b = SourceBranches(0, pairs);
      Load(0);
      while (TIME < 0.16) {
        const int32_t mode = ModeAt(modes);
        Outs o;
        MODEL_STEP([&] {
          o = B2(form.s, b.phase, b.pair, {1, 2, 3}, mode);
          StampBranches(b);
        });
        record(b2_run, b.phase, o);
      }
      ASSERT_EQ(b2_run.size(), pair_run.size());
      for (std::size_t k = 0; k < b2_run.size(); ++k) ASSERT_EQ(b2_run[k], pair_run[k]) << k;
      EXPECT_EQ(std::vector<double>({HARMVAL1(1), HARMVAL2(1), HARMVAL3(1), HARMVAL4(1),
                                     HARMVAL5(1), static_cast<double>(HARMTYPE(1))}),
                pair_harm);
      std::vector<double> geq;
      for (int32_t x = 1; x <= NBRANCH(1); ++x) geq.push_back(GEQ(x, 1));
      EXPECT_EQ(geq, pair_geq);
      EXPECT_EQ(HARMTYPE(1), pairs ? 3 : 4);
    }
  }
}

// The node form and the branch form of the same source drive the same node
// voltages: three phases to ground, with the zero sequence, behind a
// neutral that is grounded through R-L, and single-phase (whose node form
// turns the polarity round inside and its outputs back).
TEST_F(Esys65FormsTest, NodeFormDrivesTheBranchFormsVoltages) {
  struct Case {
    const char* what;
    bool zero, neutral, single;
  };
  const Case cases[] = {{"to ground", false, false, false},
                        {"zero sequence", true, false, false},
                        {"neutral", false, true, false},
                        {"neutral and zero sequence", true, true, false},
                        {"single phase", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Src s;
    if (c.zero) {
      s.zero = 1;
      s.z[3] = 30.0;
      s.z[4] = 75.0;
    }
    const int32_t star = c.neutral ? 4 : 0;
    auto network = [&] {
      NET_SETUP({.nodes = 4, .branches = 12, .storage = 100});
      MODEL_INIT({});
    };
    auto grounding = [&] {
      Load(0);
      if (c.neutral) NET_BRANCH(1, {.from = 4, .to = 0, .R = 5.0, .L = 0.01});
    };
    std::vector<std::vector<double>> branch_run, node_run;
    std::vector<Outs> branch_out, node_out;
    ENGINE_RESET();
    network();
    const Branches b = SourceBranches(star, c.zero, c.single ? 1 : 3);
    grounding();
    Src bs = s;
    if (c.single) bs.mag = -s.mag;
    while (TIME < 0.1) {
      Outs o;
      MODEL_STEP([&] {
        o = B2(bs, b.phase, b.pair, {1, 2, 3}, 0);
        StampBranches(b);
        // The node form's first-step current at its nodes, which marks them
        // as injection nodes.
        if (LTEST(FIRSTSTEP))
          for (int32_t k = 1; k <= (c.single ? 1 : 3 + (c.neutral ? 1 : 0)); ++k)
            GINJ(k, 1) += 1.0E-7;
      });
      branch_run.push_back({VNODE(1, 1), VNODE(2, 1), VNODE(3, 1), VNODE(4, 1)});
      // The currents into the phase nodes, through the phase branches and
      // the pair branches.
      for (std::size_t p = 0; p < 3; ++p) {
        o.i[p] = b.phase[p] > 0 ? CBR(b.phase[p], 1) : 0.0;
        if (b.pair[p] > 0) o.i[p] -= CBR(b.pair[p], 1);
        if (b.pair[(p + 2) % 3] > 0) o.i[p] += CBR(b.pair[(p + 2) % 3], 1);
      }
      branch_out.push_back(o);
    }
    ENGINE_RESET();
    network();
    grounding();
    while (TIME < 0.1) {
      Outs o;
      MODEL_STEP([&] {
        o = c.single ? Node(s, {0, 0, 0}, 1, {1, 2, 3}, 0) : Node(s, {1, 2, 3}, star, {1, 2, 3}, 0);
      });
      node_run.push_back({VNODE(1, 1), VNODE(2, 1), VNODE(3, 1), VNODE(4, 1)});
      node_out.push_back(o);
    }
    double worst = 0.0, peak = 0.0;
    for (std::size_t k = 0; k < node_run.size(); ++k)
      for (std::size_t j = 0; j < 4; ++j) {
        worst = std::max(worst, std::fabs(node_run[k][j] - branch_run[k][j]));
        peak = std::max(peak, std::fabs(branch_run[k][j]));
      }
    EXPECT_LT(worst, 1e-9 * peak);
    // The measurements, the node form's phase currents those its twin's
    // branches carry; single-phase, the outputs of the turned-round source
    // with their signs turned back.
    const double sign = c.single ? -1.0 : 1.0;
    for (std::size_t k = 1; k < node_out.size(); ++k) {
      const Outs& n = node_out[k];
      const Outs& br = branch_out[k];
      const double pmax = 3.0 * peak * peak / 100.0 / s.mva;
      ASSERT_NEAR(n.p, sign * br.p, 1e-9 * pmax) << k;
      ASSERT_NEAR(n.q, sign * br.q, 1e-9 * pmax) << k;
      ASSERT_EQ(n.mag, sign * br.mag) << k;
      ASSERT_EQ(n.phase, sign * br.phase) << k;
      // The current of the step's start (the history before its update).
      const Outs& was = branch_out[k - 1];
      for (std::size_t p = 0; p < (c.single ? 1u : 3u); ++p)
        ASSERT_NEAR(n.i[p], sign * was.i[p], 1e-9 * peak / 10.0) << k << " " << p;
    }
  }
}

// 10 ohm at 80 degrees fitted at 60 Hz with q = 5: the elements, the angle
// kept at the fifth harmonic, and the current of the source shorted at its
// terminals: the EMF over Z(jw') with the trapezoidal rule's frequency
// w' = (2 / DELT) tan(w DELT / 2).
TEST_F(Esys65FormsTest, TypeFourFitAndItsShortCircuitCurrent) {
  NET_SETUP({.nodes = 1, .branches = 4, .storage = 100});
  MODEL_INIT({});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
  std::array<int32_t, 3> br{};
  for (int32_t& b : br) b = NET_BRANCH(1, {.from = 0, .to = 0, .R = 1.0});
  Src s;
  s.tmag = 0.0;
  std::vector<double> t;
  std::array<std::vector<double>, 3> i;
  while (TIME < 0.5) {
    MODEL_STEP([&] { B2(s, br, {}, {}, 0); });
    if (TIME < 0.45) continue;
    t.push_back(TIME);
    for (std::size_t p = 0; p < 3; ++p) i[p].push_back(CBR(br[p], 1));
  }
  const double rs = HARMVAL1(1), rp = HARMVAL2(1), l = HARMVAL3(1);
  EXPECT_NEAR(rs, 1.44831, 5e-6);
  EXPECT_NEAR(rp, 336.836, 5e-4);
  EXPECT_NEAR(l * 1.0E3, 26.1452, 5e-5);
  auto z = [&](double w) {
    const Cplx zl(0.0, w * l);
    return rs + rp * zl / (rp + zl);
  };
  EXPECT_NEAR(std::abs(z(W60)), 10.0, 1e-9);
  EXPECT_NEAR(std::arg(z(W60)) / DEG, 80.0, 1e-9);
  EXPECT_NEAR(std::arg(z(5.0 * W60)) / DEG, 80.0, 1e-9);
  const double wd = 2.0 / DELT * std::tan(W60 * DELT / 2.0);
  const double ep = 230.0 * std::sqrt(2.0 / 3.0);
  for (std::size_t p = 0; p < 3; ++p) {
    const Cplx e = std::polar(ep, s.phase - static_cast<double>(p) * 2.0 * PI / 3.0);
    const Cplx want = e / z(wd);
    const Cplx got = Phasor(t, i[p], W60);
    EXPECT_LT(std::abs(got - want), 1e-9 * std::abs(want)) << p;
    // The frequency warping is no rounding matter: at w itself it is off.
    EXPECT_GT(std::abs(got - e / z(W60)), 1e-6 * std::abs(want)) << p;
  }
}

// Data the set-up refuses: the numbered messages with the source's nodes,
// and the console lines of the branch form; an angle of 0 has no fit in
// either form.
TEST_F(Esys65FormsTest, SetUpChecks) {
  const std::string nodes = " * ERROR IN ESYS65 CONNECTED TO NODES   1 ,  2 AND   3 IN SUBSYSTEM   1 *";
  const std::vector<std::string> angle = {" Invalid +ve Sequence Impedance Entered!",
                                          " 0 < Phase Angle < 89.9 deg!", " Aborting....."};
  const std::vector<std::string> zero_el = {
      " Invalid Zero Sequence Impedance Entered!", " 0<Phase Angle< 90 deg and ",
      " Mag. must be > 0.01% of base impedance!", " Aborting....."};
  struct Case {
    const char* what;
    bool node;  // the node form, else the branch form
    std::array<double, 5> z;
    int32_t zero;
    std::vector<std::string> lines;  // in this order
    const char* routine;
  };
  const Case cases[] = {
      {"Z1 below 1e-5 of the base", false, {5.0E-5, 80.0, 5.0, 0.0, 0.0}, 0,
       {" IMPEDANCE Z1 IS < .001% OF BASE IMPEDANCE !", nodes}, "OUTMSG"},
      {"Z0 below 1e-5 of the base", true, {10.0, 80.0, 5.0, 1.0E-4, 75.0}, 1,
       {" IMPEDANCE Z0 IS < .001% OF BASE IMPEDANCE !", nodes}, "OUTMSG"},
      {"q below 2", false, {10.0, 80.0, 1.5, 0.0, 0.0}, 0,
       {" THE HARMONIC NUMBER RN MUST BE A REAL NUMBER > 2.0 ! ", nodes}, "OUTMSG"},
      {"angle 0, branch form", false, {10.0, 0.0, 5.0, 0.0, 0.0}, 0, angle, "ESYS65_B"},
      {"angle 0, node form", true, {10.0, 0.0, 5.0, 0.0, 0.0}, 0, angle, "ESYS65"},
      {"angle beyond 89.99", false, {10.0, 89.995, 5.0, 0.0, 0.0}, 0, angle, "ESYS65_B"},
      {"zero-sequence elements, branch form", false, {-50.0, 1.0, 0.05, 1.0E-3, 0.2}, 1, zero_el,
       "ESYS65_B"},
      {"zero-sequence elements, node form", true, {-50.0, 1.0, 0.05, 40.0, 1.0E-7}, 1,
       {" IMPEDANCE Z0 IS < .001% OF BASE IMPEDANCE !", nodes}, "OUTMSG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    NET_SETUP({.nodes = 3, .branches = 8, .storage = 100});
    MODEL_INIT({});
    const Branches b = SourceBranches(0, false);
    Load(0);
    Src s;
    s.z = c.z;
    s.zero = c.zero;
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] {
                MODEL_STEP([&] {
                  if (c.node)
                    Node(s, {1, 2, 3}, 0, {}, 0);
                  else
                    B2(s, b.phase, {}, {}, 0);
                });
              }),
              0);
    const std::vector<std::string> lines = ConsoleLines();
    auto at = lines.begin();
    for (const std::string& l : c.lines) {
      at = std::find(at, lines.end(), l);
      EXPECT_NE(at, lines.end()) << l;
    }
    EXPECT_TRUE(HasLine(lines, AbortLine(c.routine)));
  }
  // At the limits: q = 2 and an angle of 89.99 degrees pass, and a
  // zero-sequence angle of 0 or 90 degrees gives finite constants.
  for (const std::array<double, 5>& z : {std::array<double, 5>{10.0, 89.99, 2.0, 30.0, 0.0},
                                         std::array<double, 5>{10.0, 45.0, 3.0, 30.0, 90.0}}) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 3, .branches = 8, .storage = 100});
    MODEL_INIT({});
    Load(0);
    Src s;
    s.z = z;
    s.zero = 1;
    for (int k = 0; k < 50; ++k) MODEL_STEP([&] { Node(s, {1, 2, 3}, 0, {1, 2, 3}, 0); });
    EXPECT_EQ(STOR(esys65slot::ZS), 1.0);
    for (int32_t k = esys65slot::G; k <= esys65slot::INVMVA; ++k)
      EXPECT_TRUE(std::isfinite(STOR(k))) << k;
    for (int32_t j = 1; j <= 3; ++j) EXPECT_TRUE(std::isfinite(VNODE(j, 1)));
    EXPECT_GT(std::fabs(VNODE(1, 1)), 1.0);
  }
}

// The node form's entries in the stored matrix on its first step, and its
// first-step current, added to what other models injected before it.
TEST_F(Esys65FormsTest, NodeFormStampsAndFirstInjection) {
  struct Case {
    const char* what;
    std::array<int32_t, 3> node;
    int32_t nn, zero;
  };
  for (const Case& c : {Case{"to ground", {1, 2, 3}, 0, 0}, Case{"neutral", {1, 2, 3}, 4, 0},
                        Case{"zero sequence", {1, 2, 3}, 0, 1},
                        Case{"neutral and zero sequence", {1, 2, 3}, 4, 1},
                        Case{"single phase", {0, 0, 0}, 4, 0}}) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    NET_SETUP({.nodes = 4, .branches = 8, .storage = 100});
    MODEL_INIT({});
    NET_BRANCH(1, {.from = 4, .to = 0, .R = 5.0});
    Load(0);
    const std::vector<double> before = Matrix(1);
    Src s;
    s.zero = c.zero;
    s.z[3] = 30.0;
    s.z[4] = 75.0;
    std::vector<double> stamped;
    std::vector<double> ginj;
    MODEL_STEP([&] {
      for (int32_t j = 1; j <= 4; ++j) GINJ(j, 1) += 0.25 * j;  // another model's currents
      Node(s, c.node, c.nn, {}, 0);
      stamped = Matrix(1);
      for (int32_t j = 1; j <= 4; ++j) ginj.push_back(GINJ(j, 1));
    });
    const double g = STOR(esys65slot::G), gm = STOR(esys65slot::GM);
    if (c.zero) {
      EXPECT_NE(gm, 0.0);
    }
    std::vector<double> want = before;
    auto add = [&](int32_t r, int32_t q, double x) {
      want[static_cast<std::size_t>((r - 1) * 4 + q - 1)] += x;
    };
    const bool single = c.node[0] == 0;
    const std::vector<int32_t> phases = single ? std::vector<int32_t>{4} : std::vector<int32_t>{1, 2, 3};
    const int32_t nn = single ? 0 : c.nn;
    for (int32_t k : phases) {
      const double x = g + (c.zero ? 3.0 * gm : 0.0);
      if (nn == 0) {
        add(k, k, x);
      } else {
        add(k, nn, x);
        add(nn, k, x);
      }
    }
    if (c.zero)
      for (auto [p, q] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}}) {
        add(p, q, -gm);
        add(q, p, -gm);
      }
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(stamped[k], want[k], 1e-12) << k;
    // Nothing else is injected on the first step, the EMFs being zero.
    for (int32_t j = 1; j <= 4; ++j) {
      const bool own = std::find(phases.begin(), phases.end(), j) != phases.end() || j == nn;
      EXPECT_EQ(ginj[static_cast<std::size_t>(j - 1)], 0.25 * j + (own ? 1.0E-7 : 0.0)) << j;
    }
  }
}

// The building blocks: the source-current recurrence and the lag give the
// source's own values, the integrator the trapezoidal integral of its
// input within its limits, each on its own slots.
TEST_F(Esys65FormsTest, BuildingBlocks) {
  NET_SETUP({.nodes = 3, .branches = 12, .storage = 100});
  Esys65Data d;
  d.ztype = 4;
  d.z1 = 10.0;
  d.qh = 5.0;
  MODEL_INIT([&] { d = ESYS65_SOURCE(d, 1); });
  Load(0);
  Esys65Run r;
  r.meas = {1, 2, 3};
  r.tmag = 0.01;
  const double tv = r.tv;
  double step = 0.0;
  std::vector<double> lag1, lag2;
  while (TIME < 0.05) {
    const double cbr_a = CBR(d.phase[0], 1);
    const double vs[3] = {VNODE(1, 1), VNODE(2, 1), VNODE(3, 1)};
    MODEL_STEP([&] {
      ESYS65_STEP(d, r);
      ASSERT_EQ(NEXC, esys65slot::COUNT);
      double u = 0.0;
      const double i = ESYS_HISTCUR(RTCF(1 + esys65rtc::A), RTCF(1 + esys65rtc::B),
                                    RTCF(1 + esys65rtc::RS), RTCF(1 + esys65rtc::G), vs[0],
                                    STOR(esys65slot::HIST + 1), u);
      ASSERT_EQ(i, CCBR(d.phase[0], 1)) << TIME;
      ASSERT_NEAR(u, cbr_a, 1e-12 * std::fabs(cbr_a) + 1e-15) << TIME;
      const double spread =
          (std::max({vs[0], vs[1], vs[2]}) - std::min({vs[0], vs[1], vs[2]})) * 0.740480489693061;
      ASSERT_EQ(ESYS_LAG(1.0, tv, spread), STOR(esys65slot::VLAG + 1)) << TIME;
      lag2.push_back(ESYS_LAG(2.0, tv, spread));
      lag1.push_back(ESYS_LAG(1.0, tv, 2.0 * spread));
      // A unit step after the first step: 1 - exp(-t / T) at the steps.
      step = ESYS_LAG(1.0, 0.004, LTEST(FIRSTSTEP) ? 0.0 : 1.0);
      ASSERT_NEAR(step, 1.0 - std::exp(-TIME / 0.004), 1e-12) << TIME;
      ASSERT_EQ(NEXC, esys65slot::COUNT + 3 + 2 + 2 + 2 + 2);
    });
  }
  EXPECT_EQ(lag2, lag1);

  // The integrator: init + n x DELT / T after n steps, held at its limits.
  ENGINE_RESET();
  NET_SETUP({.nodes = 1, .branches = 2, .storage = 20});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
  std::vector<std::array<double, 3>> y;
  for (int n = 1; n <= 300; ++n) {
    MODEL_STEP([&] {
      y.push_back({ESYS_INTEG(0.5, -1.0, 2.0, 0.002, 0.3), ESYS_INTEG(0.5, -1.0, 2.0, 0.002, -0.3),
                   ESYS_INTEG(0.0, -1.0, 1.0, 0.0, 5.0)});
      ASSERT_EQ(NEXC, 9);
    });
    const double ramp = 0.3 * n * DELT / 0.002;
    ASSERT_NEAR(y.back()[0], std::min(0.5 + ramp, 2.0), 1e-12) << n;
    ASSERT_NEAR(y.back()[1], std::max(0.5 - ramp, -1.0), 1e-12) << n;
    // No integration over a zero time.
    ASSERT_EQ(y.back()[2], 0.0) << n;
  }
  EXPECT_EQ(y.back()[0], 2.0);
  EXPECT_EQ(y.back()[1], -1.0);
}

// Every mode takes its 65 STOR slots (59 outside 0 to 3) on every path of
// both forms, first step and zero sequence included, step after step.
TEST_F(Esys65FormsTest, StorageOnEveryPath) {
  for (int32_t mode : {0, 1, 2, 3, 9}) {
    for (bool node : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (node ? " node" : " branch"));
      ENGINE_RESET();
      NET_SETUP({.nodes = 3, .branches = 12, .storage = 200});
      MODEL_INIT({});
      const Branches b = SourceBranches(0, true);
      Load(0);
      Src s;
      s.zero = 1;
      s.z[3] = 30.0;
      s.z[4] = 75.0;
      const int32_t want = mode == 9 ? esys65slot::COUNT_BAD : esys65slot::COUNT;
      for (int k = 0; k < 20; ++k)
        MODEL_STEP([&] {
          if (node)
            Node(s, {1, 2, 3}, 0, {1, 2, 3}, mode);
          else
            B2(s, b.phase, b.pair, {1, 2, 3}, mode);
          ASSERT_EQ(NEXC, want);
          node ? Node(s, {1, 2, 3}, 0, {1, 2, 3}, mode) : B2(s, b.phase, b.pair, {1, 2, 3}, mode);
          ASSERT_EQ(NEXC, 2 * want);
          ASSERT_EQ(NRTCF, 1);
          ASSERT_EQ(NSTORF, 1);
        });
    }
  }
}

}  // namespace
}  // namespace kavro::test
