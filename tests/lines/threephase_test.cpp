// A transposed three-phase Bergeron line given through a constants-file
// header, its transformation left to the default: the ground mode and the
// aerial modes travel apart, each with its own surge impedance; and the
// ways lines meet the network: several at one node, both ends in one
// subsystem.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "line_test.h"

namespace kavro::test {
namespace {

constexpr double E = 100.0;
constexpr double G0 = 1.0 / 600.0;  // ground mode: 1.2 ms, 600 ohm
constexpr double G1 = 1.0 / 300.0;  // aerial modes: 1.0 ms, 300 ohm

// The line's constants file: no losses, the transformation as zeros.
const char* const TLO =
    " 3 0 0 0 0.0 0.0 300.0 1.0E-6 1.0E-6\n"
    " 0 0 1.2 600.0 0.0 0.0 0.0 0.0 0.0\n"
    " 0 0 1.0 300.0 0.0 0.0 0.0 0.0 0.0\n"
    " 0 0 1.0 300.0 0.0 0.0 0.0 0.0 0.0\n";

// Sources behind 100 ohm on nodes 1 to 3 of subsystem 1; the line from
// there to nodes 1 to 3 of subsystem 2, open.
LineCase Case(double ea, double eb, double ec) {
  LineCase c;
  c.nodes = {3, 3};
  char src[200];
  std::snprintf(src, sizeof src, " 0 1 RE 100.0 %.17g\n 0 2 RE 100.0 %.17g\n 0 3 RE 100.0 %.17g\n",
                ea, eb, ec);
  c.branches = {src, ""};
  c.global_lines =
      "MERIX Line Constants\n 3 0\n 1 1 2 3\n 2 1 2 3\n"
      "TLINE-INPUT-DATA  a transposed 230 kV line\n"
      "TLINE-OUTPUT-DATA line3.tlo\n";
  c.files = {{"line3.tlo", TLO}};
  return c;
}

class ThreePhaseTest : public LineTest {
 protected:
  // The open end's phase voltages at every step.
  static std::vector<std::array<double, 3>> Run3(int32_t last) {
    std::vector<std::array<double, 3>> v;
    Run(last, [&](int32_t) { v.push_back({VNODE(1, 2), VNODE(2, 2), VNODE(3, 2)}); });
    return v;
  }
};

TEST_F(ThreePhaseTest, StampsTheModalConductancesInPhaseQuantities) {
  ASSERT_TRUE(Read(Case(E, 0.0, 0.0)));
  EXPECT_EQ(TLNAME(1).trimmed(), "a transposed 230 kV line");
  const View2<double> gm = GET_GM(2);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) {
      // The ground mode's conductance is every column's sum; the phases are
      // joined by a third of the difference of the modes.
      const double want = i == j ? G0 : (G1 - G0) / 3.0;
      EXPECT_NEAR(gm(i, j), want, 1e-17) << i << "," << j;
      EXPECT_TRUE(LTEST8(GET_SPARS(2)(i, j)));
    }
  // The sending end has the sources' 10 mS besides.
  EXPECT_NEAR(GET_GM(1)(2, 2), G0 + 0.01, 1e-17);
  // The default transformation, ground mode first, rows of unit length.
  const double r3 = 1.0 / std::sqrt(3.0), r6 = 1.0 / std::sqrt(6.0), r2 = 1.0 / std::sqrt(2.0);
  const double want[3][3] = {{r3, r3, r3}, {2.0 * r6, -r6, -r6}, {0.0, r2, -r2}};
  for (int32_t m = 1; m <= 3; ++m)
    for (int32_t c = 1; c <= 3; ++c) EXPECT_NEAR(TLTI((c - 1) * 3 + m), want[m - 1][c - 1], 1e-15);
}

TEST_F(ThreePhaseTest, AerialExcitationTravelsInTheAerialModesOnly) {
  ASSERT_TRUE(Read(Case(E, -E / 2.0, -E / 2.0)));
  std::vector<double> ground;
  std::vector<std::array<double, 3>> v;
  Run(70, [&](int32_t) {
    v.push_back({VNODE(1, 2), VNODE(2, 2), VNODE(3, 2)});
    ground.push_back(std::max(std::fabs(TLMODE08(1)), std::fabs(TLMODE09(1))));
  });
  const double first[3] = {150.0, -75.0, -75.0};
  const double second[3] = {75.0, -37.5, -37.5};
  for (int32_t k = 0; k <= 70; ++k)
    for (int32_t p = 0; p < 3; ++p) {
      const double want = k < 20 ? 0.0 : k < 60 ? first[p] : second[p];
      EXPECT_NEAR(v[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)], want, 1e-9)
          << "step " << k << " phase " << p + 1;
    }
  EXPECT_LT(*std::max_element(ground.begin(), ground.end()), 1e-12);
}

TEST_F(ThreePhaseTest, EqualPhasesTravelInTheGroundModeOnly) {
  ASSERT_TRUE(Read(Case(E, E, E)));
  const auto v = Run3(40);
  const double arrival = 2.0 * E * 600.0 / (600.0 + 100.0);
  EXPECT_NEAR(arrival, 171.43, 0.005);
  for (int32_t k = 0; k <= 40; ++k)
    for (int32_t p = 0; p < 3; ++p)
      EXPECT_NEAR(v[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)],
                  k < 24 ? 0.0 : arrival, 1e-9)
          << "step " << k;
}

// One line of Zc from node 1 of subsystem 1 (E behind rs) to node `to` of
// subsystem `ss`.
std::string SingleLine(int32_t ss, int32_t to) {
  return BergeronLine(1, 1, ss) + BergeronMode(0.5, 400.0, 0.0, 0.0, 1, to);
}

TEST_F(ThreePhaseTest, LinesEndingAtOneNodeSumThere) {
  // Two 400-ohm lines side by side are one of 200 ohm: behind 200 ohm the
  // open end takes E at the arrival and keeps it.
  LineCase c;
  c.nodes = {1, 1};
  c.branches = {" 0 1 RE 200.0 100.0\n", ""};
  c.global_lines = SingleLine(2, 1) + SingleLine(2, 1);
  ASSERT_TRUE(Read(c));
  EXPECT_NEAR(GET_GM(2)(1, 1), 2.0 / 400.0, 1e-18);
  const std::vector<double> v = Voltages(1, 2, 40);
  for (int32_t k = 0; k <= 40; ++k)
    EXPECT_NEAR(v[static_cast<std::size_t>(k)], k < 10 ? 0.0 : E, 1e-9) << "step " << k;
}

TEST_F(ThreePhaseTest, EndsInOneSubsystemOrTwoGiveTheSameWaves) {
  // Rs = 100: the waves ring down, so that any difference would show.
  LineCase two;
  two.nodes = {1, 1};
  two.branches = {" 0 1 RE 100.0 100.0\n", ""};
  two.global_lines = SingleLine(2, 1);
  ASSERT_TRUE(Read(two));
  const std::vector<double> apart = Voltages(1, 2, 200);
  ENGINE_RESET();
  LineCase one;
  one.nodes = {2};
  one.branches = {" 0 1 RE 100.0 100.0\n"};
  one.global_lines = SingleLine(1, 2);
  ASSERT_TRUE(Read(one));
  const std::vector<double> together = Voltages(2, 1, 200);
  ASSERT_EQ(apart.size(), together.size());
  for (std::size_t k = 0; k < apart.size(); ++k) EXPECT_NEAR(apart[k], together[k], 1e-12) << k;
  // Step 200 lies on the tenth plateau of the open end.
  EXPECT_NEAR(apart.back(), E * (1.0 - std::pow(-0.6, 10)), 1e-9);
}

}  // namespace
}  // namespace kavro::test
