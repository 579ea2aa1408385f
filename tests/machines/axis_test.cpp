// The per-axis inductance inverse against the axis matrix it inverts, and
// the circuit derivatives against a direct solution of the axis equations.
#include <array>
#include <cmath>
#include <string>

#include "machines/axis.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"

namespace kavro::test {
namespace {

using M3 = std::array<std::array<double, 3>, 3>;

class AxisTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NET_SETUP({.nodes = 2, .branches = 2, .storage = 200});
    NEXC = 7;
    // Direct axis: Lm, Lr, L1, L2, R1, R2, stator and rotor voltage.
    const double d[8] = {2.1, 0.05, 0.12, 0.3, 0.004, 0.03, 0.8, 0.002};
    const double q[8] = {1.4, 0.02, 0.25, 0.1, 0.02, 0.01, -0.6, 0.0};
    for (int32_t k = 0; k < 8; ++k) {
      Slot(1 + k) = d[k];
      Slot(31 + k) = q[k];
    }
    Slot(24) = 0.003;  // Rs
    Slot(30) = 0.97;   // speed
    Slot(54) = 0.15;   // Ls
  }
  static double& Slot(int32_t j) { return STOR(NEXC + j); }
  // The axis matrix at offset o.
  static M3 Axis(int32_t o) {
    const double Lm = Slot(o + 1), Lr = Slot(o + 2), L1 = Slot(o + 3), L2 = Slot(o + 4);
    const double Ls = Slot(54);
    return {{{Ls + Lm, Lm, Lm}, {Lm, L1 + Lr + Lm, Lr + Lm}, {Lm, Lr + Lm, L2 + Lr + Lm}}};
  }
  static M3 Packed(int32_t p) {
    return {{{Slot(p), Slot(p + 1), Slot(p + 2)},
             {Slot(p + 1), Slot(p + 3), Slot(p + 4)},
             {Slot(p + 2), Slot(p + 4), Slot(p + 5)}}};
  }
};

TEST_F(AxisTest, TheInverseTimesTheAxisMatrixIsTheUnitMatrix) {
  for (const int32_t o : {0, 30})
    for (const int32_t c : {2, 3}) {
      SCOPED_TRACE("offset " + std::to_string(o) + ", " + std::to_string(c) + " circuits");
      for (int32_t k = 13; k <= 18; ++k) Slot(o + k) = -7.0;
      AXIS_LINV(o, c);
      const M3 L = Axis(o), B = Packed(o + 13);
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j) {
          if (c == 2 && (i == 2 || j == 2)) {
            EXPECT_EQ(B[i][j], 0.0) << i << ", " << j;
            continue;
          }
          double s = 0.0;
          for (int32_t k = 0; k < c; ++k) s += B[i][k] * L[k][j];
          EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1.0E-14) << i << ", " << j;
        }
    }
  // Any other count of circuits writes nothing.
  for (int32_t k = 13; k <= 18; ++k) Slot(k) = -7.0;
  AXIS_LINV(0, 4);
  for (int32_t k = 13; k <= 18; ++k) EXPECT_EQ(Slot(k), -7.0);
}

// L did/dt = e by Gaussian elimination.
std::array<double, 3> Solve(M3 L, std::array<double, 3> e) {
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t r = c + 1; r < 3; ++r) {
      const double f = L[r][c] / L[c][c];
      for (int32_t k = c; k < 3; ++k) L[r][k] -= f * L[c][k];
      e[r] -= f * e[c];
    }
  std::array<double, 3> x{};
  for (int32_t r = 2; r >= 0; --r) {
    double s = e[r];
    for (int32_t k = r + 1; k < 3; ++k) s -= L[r][k] * x[k];
    x[r] = s / L[r][r];
  }
  return x;
}

TEST_F(AxisTest, TheDerivativesSolveTheAxisEquations) {
  AXIS_LINV(0, 3);
  AXIS_LINV(30, 3);
  const double id[3] = {0.7, -0.2, 0.05}, iq[3] = {-0.4, 0.1, -0.02};
  double did[3], diq[3];
  int32_t od = 0, oq = 30;
  AXIS_DERIV(id, did, iq, diq, od, oq);
  EXPECT_EQ(od, 13);
  EXPECT_EQ(oq, 43);
  // The stator fluxes that couple the axes through the speed, and the
  // voltages of each circuit less its resistive drop.
  const double Ls = Slot(54), w = Slot(30), Rs = Slot(24);
  const double psid = Slot(1) * (id[0] + id[1] + id[2]) + Ls * id[0];
  const double psiq = Slot(31) * (iq[0] + iq[1] + iq[2]) + Ls * iq[0];
  const auto d = Solve(Axis(0), {Slot(7) - Rs * id[0] - w * psiq, Slot(8) - Slot(5) * id[1],
                                 -Slot(6) * id[2]});
  const auto q = Solve(Axis(30), {Slot(37) - Rs * iq[0] + w * psid, Slot(38) - Slot(35) * iq[1],
                                  -Slot(36) * iq[2]});
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(did[k], d[k], 1.0E-12 * std::fabs(d[k]) + 1.0E-15) << k;
    EXPECT_NEAR(diq[k], q[k], 1.0E-12 * std::fabs(q[k]) + 1.0E-15) << k;
  }
  // At rest the direct axis does not see the quadrature currents.
  Slot(30) = 0.0;
  const double other[3] = {5.0, -3.0, 1.0};
  double a[3], b[3], scratch[3];
  od = 0;
  oq = 30;
  AXIS_DERIV(id, a, iq, scratch, od, oq);
  od = 0;
  oq = 30;
  AXIS_DERIV(id, b, other, scratch, od, oq);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << k;
}

}  // namespace
}  // namespace kavro::test
