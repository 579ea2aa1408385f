// Branch voltage and current sources through whole steps of the network
// solution: the source voltage or current each writes step by step against
// its closed form, what reaches the nodes, and the branch checks.
#include <functional>

#include "device_test.h"

namespace kavro::test {
namespace {

constexpr double W = 2.0 * PI * 60.0;
constexpr double THIRD = 2.0 * PI / 3.0;

class BranchSourceTest : public DeviceTest {};

// Three source branches of 1 ohm from ground to nodes 1 to 3, each loaded
// with 3 ohm, and three model-defined branches from ground to nodes 4 to
// 6, each loaded with 2 ohm.
void Network() {
  NET_SETUP({.nodes = 6, .branches = 12, .storage = 40});
  for (int32_t p = 1; p <= 3; ++p) {
    NET_BRANCH(1, {.from = 0, .to = p, .R = 1.0, .source = true});
    NET_BRANCH(1, {.from = p, .to = 0, .R = 3.0});
  }
  for (int32_t p = 4; p <= 6; ++p) {
    NET_BRANCH(1, {.from = 0, .to = p, .defined = true});
    NET_BRANCH(1, {.from = p, .to = 0, .R = 2.0});
  }
}
constexpr int32_t VSRC[3] = {1, 3, 5};   // the voltage source branches
constexpr int32_t ISRC[3] = {7, 9, 11};  // the model-defined branches

TEST_F(BranchSourceTest, SourcesAgainstTheirClosedForms) {
  const double a = 10.0, phi = 0.4;
  // The value each source branch must carry at TIME, phase k (0, 1, 2).
  using Want = std::function<double(double, int)>;
  auto sine = [&](double amp, double x) { return amp * std::sin(x); };
  struct Case {
    const char* what;
    std::function<void()> init, step;
    bool current;
    Want want;
  };
  const Case cases[] = {
      {"ESYS1", {}, [&] { ESYS1(1, 1, 3, 5, a, W, phi); }, false,
       [&](double t, int k) { return sine(a, W * t + phi - k * THIRD); }},
      {"ESYS1, line to line", {}, [&] { ESYS1(-1, 1, 3, 5, a, W, phi); }, false,
       [&](double t, int k) {
         return sine(1.732050807568877 * a, W * t + phi + 0.523598776 - k * THIRD);
       }},
      {"ESYS1, phase b inverted", {}, [&] { ESYS1(1, 1, -3, 5, a, W, phi); }, false,
       [&](double t, int k) { return (k == 1 ? -1.0 : 1.0) * sine(a, W * t + phi - k * THIRD); }},
      // A negative frequency rises over three periods; its angle, starting
      // at -DELT w, leads by two steps.
      {"ESYS1, three-period rise", {}, [&] { ESYS1(1, 1, 3, 5, a, -W, phi); }, false,
       [&](double t, int k) {
         const double amp = t < 18.84955592 / W ? t * 0.053051648 * a * W : a;
         return sine(amp, W * (t + 2.0 * DELT) + phi - k * THIRD);
       }},
      {"EBR3P2, 20 ms rise", {}, [&] { EBR3P2(1, 1, 3, 5, a, W, phi, 0.02); }, false,
       [&](double t, int k) { return sine(t < 0.02 ? a * t / 0.02 : a, W * t + phi - k * THIRD); }},
      {"EBR3P2, rise within a step", {}, [&] { EBR3P2(1, 1, 3, 5, a, W, phi, DELT); }, false,
       [&](double t, int k) { return sine(t < DELT ? 0.0 : a, W * t + phi - k * THIRD); }},
      {"EBR1P2, 20 ms rise",
       {},
       [&] {
         for (int32_t b : VSRC) EBR1P2(1, b, a, W, phi, 0.02, 0);
       },
       false, [&](double t, int) { return sine(t < 0.02 ? a * t / 0.02 : a, W * t + phi); }},
      {"EBR1P2, direct",
       {},
       [&] {
         for (int32_t b : VSRC) EBR1P2(1, b, a, W, phi, 0.02, 1);
       },
       false, [&](double t, int) { return t < 0.02 ? a * t / 0.02 : a; }},
      {"ISRC_RUN, AC",
       [&] {
         for (int k = 0; k < 3; ++k) ISRC_INIT(1, 0.5, 60.0, 30.0 - 120.0 * k, 0.0);
       },
       [&] {
         for (int32_t b : ISRC) ISRC_RUN(b, 1);
       },
       true, [&](double t, int k) { return sine(0.5, W * t + PI / 6.0 - k * THIRD); }},
      {"ISRC_RUN, AC, 10 ms rise",
       [&] {
         for (int k = 0; k < 3; ++k) ISRC_INIT(1, 0.5, 60.0, 30.0, 0.01);
       },
       [&] {
         for (int32_t b : ISRC) ISRC_RUN(b, 1);
       },
       true, [&](double t, int) { return sine(t < 0.01 ? 50.0 * t : 0.5, W * t + PI / 6.0); }},
      {"ISRC_RUN, direct, 0.1 s rise",
       [&] {
         for (int k = 0; k < 3; ++k) ISRC_INIT(2, 0.5, 60.0, 30.0, 0.1);
       },
       [&] {
         for (int32_t b : ISRC) ISRC_RUN(b, 1);
       },
       true, [&](double t, int) { return t < 0.1 ? 5.0 * t : 0.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    Network();
    MODEL_INIT(c.init);
    double worst = 0.0, worst_node = 0.0;
    while (TIME < 0.12) {
      MODEL_STEP(c.step);
      for (int k = 0; k < 3; ++k) {
        const double want = c.want(TIME, k);
        const double got = c.current ? CCBR(ISRC[k], 1) : EBR(VSRC[k], 1);
        worst = std::max(worst, std::fabs(got - want));
        // At the node: the source behind 1 ohm into 3 ohm, or the current
        // into 2 ohm.
        const double node = c.current ? 2.0 * want : 0.75 * want;
        worst_node = std::max(worst_node, std::fabs(VNODE(c.current ? 4 + k : 1 + k, 1) - node));
      }
    }
    EXPECT_LT(worst, 1e-10 * a);
    EXPECT_LT(worst_node, 1e-9 * a);
    if (c.current) {
      // The current's own branch: no conductance, its current the model's,
      // at the start of the first step too; listed for the harmonic
      // solution.
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(GEQ(ISRC[k], 1), 0.0);
        EXPECT_EQ(DEFRDBR(ISRC[k], 1), LTRUE);
        EXPECT_EQ(HARMTYPE(k + 1), 9);
        EXPECT_EQ(HARMINT2(k + 1), ISRC[k]);
        EXPECT_EQ(HARMINT8(k + 1), 1);
      }
      EXPECT_EQ(NHARM, 3);
    }
  }
  // The first step's current is also the step's start value.
  ENGINE_RESET();
  Network();
  MODEL_INIT([] { ISRC_INIT(2, 0.5, 0.0, 0.0, 0.0); });
  MODEL_STEP([] { ISRC_RUN(7, 1); });
  EXPECT_EQ(CCBRD(7, 1), 0.5);
  EXPECT_EQ(NRTCF, 6);
  EXPECT_EQ(NRTCI, 2);
  EXPECT_EQ(NSTORF, 2);
}

// A Norton branch takes its current every step, its conductance only when
// it changes, which alone has its rows refactored.
TEST_F(BranchSourceTest, NortonBranch) {
  Network();
  MODEL_INIT({});
  // Solved at the step's end alone: the node takes i / (g + 1/R).
  Interpolate(false);
  REMOVE_CHATTER(1) = LFALSE;
  auto node4 = [](double g, double i) { return i / (g + 0.5); };
  struct Step {
    double g, i;
    bool refactor;
  };
  // The first step factors every row anyway.
  MODEL_STEP([] { SET_NORTON(7, 1, 0.5, 1.0); });
  EXPECT_EQ(GEQ(7, 1), 0.5);
  const Step steps[] = {{0.5, 2.0, false}, {0.5, 2.0, false}, {1.5, 2.0, true}, {0.0, -1.0, true},
                        {1.0E-33, -1.0, false}, {2.0E-32, 3.0, true}};
  for (const Step& s : steps) {
    int32_t mxinv = 0;
    MODEL_STEP([&] {
      SET_NORTON(7, 1, s.g, s.i);
      mxinv = MXINV(1);
    });
    EXPECT_EQ(mxinv, s.refactor ? 4 : NBUS(1) + 1) << s.g << " " << s.i;
    EXPECT_EQ(CCBR(7, 1), s.i);
    EXPECT_NEAR(VNODE(4, 1), node4(s.g, s.i), 1e-12);
  }
}

// Branch numbers: each source checks its branches on the first step; the
// three-phase ramp also refuses a negative one with its own line (its
// check does not overflow for large branch numbers).
TEST_F(BranchSourceTest, BranchChecks) {
  auto ends = [&](const std::function<void()>& f, const std::string& routine) {
    ENGINE_RESET();
    Network();
    MODEL_INIT({});
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { MODEL_STEP(f); }), 0);
    EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine(routine))) << Console();
  };
  ends([] { ESYS1(1, 1, 3, 13, 1.0, W, 0.0); }, "ESYS1");
  ends([] { ESYS1(2, 1, 3, 5, 1.0, W, 0.0); }, "ESYS1");
  ends([] { EBR3P2(1, 1, -3, 5, 1.0, W, 0.0, 0.0); }, "EBR3P2");
  ends([] { EBR1P2(1, 0, 1.0, W, 0.0, 0.0, 0); }, "EBR1P2");
  ends([] { PVSRC1(1, 13, 0.0, LTRUE, 1.0, W, 0.0); }, "1PVSRC");
  ends([] { PVSRC3(1, 1, 3, 14, 0.0, LTRUE, 1.0, W, 0.0); }, "3PVSRC");

  // 1300 branches: the product of the last three passes 2^31.
  ENGINE_RESET();
  NET_SETUP({.nodes = 1, .branches = 1300, .storage = 40});
  for (int32_t b = 1; b <= 1300; ++b) NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0E3, .source = true});
  MODEL_INIT({});
  MODEL_STEP([] { EBR3P2(1, 1298, 1299, 1300, 1.0, W, 0.0, 0.0); });
  EXPECT_NEAR(EBR(1299, 1), std::sin(-THIRD), 1e-15);
}

}  // namespace
}  // namespace kavro::test
