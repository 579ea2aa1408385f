// Saturation curves of the machine blocks: the look-up with its segments
// and its exponential beyond the last point, the normalisation of measured
// curves into saturation factors and its test, and the default data sets.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "machines/satcurves.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"

namespace kavro::test {
namespace {

const char* WARNING = " ***WARNING*** SATURATION CURVE NOT MONOTONIC ( MAC100/SQC100 )";

class SatCurveTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NET_SETUP({.nodes = 2, .branches = 2, .storage = 200});
    NEXC = 12;
    NRTCF = 9;
  }
  static double& Slot(int32_t j) { return STOR(NEXC + j); }
  // A curve from `first` (the slot of point 0's x) on: the points, then the
  // end mark when room is left.
  static void Curve(int32_t first, const std::vector<std::pair<double, double>>& p,
                    double* (*at)(int32_t) = nullptr) {
    auto put = [&](int32_t j, double v) {
      if (at)
        *at(j) = v;
      else
        Slot(j) = v;
    };
    int32_t j = first;
    for (const auto& [x, y] : p) {
      put(j++, x);
      put(j++, y);
    }
    if (j < first + 20) {
      put(j, -1.0);
      put(j + 1, -1.0);
    }
  }
  bool Warned() const { return Console().find(WARNING) != std::string::npos; }
};

TEST_F(SatCurveTest, TheLookUpFollowsTheSegmentsAndTheExponentialBeyond) {
  // Point 0 and three more; beyond the last point y falls by yl/yp with
  // every last segment's width.
  const std::vector<std::pair<double, double>> curve = {{0, 1}, {1, 1}, {2, 0.8}, {3, 0.6}};
  const struct {
    double x, y, m;
  } cases[] = {
      {0.5, 1.0, 1.0},              // below point 1: from point 0
      {1.0, 1.0, 0.6},              // at a point: the next segment
      {1.5, 0.9, 0.6},
      {2.0, 0.8, 0.2},
      {3.0, 0.6, 0.2},              // at the last point: the exponential
      {4.0, 0.8 * 0.75 * 0.75, 0.2},
      {5.5, 0.8 * std::pow(0.75, 3.5), 0.2},
  };
  auto rtcf = [](int32_t j) { return &RTCF(NRTCF + j); };
  for (const int32_t form : {0, 1}) {
    SCOPED_TRACE(form == 0 ? "SAT_LOOKUP" : "SAT_LOOKUP2");
    if (form == 0)
      Curve(61, curve);
    else
      Curve(61, curve, rtcf);
    for (const auto& c : cases) {
      double y = 0.0, m = 0.0;
      if (form == 0)
        SAT_LOOKUP(c.x, y, m, 63);
      else
        SAT_LOOKUP2(c.x, y, m, 63);
      EXPECT_NEAR(y, c.y, 1.0E-15) << "x " << c.x;
      EXPECT_NEAR(m, c.m, 1.0E-15) << "x " << c.x;
    }
  }
}

TEST_F(SatCurveTest, TheLookUpReadsNothingOutsideItsCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A curve of point 0 alone: factor and slope 1.
  for (int32_t j = 55; j <= 110; ++j) Slot(j) = nan;
  Slot(61) = 0.0;
  Slot(62) = 1.0;
  Slot(63) = -1.0;
  double y = 0.0, m = 0.0;
  SAT_LOOKUP(0.7, y, m, 63);
  EXPECT_EQ(y, 1.0);
  EXPECT_EQ(m, 1.0);
  // A full curve: beyond its tenth point the next curve's slots stay unread.
  std::vector<std::pair<double, double>> full;
  for (int32_t k = 0; k < 10; ++k) full.emplace_back(k, k < 2 ? 1.0 : 1.0 - 0.05 * k);
  Curve(61, full);
  SAT_LOOKUP(20.0, y, m, 63);
  EXPECT_NEAR(y, 0.6 * std::pow(0.55 / 0.6, 12.0), 1.0E-14);
  EXPECT_NEAR(m, (0.55 * 9 - 0.6 * 8) / 1.0, 1.0E-14);
}

// Measured, a curve's y over its x and over the first segment's slope is the
// saturation factor: (1, 2), (2, 3), (3, 3.6) give 1, 0.75 and 0.6.
TEST_F(SatCurveTest, NormalisingAMeasuredCurveGivesItsSaturationFactors) {
  const std::vector<std::pair<double, double>> measured = {{0, 0}, {1, 2}, {2, 3}, {3, 3.6}};
  Slot(27) = 0.1;
  Slot(28) = 2.5;
  Slot(29) = 0.3;
  const struct {
    int32_t k;
    double g;  // the scale of x: the slope s = 2 over the curve's machine parameters
  } curves[] = {{63, 2.0 * std::sqrt(2.0) / 2.5}, {83, 2.0 / (0.1 + 0.3)}};
  for (const auto& c : curves) {
    SCOPED_TRACE("curve at " + std::to_string(c.k));
    Curve(c.k - 2, measured);
    SAT_CURVCHK(c.k);
    const double factor[4] = {1.0, 1.0, 0.75, 0.6};
    for (int32_t p = 0; p < 4; ++p) {
      EXPECT_NEAR(Slot(c.k - 2 + 2 * p), p * c.g, 1.0E-14) << "point " << p;
      EXPECT_NEAR(Slot(c.k - 1 + 2 * p), factor[p], 1.0E-15) << "point " << p;
    }
  }
  EXPECT_FALSE(Warned()) << Console();
}

// The two tests of a normalised curve meet at 1.001 and 0.999 from opposite
// sides.
TEST_F(SatCurveTest, NormalisedMarksOfTheTwoRoutinesMeetFromOppositeSides) {
  const struct {
    const char* routine;
    double mark;
    bool normalised;
  } cases[] = {{"SAT_CURVCHK", 1.001, true},
               {"SAT_CURVCHK", 0.999, false},
               {"SAT_NORM", 0.999, true},
               {"SAT_NORM", 1.001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " at " + std::to_string(c.mark));
    Slot(27) = 0.1;
    Slot(28) = 1.0;
    if (std::string(c.routine) == "SAT_CURVCHK") {
      // The mark is point 0's y.
      Curve(61, {{0, c.mark}, {0.5, 0.9}, {1.0, 0.8}});
      SAT_CURVCHK(63);
      EXPECT_EQ(Slot(62) == c.mark, c.normalised);
      EXPECT_EQ(Slot(64) == 0.9, c.normalised);
    } else {
      // The mark is point 1's y.
      Curve(61, {{0, 1}, {0.5, c.mark}, {1.0, 0.8}});
      SAT_NORM();
      EXPECT_EQ(Slot(64) == c.mark, c.normalised);
      if (!c.normalised) {
        // (y/x - d)/(s - d) with s the first segment's slope.
        const double s = c.mark / 0.5;
        EXPECT_NEAR(Slot(64), 1.0, 1.0E-15);
        EXPECT_NEAR(Slot(66), (0.8 / 1.0 - 0.1) / (s - 0.1), 1.0E-15);
      }
    }
  }
}

TEST_F(SatCurveTest, ACurveThatIsNotMonotonicIsWarnedOfAndTheRunGoesOn) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> curve;
    bool warned;
  } cases[] = {
      {"falling factors", {{0, 1}, {1, 1}, {2, 0.9}, {3, 0.7}}, false},
      {"a factor rising", {{0, 1}, {1, 1}, {2, 0.9}, {3, 0.95}}, true},
      {"x falling back", {{0, 1}, {1, 1}, {2, 0.9}, {1.5, 0.8}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearConsole();
    Curve(81, c.curve);
    EXPECT_EQ(ExitStatus([] { SAT_CURVCHK(83); }), -1);
    EXPECT_EQ(Warned(), c.warned) << Console();
  }
  // The arrays' test speaks through a component message.
  SatArray X{0, 1, 2, 3, -1}, Y{1, 1, 0.9, 0.95};
  ClearConsole();
  EXPECT_EQ(ExitStatus([&] { SAT_MONOTON(1.0, X, Y); }), -1);
  EXPECT_NE(Console().find(" Saturation Curve not Monotonic[ 0 : 0 ]\n"), std::string::npos)
      << Console();
}

// The arrays: a measured curve normalised by SAT_MONOTON, and by SAT_POINTS
// with a leakage term d a curve built as x (d + (s - d) f(x)) gives f back.
TEST_F(SatCurveTest, TheArrayFormsNormaliseToTheirFactors) {
  SatArray X{0, 1, 2, 3, -1}, Y{0, 2, 3, 3.6};
  SAT_MONOTON(4.0, X, Y);
  const double factor[4] = {1.0, 1.0, 0.75, 0.6};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(Y[i], factor[i], 1.0E-15) << i;
    EXPECT_NEAR(X[i], i * 2.0 / 4.0, 1.0E-15) << i;
  }
  EXPECT_EQ(X[4], -1.0);
  const double d = 0.2, s = 3.0;
  const double f[5] = {1.0, 1.0, 0.8, 0.7, 0.5};
  SatArray P{0, 0.5, 1.0, 1.5, 2.0, -1}, Q{};
  for (std::size_t i = 1; i < 5; ++i) Q[i] = P[i] * (d + (s - d) * f[i]);
  SAT_POINTS(d, P, Q);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(Q[i], f[i], 1.0E-15) << i;
}

TEST_F(SatCurveTest, TheDefaultSetFollowsTheRating) {
  const struct {
    double request;
    char set;
  } cases[] = {{-10.0, 'A'}, {-10.5, 'B'}, {-500.0, 'B'}, {-600.0, 'C'}, {0.0, 'A'}};
  for (const auto& c : cases) {
    SCOPED_TRACE("slot 24 at " + std::to_string(c.request));
    ClearConsole();
    for (int32_t j = 1; j <= 100; ++j) Slot(j) = 0.0;
    Slot(24) = c.request;
    Slot(60) = 2.0;
    MACH_DEFAULT();
    EXPECT_FALSE(Warned()) << Console();
    switch (c.set) {
      case 'A':
        EXPECT_EQ(Slot(4), 0.424);
        EXPECT_EQ(Slot(24), 0.0767);
        EXPECT_EQ(Slot(58), 136.0 / 2.0);
        EXPECT_EQ(Slot(79), 1.219);  // curve 1, point 9
        EXPECT_EQ(Slot(99), 5.287);  // curve 2, point 9
        EXPECT_EQ(Slot(100), 0.642);
        break;
      case 'B':
      case 'C': {
        EXPECT_EQ(Slot(4), c.set == 'B' ? 0.105 : 0.0539);
        EXPECT_EQ(Slot(58), (c.set == 'B' ? 200.0 : 373.3) / 2.0);
        // Curve 2 measured and normalised: factors y/(x s), x scaled by
        // s/(slot 27 + slot 29).
        const double s = 0.286 / 1.196;
        const double g = s / (c.set == 'B' ? 0.046 + 0.122 : 0.091 + 0.1418);
        const double x[5] = {0, 1.196, 1.82, 2.861, 5.882}, y[5] = {0, 0.286, 0.4, 0.564, 0.981};
        EXPECT_EQ(Slot(82), 1.0);
        for (int32_t p = 1; p < 5; ++p) {
          EXPECT_NEAR(Slot(81 + 2 * p), g * x[p], 1.0E-14) << "point " << p;
          EXPECT_NEAR(Slot(82 + 2 * p), y[p] / (x[p] * s), 1.0E-14) << "point " << p;
        }
        EXPECT_EQ(Slot(91), -1.0);
        if (c.set == 'B') {
          EXPECT_EQ(Slot(65), 0.215);
          EXPECT_EQ(Slot(66), 0.984);
        } else {
          // Curve 1 measured and normalised with the leakage 0.091.
          const double s1 = 0.5 / 0.078;
          EXPECT_EQ(Slot(62), 1.0);
          EXPECT_NEAR(Slot(64), 1.0, 1.0E-15);
          EXPECT_NEAR(Slot(80), (1.197 / 0.287 - 0.091) / (s1 - 0.091), 1.0E-14);
          EXPECT_EQ(Slot(79), 0.287);
        }
        break;
      }
    }
  }
}

}  // namespace
}  // namespace kavro::test
