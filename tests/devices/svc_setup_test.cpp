// The compensator's set-up from its ratings: the winding matrices, the
// element values against the reactive powers they must draw, the stage
// limits, the network branches it prepares, the harmonic entries, and the
// data that cannot make a circuit.
#include <algorithm>

#include "storage/fmtio.h"
#include "svc_support.h"

namespace kavro::test {
namespace {

using SvcSetupTest = SvcTest;

TEST_F(SvcSetupTest, WindingInverseAndRatings) {
  SvcData data;
  data.H = 2.0E-4;
  data.K = 2.0;
  Build(data);
  EXPECT_EQ(NRTCF - rtc0, 131);
  EXPECT_EQ(NRTCI - rti0, 4);
  // A = T' L9 T, T taking i9 as -(i7 + i8); A Gamma = I.
  const SvcElements e = SVC_ELEMENTS(d);
  auto l9 = [&](int r, int c) { return e.l9[static_cast<std::size_t>(r + 9 * c)]; };
  auto t = [](int r, int c) { return r < 8 ? (r == c ? 1.0 : 0.0) : (c >= 6 ? -1.0 : 0.0); };
  double a[8][8] = {};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) a[r][c] += t(i, r) * l9(i, j) * t(j, c);
  double worst = 0.0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      double p = 0.0;
      for (int k = 0; k < 8; ++k) p += a[r][k] * Rtc(8 + 8 * k + c);
      worst = std::max(worst, std::fabs(p - (r == c ? 1.0 : 0.0)));
    }
  EXPECT_LT(worst, 1e-10);
  // The reactors draw QL behind the leakage x12, the stages QC.
  const double L = Rtc(0), Cstage = Rtc(5) * 1.0E6;
  EXPECT_NEAR(6.0 * d.V2 * d.V2 / (SVC_W * L), 1.0 / (1.0 / d.QL - d.x12 / d.S), 1e-9);
  EXPECT_NEAR(6.0E-6 * d.V2 * d.V2 * SVC_W * d.NCAP * Cstage, 1.0 / (d.x12 / d.S + 1.0 / d.QC),
              1e-9);
  EXPECT_NEAR(Rtc(6) * 1.0E6, e.Cmin, 1e-9 * e.Cmin);
  // The injection branches: the shunt and compensation conductances, K
  // units in parallel; the branches' current is the model's.
  const double g = 5.0 * DELT * SVC_W / (d.V1 * d.V1 / d.S);
  for (int32_t b : d.b) {
    EXPECT_DOUBLE_EQ(GEQ(b, 1), (d.H + g) * d.K);
    EXPECT_EQ(DEFRDBR(b, 1), LTRUE);
  }
  EXPECT_DOUBLE_EQ(Rtc(123), g);
  // Harmonic entries: the compensator with its primary-to-delta leakage,
  // then its three branches.
  ASSERT_EQ(NHARM, 4);
  EXPECT_EQ(HARMTYPE(1), 6);
  EXPECT_EQ((std::vector<int32_t>{HARMINT2(1), HARMINT3(1), HARMINT4(1), HARMINT8(1)}),
            (std::vector<int32_t>{1, 2, 3, 1}));
  const double La = l9(0, 0), Lc = l9(3, 3), Mac = l9(0, 3);
  EXPECT_NEAR(HARMVAL1(1), 2.0 * La * (1.0 - Mac / std::sqrt(La * Lc)) / d.K, 1e-12 * La);
  // The primary-to-delta leakage inductance: x13 on the primary base.
  EXPECT_NEAR(HARMVAL1(1) * d.K, d.x13 * (d.V1 * d.V1 / d.S) / SVC_W, 1e-3 * HARMVAL1(1));
  EXPECT_DOUBLE_EQ(HARMVAL2(1), 1.0 / (d.H * d.K));
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(HARMTYPE(2 + k), 9);
    EXPECT_EQ(HARMINT2(2 + k), d.b[static_cast<std::size_t>(k)]);
    EXPECT_EQ(HARMINT8(2 + k), 1);
  }
  // Without a shunt conductance the entry has no second value.
  ENGINE_RESET();
  Build(SvcData{});
  EXPECT_EQ(NHARM, 4);
  EXPECT_EQ(HARMVAL2(1), 0.0);
}

// Twelve stages asked for: both messages in order, ten stages at the start,
// each of them a twelfth of QC.
TEST_F(SvcSetupTest, StageLimits) {
  SvcData data;
  data.NCAP = 12;
  data.NC0 = 12;
  Build(data);
  const std::string text = Console();
  const std::size_t first = text.find(" The max. number of capacitor stages is reset to 10[ 3 : 4 ]");
  const std::size_t second =
      text.find(" The initial number of capacitor stages entered reset to the maximum[ 3 : 4 ]");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_EQ(RTCI(rti0), 10);
  EXPECT_EQ(RTCI(rti0 + 1), 10);
  EXPECT_EQ(d.NCAP, 10);
  EXPECT_EQ(d.NC0, 10);
  EXPECT_NEAR(6.0E-6 * d.V2 * d.V2 * SVC_W * 12 * Rtc(5) * 1.0E6,
              1.0 / (d.x12 / d.S + 1.0 / d.QC), 1e-9);
}

// The damping branches are what the network stamped for them, and draw the
// trapezoidal current of 7 base ohms in series with their capacitor.
TEST_F(SvcSetupTest, DampingBranches) {
  NET_SETUP({.nodes = 6, .branches = 16, .storage = 1200});
  src = SOURCE3(1, 1, 115.0, 60.0, 0.01);
  d = SVC_BRANCHES(SvcData{}, 1);
  const double stamped = GEQ(d.r[0], 1);
  const std::vector<double> before = Matrix(1);
  MODEL_INIT([&] { SVC_SETUP(d); });
  const double R = SVC_DAMPING_R(d), C = SVC_DAMPING_C(d) * 1.0E-6;
  EXPECT_DOUBLE_EQ(C * 1.0E6, 1.0E7 * DELT / R);
  for (int32_t r : d.r) {
    EXPECT_EQ(GEQ(r, 1), stamped);
    EXPECT_EQ(BRANCH_R(r, 1), R);
    EXPECT_EQ(BRANCH_C(r, 1), C);
  }
  EXPECT_NEAR(stamped, 1.0 / (R + 0.05 * R), 1e-15);
  EXPECT_EQ(Matrix(1), before);
  EXPECT_NEAR(Matrix(1)[0], 1.0 / 0.01 + stamped, 1e-12);
  // Independently: i(n) = (v(n) - vc(n-1) - h i(n-1))/(R + h), h = DELT/(2C).
  SvcControls c;
  const double h = DELT / (2.0 * C);
  double i = 0.0, vc = 0.0, worst = 0.0, peak = 0.0;
  for (int32_t n = 0; n < 400; ++n) {
    Step(c);
    const double v = VNODE(1, 1);
    const double in = (v - vc - h * i) / (R + h);
    vc += h * (i + in);
    i = in;
    worst = std::max(worst, std::fabs(CBR(d.r[0], 1) - i));
    peak = std::max(peak, std::fabs(i));
  }
  EXPECT_GT(peak, 0.01);
  EXPECT_LT(worst, 1e-9 * peak);
}

// Data that cannot make a circuit ends the set-up with a message naming the
// value, and no constant reaches the network.
TEST_F(SvcSetupTest, RefusedData) {
  struct Case {
    const char* what;
    std::function<void(SvcData&)> change;
    std::string text;
  };
  const auto zero = LIST_REAL(0.0);
  const Case cases[] = {
      {"Roff = Ron", [](SvcData& x) { x.Roff = x.Ron; },
       "On resistance must be less than Off resistance"},
      {"S = 0", [](SvcData& x) { x.S = 0.0; }, "Unrealistic rated power: S = " + zero},
      {"V1 = 0", [](SvcData& x) { x.V1 = 0.0; }, "Unrealistic primary voltage: V1 = " + zero},
      {"V2 = 0", [](SvcData& x) { x.V2 = 0.0; }, "Unrealistic secondary voltage: V2 = " + zero},
      {"Im2 = 0", [](SvcData& x) { x.Im2 = 0.0; },
       "Unrealistic magnetising current: Im2 = " + zero},
      {"f = 0", [](SvcData& x) { x.f = 0.0; }, "Unrealistic frequency: f = " + zero},
      {"f not a number", [](SvcData& x) { x.f = std::nan(""); },
       "Unrealistic frequency: f = " + LIST_REAL(std::nan(""))},
      {"NCAP = 0", [](SvcData& x) { x.NCAP = 0; },
       "Unrealistic number of capacitor stages: NCAP = 0"},
      {"NCAP < 0", [](SvcData& x) { x.NCAP = -2; },
       "Unrealistic number of capacitor stages: NCAP = -2"},
      {"NC0 < 0", [](SvcData& x) { x.NC0 = -1; },
       "Unrealistic initial number of capacitor stages: NC0 = -1"},
      {"QL beyond S/x12", [](SvcData& x) { x.QL = 2000.0; },
       "Unrealistic reactor rating (QL must lie from 0 to S/x12): QL = " + LIST_REAL(2000.0)},
      {"QL = 0", [](SvcData& x) { x.QL = 0.0; },
       "Unrealistic reactor rating (QL must lie from 0 to S/x12): QL = " + zero},
      {"QC = 0", [](SvcData& x) { x.QC = 0.0; }, "Unrealistic capacitor rating: QC = " + zero},
      {"Q0 = 0", [](SvcData& x) { x.Q0 = 0.0; },
       "Unrealistic rating of a capacitor group without stages: Q0 = " + zero},
      {"Ron = 0", [](SvcData& x) { x.Ron = 0.0; },
       "Unrealistic valve ON resistance: Ron = " + zero},
      {"Rdis = 0", [](SvcData& x) { x.Rdis = 0.0; },
       "Unrealistic discharge resistance: Rdis = " + zero},
      {"K infinite", [](SvcData& x) { x.K = INFINITY; },
       "Unrealistic multiplier: K = " + LIST_REAL(INFINITY)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    SvcData data;
    c.change(data);
    EXPECT_EQ(ExitStatus([&] { Build(data); }), 0);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, " " + c.text + "[ 3 : 4 ]")) << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("SVC"))) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
