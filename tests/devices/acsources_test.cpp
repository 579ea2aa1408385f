// The AC sources that the network solution evaluates inside the step, and
// the set-up calculators of source data: every evaluation against the sine
// at its instant, the drift over a million steps, the EMF behind each
// impedance type delivering its power into a bus, and the sequence
// impedances as the impedances they stand for.
#include <complex>
#include <functional>
#include <span>

#include "device_test.h"
#include "phasor_fit.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
constexpr double W = 2.0 * PI * 60.0;
constexpr double DEG = PI / 180.0;

class AcSourceTest : public DeviceTest {};

// A source of 10 kV peak at 60 Hz behind 0.5 ohm feeding a half-wave
// rectifier (a diode into 5 ohm and 20 mH), the diode switching inside the
// step twice a cycle: every evaluation of the source, by its own step and
// by the solution's passes, is the sine at its instant TPREV + DELT, the
// amplitude ramped by TIME.
struct Evaluations {
  int passes = 0, inside = 0;  // passes that evaluated, of them inside the step
  double worst = 0.0;          // |EBR - A sin(w t + phi)|
};
Evaluations EVALS;
double EVAL_A = 0.0, EVAL_PHI = 0.0, EVAL_TR = 0.0;
double Ramp(double a) { return TIME < EVAL_TR ? a * TIME / EVAL_TR : a; }
void CheckEvaluation(const SOLCTX& ctx, double fstart, double, bool) {
  if (ctx.ATINSTANT) return;  // a re-solution at an instant evaluates nothing
  const double t = (NSTEP - 1 + fstart) * DELT + DELT;
  ++EVALS.passes;
  if (fstart > 0.0) ++EVALS.inside;
  EXPECT_NEAR(STORF(1 + 6), t, 1e-15);
  EVALS.worst = std::max(EVALS.worst, std::fabs(EBR(1, 1) - Ramp(EVAL_A) * std::sin(W * t + EVAL_PHI)));
}

TEST_F(AcSourceTest, EveryEvaluationIsTheSineAtItsInstant) {
  for (bool extrapolate : {true, false}) {
    SCOPED_TRACE(extrapolate);
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 4, .storage = 60});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 0.5, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 5.0, .L = 0.02});
    Interpolate(true);
    EXTRAPOLATE(1) = LVAL(extrapolate);
    MODEL_INIT({});
    EVAL_A = 10.0;
    EVAL_PHI = 0.3;
    EVAL_TR = 0.01;
    EVALS = {};
    double worst_step = 0.0;
    int32_t t = 0;
    while (TIME < 0.1) {
      NETSOLVE_STATE.PASSHOOK = extrapolate && NSTEP > 0 ? CheckEvaluation : nullptr;
      MODEL_STEP([&] {
        PVSRC1(1, 1, EVAL_TR, LTRUE, EVAL_A, W, EVAL_PHI);
        worst_step = std::max(worst_step, std::fabs(EBR(1, 1) - Ramp(EVAL_A) * std::sin(W * TIME + EVAL_PHI)));
        PESWITCH(1, 2, 1.0E-6, 1.0E8, 0, 0.0, t, 0, 1.0E6, 1.0E6, 0.0, 0.0);
      });
    }
    NETSOLVE_STATE.PASSHOOK = nullptr;
    EXPECT_LT(worst_step, 1e-12 * EVAL_A);
    EXPECT_EQ(STORI(1), 101);
    EXPECT_EQ(THISBR(1, 1), 1);
    if (extrapolate) {
      EXPECT_LT(EVALS.worst, 1e-12 * EVAL_A);
      // Ten cycles of a rectifier: on and off inside the step each cycle.
      EXPECT_GE(EVALS.inside, 12);
      EXPECT_GT(EVALS.passes, 2000);
    } else {
      // Evaluated by its own step alone.
      EXPECT_NEAR(STORF(1 + 6), TIME, 1e-15);
    }
  }
}

// A million steps with evaluations inside some of them: the angle kept in
// the record stays on the sine within 1e-9 of the amplitude. A direct
// source has a record the solution does not evaluate.
TEST_F(AcSourceTest, NoDriftOverAMillionSteps) {
  NET_SETUP({.nodes = 1, .branches = 2, .storage = 40});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
  const double a = 100.0, phi = -0.7;
  double worst = 0.0;
  for (int32_t n = 0; n < 1000000; ++n) {
    // The time loop's part of a step, without the solution.
    NSTEP = n;
    TIME = n * DELT;
    TPREV = TIME - DELT;
    DYNAMICS_RESET();
    PVSRC1(1, 1, 0.0, LTRUE, a, W, phi);
    PVSRC1(1, 2, 0.0, LFALSE, a, W, phi);
    if (n % 1000 == 0 || n == 999999)
      worst = std::max(worst, std::fabs(EBR(1, 1) - a * std::sin(W * TIME + phi)));
    if (n % 7 == 3) {
      // Re-solutions from instants inside the step, twice from one.
      for (double f : {0.37, 0.37, 0.81}) {
        TPREV = TIME - DELT + f * DELT;
        LASTTHISBR = 1;
        ACSRC_VALUE();
        const double e = EBR(1, 1);
        ACSRC_VALUE();
        EXPECT_EQ(EBR(1, 1), e);
      }
    }
    FIRSTSTEP = RUNSTEP1 = LFALSE;
  }
  EXPECT_LT(worst, 1e-9 * a);
  EXPECT_EQ(STORI(7), 0);  // the direct source's record type
  EXPECT_EQ(EBR(2, 1), a);
  EXPECT_EQ(NSTORI, 13);
  EXPECT_EQ(NSTORL, 3);
  EXPECT_EQ(NSTORF, 17);
}

// The three-phase form: three records, 120 degrees apart.
TEST_F(AcSourceTest, ThreePhases) {
  NET_SETUP({.nodes = 3, .branches = 6, .storage = 60});
  for (int32_t p = 1; p <= 3; ++p) {
    NET_BRANCH(1, {.from = 0, .to = p, .R = 1.0, .source = true});
    NET_BRANCH(1, {.from = p, .to = 0, .R = 1.0});
  }
  MODEL_INIT({});
  for (int k = 0; k < 100; ++k) {
    MODEL_STEP([] { PVSRC3(1, 1, 3, 5, 0.0, LTRUE, 2.0, W, 0.1); });
    for (int32_t p = 0; p < 3; ++p)
      ASSERT_NEAR(EBR(1 + 2 * p, 1), 2.0 * std::sin(W * TIME + 0.1 - p * 2.0 * PI / 3.0), 1e-13);
  }
  EXPECT_EQ(std::vector<int32_t>({THISBR(1, 1), THISBR(3, 1), THISBR(5, 1)}),
            std::vector<int32_t>({1, 7, 13}));
  EXPECT_EQ(NSTORF, 25);
}

// The EMF that ACSRC_Z gives for (V, P, Q) behind each impedance type,
// built as branches, delivers P and Q into a bus held at V: phasors of the
// bus voltage and the source's current over the last cycles after the
// start-up.
TEST_F(AcSourceTest, EmfBehindItsImpedanceDeliversThePower) {
  const double v = 10.0, ph = 20.0, p = 5.0, q = 2.0;
  struct Case {
    const char* what;
    int32_t type;
    double r, l, x;
  };
  const Case cases[] = {
      {"R", 1, 2.0, 0.0, 0.0},
      {"R in series with X parallel L", 2, 0.5, 0.01, 8.0},
      {"R + L", 3, 1.0, 0.01, 0.0},
      {"R + L + C", 3, 1.0, 0.01, 2000.0},
      {"L", 4, 0.0, 0.005, 0.0},
      {"C", 5, 0.0, 0.0, 200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 6, .storage = 60});
    // The bus: 1 uohm behind its voltage; the source: the EMF behind its
    // impedance, the parallel part of type 2 a branch pair of its own.
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0E-6, .source = true});
    int32_t emf;
    if (c.type == 2) {
      emf = NET_BRANCH(1, {.from = 0, .to = 2, .R = c.r, .source = true});
      NET_BRANCH(1, {.from = 2, .to = 1, .R = c.x});
      NET_BRANCH(1, {.from = 2, .to = 1, .L = c.l});
    } else {
      emf = NET_BRANCH(1, {.from = 0, .to = 1, .R = c.r, .L = c.type == 5 ? 0.0 : c.l,
                           .C = c.type >= 3 ? c.x : 0.0, .source = true});
    }
    MODEL_INIT([&] { ACSRC_Z(1, 1, c.type, v, 60.0, ph, c.r, c.l, c.x, p, q, 7.5); });
    EXPECT_EQ(RTCF(2), 6.283185307179586 * 60.0);
    EXPECT_EQ(RTCF(4), 7.5);
    EXPECT_EQ(NRTCF, 5);
    std::vector<double> t, vb, i;
    while (TIME < 0.3) {
      MODEL_STEP([&] {
        // The case code passes the EMF on from its run-time constants.
        const std::span<double> e = TAKE_RTCF(4);
        PVSRC1(1, 1, 0.0, LTRUE, std::sqrt(2.0) * v, e[1], ph * DEG);
        PVSRC1(1, emf, 0.0, LTRUE, e[0], e[1], e[2]);
      });
      if (TIME < 0.25) continue;
      t.push_back(TIME);
      vb.push_back(VNODE(1, 1));
      // Into the bus: the source's branch current (through the parallel
      // pair for type 2).
      i.push_back(c.type == 2 ? CBR(3, 1) + CBR(4, 1) : CBR(emf, 1));
    }
    const Cplx s = 0.5 * Phasor(t, vb, W) * std::conj(Phasor(t, i, W));
    EXPECT_NEAR(s.real(), p, 1e-4 * std::hypot(p, q));
    EXPECT_NEAR(s.imag(), q, 1e-4 * std::hypot(p, q));
  }
}

TEST_F(AcSourceTest, EmfCalculatorForms) {
  NET_SETUP({.nodes = 1, .branches = 2, .storage = 40});
  struct Case {
    const char* what;
    std::function<void()> call;
    double peak, w, phase;
  };
  const Case cases[] = {
      {"AC, EMF given", [] { ACSRC_Z(1, 0, 3, 10.0, 50.0, 30.0, 1.0, 0.01, 0.0, 5.0, 2.0, 0.0); },
       1.414213562373095 * 10.0, 6.283185307179586 * 50.0, 30.0 * DEG},
      {"DC, EMF given", [] { ACSRC_Z(2, 0, 1, 10.0, 50.0, 30.0, 1.0, 0.01, 0.0, 5.0, 2.0, 0.0); },
       10.0, 0.0, 0.0},
      {"DC behind R: V + R P / V",
       [] { ACSRC_Z(2, 1, 1, 10.0, 50.0, 30.0, 2.0, 0.01, 0.0, 5.0, 2.0, 0.0); }, 11.0, 0.0, 0.0},
      {"DC, no impedance of a DC type 3",
       [] { ACSRC_Z(2, 1, 3, 10.0, 50.0, 30.0, 2.0, 0.01, 0.0, 5.0, 2.0, 0.0); }, 10.0, 0.0, 0.0},
      {"AC at no power", [] { ACSRC_Z(1, 1, 3, 10.0, 50.0, 30.0, 2.0, 0.01, 0.0, 0.0, 0.0, 0.0); },
       1.414213562373095 * 10.0, 6.283185307179586 * 50.0, 30.0 * DEG},
      {"AC at zero voltage: no drop",
       [] { ACSRC_Z(1, 1, 3, 0.0, 50.0, 30.0, 2.0, 0.01, 0.0, 5.0, 2.0, 0.0); }, 0.0,
       6.283185307179586 * 50.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NRTCF = 1;
    c.call();
    EXPECT_NEAR(RTCF(1), c.peak, 1e-12 * c.peak);
    EXPECT_EQ(RTCF(2), c.w);
    EXPECT_NEAR(RTCF(3), c.phase, 1e-13);
  }
  // The three-phase form: a phase of the line voltage times its scale, a
  // third of the power times its scale.
  NRTCF = 1;
  ACSRC3_Z(3, 0.5, 60.0, 15.0, 1.0, 0.01, 0.0, 2.0, 1.0, 1000.0, 1.5, 3.0);
  const std::vector<double> three = {RTCF(1), RTCF(2), RTCF(3), RTCF(4)};
  NRTCF = 1;
  ACSRC_Z(1, 1, 3, 500.0 / std::sqrt(3.0), 60.0, 15.0, 1.0, 0.01, 0.0, 1.0, 0.5, 3.0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(three[static_cast<std::size_t>(k)], RTCF(k + 1), 1e-12 * RTCF(1));
  // A negative AC magnitude is reported; the EMF is still formed.
  ClearConsole();
  SETCOMPID(2, 5);
  NRTCF = 1;
  ACSRC_Z(1, 0, 1, -3.0, 60.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(ConsoleLines(),
            std::vector<std::string>({" Negative manitude specified for an AC source[ 2 : 5 ]"}));
  EXPECT_NEAR(RTCF(1), -3.0 * std::sqrt(2.0), 1e-12);
}

// Sequence data to R and L: each result is the impedance it stands for at
// the frequency (the positive sequence in series, the zero sequence in
// parallel).
TEST_F(AcSourceTest, SequenceImpedances) {
  const double f = 50.0, w = 2.0 * PI * f;
  struct Case {
    const char* what;
    int32_t form, zero;
    double a, b, c, d;
    Cplx z1, z0;  // series R1 + jwL1; parallel R0 || jwL0 (0: none)
  };
  const Case cases[] = {
      {"polar", 1, 1, 10.0, 80.0, 30.0, 75.0, std::polar(10.0, 80.0 * DEG), std::polar(30.0, 75.0 * DEG)},
      {"polar, 90 degrees and more: inductances", 1, 1, 10.0, 95.0, 30.0, 90.0, Cplx(0.0, 10.0),
       Cplx(0.0, 30.0)},
      {"polar, 0 degrees and less: resistances", 1, 1, 10.0, -5.0, 30.0, 0.0, Cplx(10.0, 0.0),
       Cplx(30.0, 0.0)},
      {"polar, no zero sequence", 1, 0, 10.0, 80.0, 30.0, 75.0, std::polar(10.0, 80.0 * DEG), 0.0},
      {"R and X", 2, 1, 1.0, 10.0, 3.0, 30.0, Cplx(1.0, 10.0), Cplx(3.0, 30.0)},
      {"R and X, no zero sequence", 2, 2, 1.0, 10.0, 3.0, 30.0, Cplx(1.0, 10.0), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double r1, l1, r0, l0;
    SOURCE3R(c.form, c.zero, c.a, c.b, c.c, c.d, f, r1, l1, r0, l0);
    EXPECT_LT(std::abs(Cplx(r1, w * l1) - c.z1), 1e-12 * std::abs(c.z1));
    if (c.z0 == 0.0) {
      EXPECT_EQ(r0, 0.0);
      EXPECT_EQ(l0, 0.0);
      continue;
    }
    // A parallel branch of 0 is no branch.
    Cplx y(0.0, 0.0);
    if (r0 != 0.0) y += 1.0 / r0;
    if (l0 != 0.0) y += 1.0 / Cplx(0.0, w * l0);
    EXPECT_LT(std::abs(1.0 / y - c.z0), 1e-12 * std::abs(c.z0));
  }
  // Without a resistance or a reactance the parallel form holds 1e10 for it.
  double r1, l1, r0, l0;
  SOURCE3R(2, 1, 1.0, 10.0, 0.0, 30.0, f, r1, l1, r0, l0);
  EXPECT_EQ(r0, 1.0E10);
  SOURCE3R(2, 1, 1.0, 10.0, 3.0, 0.0, f, r1, l1, r0, l0);
  EXPECT_EQ(l0, 1.0E10);
  EXPECT_EQ(r0, 3.0);
  // Refused data.
  for (auto [form, a, b, ff, text] :
       {std::tuple{1, 0.0, 80.0, 50.0, "Positive sequence impedance too small"},
        std::tuple{2, 0.0, 0.0, 50.0, "Positive sequence impedance too small"},
        std::tuple{2, 0.0, 1.0, 0.0, "Frequency too small"}}) {
    SCOPED_TRACE(text);
    ClearConsole();
    SETCOMPID(1, 9);
    EXPECT_EQ(ExitStatus([&] { SOURCE3R(form, 0, a, b, 0.0, 0.0, ff, r1, l1, r0, l0); }), 0);
    const std::vector<std::string> lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " " + std::string(text) + "[ 1 : 9 ]");
    EXPECT_TRUE(HasLine(lines, AbortLine("SOURCE3R")));
  }
}

}  // namespace
}  // namespace kavro::test
