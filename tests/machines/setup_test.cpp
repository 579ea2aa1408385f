// The machine's set-up: the data checks, the run-time constants that the
// step reads, the saturation curve and the initial state from a load flow,
// each run as the initialisation of a fixture case.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "machine_test.h"

namespace kavro::test {
namespace {

using cd = std::complex<double>;
using namespace syncm;
constexpr double XMD = 1.014 - 0.163;

class SetupTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Build({.steps = 5});
  }
  // RTCF and RTCI offsets of the set-up, which starts at slot 1 of each.
  static double F(int32_t off) { return RTCF(1 + off); }
  static int32_t I(int32_t off) { return RTCI(1 + off); }
  bool Ended(const std::string& text) const {
    return Console().find(text) != std::string::npos &&
           Console().find("ERROR: Abnormal termination of KAVRO by SYNC_MACHINE") != std::string::npos;
  }
};

// The study case's check data, with one value changed.
struct CheckData {
  int32_t NQ = 1;
  double Xp = 0.163, Xd = 1.014, Xd11 = 0.28, Xd1 = 0.314, Xq = 0.77, Xq1 = 0.228;
};
void Check(const CheckData& c, double& Ra, double& Xl) {
  double r17 = 0.0;
  SYNCM_CHECK(0, 0, c.NQ, MACHINE_W, 0.278, c.Xp, 1.0, c.Xd, c.Xd11, c.Xd1, 1.0E-6, c.Xq, 0.375,
              c.Xq1, Ra, Xl, r17);
}

TEST_F(SetupTest, CheckDerivesArmatureResistanceAndLeakage) {
  double Ra = 0.0, Xl = 0.0, r17 = 0.0;
  SYNCM_CHECK(0, 0, 1, MACHINE_W, 0.278, 0.163, 1.0, 1.014, 0.28, 0.314, 1.0E-6, 0.77, 0.375, 0.228,
              Ra, Xl, r17);
  // Ta = X2/(w Ra) with the negative-sequence reactance 2 X''d X''q/(X''d + X''q).
  EXPECT_NEAR(Ra, 0.0030592, 1.0E-7);
  EXPECT_NEAR(2 * 0.28 * 0.375 / (0.28 + 0.375) / (MACHINE_W * Ra), 0.278, 1.0E-12);
  EXPECT_EQ(Xl, 0.163);
  EXPECT_EQ(r17, 1.0E6);
  SYNCM_CHECK(1, 1, 1, MACHINE_W, 0.004, 0.2, 0.9, 1.014, 0.28, 0.314, 4.0, 0.77, 0.375, 0.228, Ra,
              Xl, r17);
  EXPECT_EQ(Ra, 0.004);
  EXPECT_NEAR(Xl, 0.18, 1.0E-15);
  EXPECT_EQ(r17, 0.25);
  EXPECT_EQ(Console(), "");
}

TEST_F(SetupTest, ReactanceOrderIsChecked) {
  struct Case {
    CheckData data;
    const char* shown;      // the message, or nullptr when the data pass
    const char* not_shown;  // a second fault's message that does not come
  };
  const Case cases[] = {
      {{.NQ = 2, .Xq1 = 0.77}, "Xq1 must be less than Xq", nullptr},
      {{.Xp = 0.28}, "Xp*AGFC must be less than Xd11", nullptr},
      {{.Xd11 = 0.314}, "Xd11 must be less than Xd1", nullptr},
      {{.Xd1 = 1.014}, "Xd1 must be less than Xd", nullptr},
      {{.Xp = 0.3, .Xd1 = 1.014}, "Xp*AGFC must be less than Xd11", "Xd1 must be less than Xd"},
      {{.NQ = 1, .Xq1 = 0.9}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown ? c.shown : "accepted");
    ENGINE_RESET();
    ClearConsole();
    Build({.steps = 5});
    setup = [&] {
      SETCOMPID(2, 804900780);
      Check(c.data, init.Ra, init.Xl);
      SYNCM_INIT(init);
    };
    if (c.shown) {
      EXPECT_EQ(Run(), 0);
      EXPECT_TRUE(Ended(c.shown)) << Console();
      EXPECT_NE(Console().find("[ 2 : 804900780 ]"), std::string::npos) << Console();
      if (c.not_shown) {
        EXPECT_EQ(Console().find(c.not_shown), std::string::npos);
      }
    } else {
      EXPECT_EQ(Run(), -1) << Console();
    }
  }
}

TEST_F(SetupTest, LowInertiaIsReportedAndValuesAreClamped) {
  init.H = 0.0;
  init.Rsh = 10.0;
  init.Tpc = 0.01;
  init.Tramp = -1.0;
  ASSERT_EQ(Run(), -1) << Console();
  EXPECT_NE(Console().find("Inertia too low"), std::string::npos);
  EXPECT_EQ(F(rtcf::H), 0.0);
  EXPECT_EQ(F(rtcf::RSH), 66.7);
  EXPECT_EQ(F(rtcf::TPC), 0.05);
  EXPECT_EQ(F(rtcf::TRAMP), 0.0);
  EXPECT_EQ(F(rtcf::KPC), 100.0);
}

// The run-time constants of each initial-state mode, and of a circuit given
// directly.
TEST_F(SetupTest, RunTimeConstantLayout) {
  const double V = 1.02, thv = 0.4, P = 0.7, Q = -0.2;
  for (const int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ENGINE_RESET();
    Build({.steps = 1});
    init.InitMode = mode;
    init.Monitor = {290, 301, 302, 304, 1, 375};
    init.Init = mode == 2 ? std::array<double, 5>{1.1, -0.3, 0.4, 2.5, 1.02}
                          : std::array<double, 5>{V, thv, P, Q, 9.0};
    init.V2 = 0.98;
    init.theta2 = -0.6;
    ASSERT_EQ(Run(), -1) << Console();
    EXPECT_EQ(I(rtci::FORMAT), 1);
    EXPECT_EQ(I(rtci::NQ), 1);
    EXPECT_EQ(I(rtci::FROMFLOW), mode == 2 ? 0 : 1);
    EXPECT_EQ(I(rtci::NSAT), 2);
    const int32_t mon[6] = {290, 301, 302, 304, 1, 375};
    for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(I(rtci::MONITOR + j), mon[j]);
    const double head[10] = {MACHINE_IB, MACHINE_VB, MACHINE_W, 20.0, 0.0, 1.7, 0.01, init.Ra, 0.163, 300.0};
    for (int32_t j = 0; j < 10; ++j) EXPECT_EQ(F(j), head[j]) << j;
    EXPECT_DOUBLE_EQ(F(rtcf::DCIRCUIT), XMD);
    EXPECT_EQ(F(rtcf::DCIRCUIT + 5), 0.0);  // no mutual leakage with targets 1e6
    EXPECT_DOUBLE_EQ(F(rtcf::QCIRCUIT), 0.77 - 0.163);
    EXPECT_EQ(F(rtcf::QCIRCUIT + 3), 1.0E6);
    EXPECT_EQ(F(rtcf::QCIRCUIT + 5), 0.0);
    for (int32_t j = 0; j < 10; ++j) EXPECT_EQ(F(rtcf::DATA + j), init.Axis[static_cast<size_t>(j)]);
    EXPECT_EQ(F(rtcf::QDATA2), 1.0E6);
    EXPECT_EQ(F(rtcf::QDATA2 + 1), 1.0E6);
    if (mode == 2) {
      for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(F(rtcf::INIT + j), init.Init[static_cast<size_t>(j)]);
      EXPECT_DOUBLE_EQ(F(rtcf::INIT_SPEED), 1.02 * MACHINE_W);
      for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(F(rtcf::FLOW + j), 1.0E6);
      EXPECT_DOUBLE_EQ(F(rtcf::SRC_MAG), 0.98 * MACHINE_VB);
      EXPECT_EQ(F(rtcf::SRC_THETA), -0.6);
      continue;
    }
    EXPECT_EQ(F(rtcf::INIT_SPEED), MACHINE_W);
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(F(rtcf::FLOW + j), init.Init[static_cast<size_t>(j)]);
    // The initial state is the steady state of the load flow: the rotor's q
    // axis on the voltage behind Ra + jXq, the field current from Ef of the
    // two-reaction diagram.
    const cd Vt = std::polar(V, thv);
    const cd It = std::conj(cd(P, Q) / Vt);
    const cd EQ = Vt + cd(init.Ra, 0.77) * It;
    const double delta = std::arg(EQ) - thv;
    const double Id = std::abs(It) * std::sin(std::arg(EQ) - std::arg(It));
    const double Iq = std::abs(It) * std::cos(std::arg(EQ) - std::arg(It));
    const double Ef = std::abs(EQ) + (1.014 - 0.77) * Id;
    EXPECT_NEAR(F(rtcf::INIT), delta + thv + M_PI, 1.0E-12);
    // Currents into the machine, in amplitude; the frame's d axis lies at
    // the rotor angle, its q axis 90 degrees behind it (vq = a sin - b cos).
    EXPECT_NEAR(F(rtcf::INIT + 1), -std::sqrt(2.0) * Id, 1.0E-12);
    EXPECT_NEAR(F(rtcf::INIT + 2), std::sqrt(2.0) * Iq, 1.0E-12);
    EXPECT_NEAR(F(rtcf::INIT + 3) * XMD / std::sqrt(2.0), Ef, 1.0E-12);
    if (mode == 0) {
      EXPECT_DOUBLE_EQ(F(rtcf::SRC_MAG), MACHINE_VB * V);
      EXPECT_EQ(F(rtcf::SRC_THETA), thv);
    } else {
      // The source behind the step's compensation delivers the load flow.
      const cd z(0.001015 - 0.08485 * DELT, 5.103 * DELT - 3.98152E-4);
      const cd E = std::polar(F(rtcf::SRC_MAG) / MACHINE_VB, F(rtcf::SRC_THETA));
      const cd S = Vt * std::conj((E - Vt) / z);
      EXPECT_NEAR(S.real(), P, 1.0E-12);
      EXPECT_NEAR(S.imag(), Q, 1.0E-12);
    }
  }

  // A circuit given directly is taken unchanged; one q circuit has 1e6 in
  // the second.
  ENGINE_RESET();
  Build({.steps = 1});
  init.Format = 0;
  init.Axis = {0.85, 4.0E-4, 0.19, 0.045, 0.5, 0.01, 0.6, 0.035, 0.33, 7.0, 8.0, 9.0};
  ASSERT_EQ(Run(), -1) << Console();
  for (int32_t j = 0; j < 9; ++j) EXPECT_EQ(F(rtcf::DCIRCUIT + j), init.Axis[static_cast<size_t>(j)]);
  for (int32_t j = 9; j < 12; ++j) EXPECT_EQ(F(rtcf::DCIRCUIT + j), 1.0E6);
  for (int32_t j = 0; j < 12; ++j) EXPECT_EQ(F(rtcf::DATA + j), 1.0E6);
  EXPECT_EQ(Slot(DCIRCUIT_GIVEN), 1.0E6);
}

TEST_F(SetupTest, NoPowerLeavesOnlyTheFieldCurrent) {
  // The study case: 1.04 p.u. at 0.75 rad, no power.
  ASSERT_EQ(Run(), -1) << Console();
  EXPECT_NEAR(F(rtcf::INIT), 0.75 + M_PI, 1.0E-15);
  EXPECT_EQ(F(rtcf::INIT + 1), 0.0);
  EXPECT_EQ(F(rtcf::INIT + 2), 0.0);
  EXPECT_NEAR(F(rtcf::INIT + 3), std::sqrt(2.0) * 1.04 / XMD, 1.0E-12);
}

TEST_F(SetupTest, SaturationCurve) {
  // The study case's linear curve keeps two points, both segments with the
  // slope Xmd; the raw points are kept as given.
  ASSERT_EQ(Run(), -1) << Console();
  EXPECT_EQ(I(rtci::NSAT), 2);
  EXPECT_NEAR(F(rtcf::SATSLOPE), XMD, 1.0E-12);
  EXPECT_NEAR(F(rtcf::SATSLOPE + 1), XMD, 1.0E-12);
  EXPECT_EQ(F(rtcf::SATSLOPE + 2), 0.0);
  EXPECT_NEAR(F(rtcf::SATPSI + 1), std::sqrt(2.0) * 1.6618255727063396, 1.0E-12);
  EXPECT_EQ(F(rtcf::SATI_RAW + 2), -1.0);
  EXPECT_EQ(F(rtcf::SATV_RAW + 1), 1.6618255727063396);

  // A saturating curve of four points, the first ordinate 1 (ordinates
  // rescaled by V(2)/I(2) I(i)): the first segment has the slope Xmd, the
  // last repeats the one before.
  ENGINE_RESET();
  Build({.steps = 1});
  init.SatI = {0.5, 1.0, 2.0, 3.0, -1.0};
  init.SatV = {1.0, 1.2, 1.5, 1.6};
  ASSERT_EQ(Run(), -1) << Console();
  ASSERT_EQ(I(rtci::NSAT), 4);
  const double V[4] = {0.6, 1.44, 3.6, 5.76};  // 1.2 I V
  const double s = std::sqrt(2.0) * V[1] / XMD;
  for (int32_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(F(rtcf::SATPSI + j), std::sqrt(2.0) * V[j], 1.0E-12);
    EXPECT_NEAR(F(rtcf::SATI + j), init.SatI[static_cast<size_t>(j)] * s, 1.0E-12);
  }
  EXPECT_NEAR(F(rtcf::SATSLOPE), XMD * (V[1] - V[0]) / (V[1] * 0.5), 1.0E-12);
  EXPECT_EQ(F(rtcf::SATSLOPE + 3), F(rtcf::SATSLOPE + 2));

  // Curves without two rising points would give infinite or undefined
  // slopes, and are refused.
  const std::vector<std::array<double, 10>> bad = {
      {0.0, -1.0},             // one point
      {0.0, 1.0, 0.5, 2.0},    // falling
      {0.0, 1.0, 1.0, -1.0},   // repeated current
      {-0.0005, 0.0, -1.0},    // the second point at zero current
      {-1.0},                  // none
  };
  for (const auto& I : bad) {
    SCOPED_TRACE(I[1]);
    ENGINE_RESET();
    ClearConsole();
    Build({.steps = 1});
    init.SatI = I;
    init.SatV = {0.0, 1.0, 1.5, 2.0};
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Ended("Saturation curve needs two points with rising currents")) << Console();
  }
}

TEST_F(SetupTest, MonitoredSlotsMustLieInTheBlock) {
  for (const int32_t m : {0, 376, -5}) {
    SCOPED_TRACE(m);
    ENGINE_RESET();
    ClearConsole();
    Build({.steps = 1});
    init.Monitor[3] = m;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Ended("Monitored slot must be 1 to 375")) << Console();
  }
}

TEST_F(SetupTest, EmfBehindImpedanceDeliversTheLoadFlow) {
  struct Case {
    double P, Q, V, thv, R, X;
  };
  const Case cases[] = {{0.8, 0.6, 1.0, 0.3, 0.01, 0.2},
                        {-0.5, 0.2, 1.04, -1.0, 0.002, 0.1},
                        {-0.9, -0.4, 0.97, 2.5, 0.0, 0.3},
                        {0.0, 0.0, 1.0, 0.75, 0.01, 0.05}};
  for (const Case& c : cases) {
    double E = 0.0, d = 0.0;
    EMF_ANGLE(c.P, c.Q, c.V, c.thv, c.R, c.X, E, d);
    const cd V = std::polar(c.V, c.thv);
    const cd S = V * std::conj((std::polar(E, d) - V) / cd(c.R, c.X));
    EXPECT_NEAR(S.real(), c.P, 1.0E-12) << c.P;
    EXPECT_NEAR(S.imag(), c.Q, 1.0E-12) << c.P;
  }

  // The time-step compensated form keeps its first-step values in two STORF
  // slots.
  std::vector<std::array<double, 3>> seen;
  setup = [] {};
  before = [&] {
    const int32_t n = NSTORF;
    double E = 0.0, d = 0.0;
    EMF_ANGLE_DT(0.5, 0.1, 1.0, 0.2, 7.9674, E, d);
    seen.push_back({E, d, static_cast<double>(NSTORF - n)});
    args.Release = 1;
  };
  setup = [&] { SYNCM_INIT(init); };
  ASSERT_EQ(Run(), -1) << Console();
  ASSERT_EQ(seen.size(), 6u);
  double E = 0.0, d = 0.0;
  EMF_ANGLE(0.5, 0.1, 1.0, 0.2, 0.001015 - 0.08485 * DELT, 5.103 * DELT - 3.98152E-4, E, d);
  for (const auto& s : seen) {
    EXPECT_EQ(s[0], 7.9674 * E);
    EXPECT_EQ(s[1], d);
    EXPECT_EQ(s[2], 2.0);
  }
}

}  // namespace
}  // namespace kavro::test
