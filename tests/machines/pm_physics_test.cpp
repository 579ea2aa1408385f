// The five-state machine against the textbook: its open-circuit voltage,
// and the sudden three-phase short circuit from open circuit with the
// subtransient envelope, the armature time constant of the d.c. part and
// the steady current and torque; its two forms against each other.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "support/cycle_fit.h"
#include "pm_case.h"

namespace kavro::test {
namespace {

class PmPhysicsTest : public PmTest {
 protected:
  // Per-cycle fits of the three fault currents and cycle means of the
  // torque, from the start.
  struct Fault {
    std::vector<CycleFitter> phase;
    CycleFitter torque;
  };
  Fault RunFault(bool args, double seconds) {
    Net(50.0E-6, seconds, true, args);
    // The currents from the second step on: the first solution of a run
    // holds the network's own first-step start, off the machine's waveform.
    const auto mod = CycleFitter::Basis::MODULATED;
    const double t0 = 50.0E-6;
    Fault f{std::vector<CycleFitter>(3, CycleFitter(data.w(), t0, mod)),
            CycleFitter(data.w(), t0)};
    after = [&] {
      for (std::size_t k = 0; k < 3; ++k) f.phase[k].Add(TIME, CBR(term.fault[k], term.ss));
      f.torque.Add(TIME, Te);
    };
    EXPECT_EQ(args ? RunArgs() : RunFile(), -1) << Console();
    return f;
  }
};

// The steady terminal voltage amplitude (p.u.) of the machine at speed s
// loaded by its R-C damping branches: the magnet's voltage s psi behind Ra,
// Xd and Xq (the dampers carry nothing in steady state), the branch Rs in
// series with the capacitance of Ns steps of Rs, as a per-unit impedance at
// the frequency s w.
double LoadedOpenCircuit(const PmData& d, double s, double delt) {
  const double rl = d.Rs, xl = -d.Rs / (s * d.w() * d.Ns * delt);
  // (Ra + rl) id - (s Xq + xl) iq = 0, (s Xd + xl) id + (Ra + rl) iq = -s psi.
  const double a11 = d.Ra + rl, a12 = -(s * d.Xq + xl), a21 = s * d.Xd + xl, a22 = d.Ra + rl;
  const double det = a11 * a22 - a12 * a21;
  const double id = -a12 * (-s * d.psi()) / det, iq = a11 * (-s * d.psi()) / det;
  return std::hypot(rl, xl) * std::hypot(id, iq);
}

// Open, the terminals need the damping branches: the machine meets the
// network through the voltage it predicts for the step behind Rm and the
// mean of the inputs it predicted, and with nothing at its terminals to
// hold them that loop grows by about sqrt 2 a step. Rs = 5 p.u. of 2
// steps damps it; at 60 Hz the branches are a small capacitive load.
TEST_F(PmPhysicsTest, OpenCircuitVoltageIsTheSpeedTimesTheFlux) {
  data.Rs = 5.0;
  data.Ns = 2.0;
  for (const bool args : {false, true})
    for (const double s : {0.5, 1.0}) {
      SCOPED_TRACE(std::string(args ? "argument form" : "data-file form") + ", speed " +
                   std::to_string(s));
      ENGINE_RESET();
      UseEdited("five_state_magnet.dta", " -1.0 10.0", " 5.0 2.0");
      const double period = 2.0 * M_PI / (s * data.w());
      Net(50.0E-6, 0.3 + 2 * period, false, args);
      speed = s;
      double peak[3] = {};
      after = [&] {
        if (TIME < 0.3) return;
        for (int32_t k = 0; k < 3; ++k)
          peak[k] = std::max(peak[k], std::fabs(VNODE(term.node[k], term.ss)));
      };
      ASSERT_EQ(args ? RunArgs() : RunFile(), -1) << Console();
      const double open = s * data.psi() * data.Vb();
      const double want = LoadedOpenCircuit(data, s, DELT) * data.Vb();
      EXPECT_NEAR(want, open, 0.01 * open);
      for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(peak[k], want, 0.005 * want) << "phase " << k;
    }
}

TEST_F(PmPhysicsTest, ASuddenShortCircuitFollowsTheSubtransientEnvelope) {
  UseData("five_state_magnet.dta");
  const Fault f = RunFault(false, 1.2);
  const double ib = data.Ib(), psi = data.psi(), w = data.w();
  const double T2d = (data.Xkdd - data.Xmd() * data.Xmd() / data.Xd) / (w * data.Rkd);
  auto envelope = [&](double t) {
    return psi * ib * ((1.0 / data.X2d() - 1.0 / data.Xd) * std::exp(-t / T2d) + 1.0 / data.Xd);
  };
  // The a.c. amplitude, cycle by cycle, until the subtransient part has gone.
  for (std::size_t k = 0; k < 3; ++k) {
    const std::vector<CycleFit>& a = f.phase[k].Fits();
    ASSERT_GT(a.size(), 70u);
    double worst = 0.0;
    for (std::size_t i = 0; i < 12; ++i)
      worst = std::max(worst, std::fabs(a[i].a1 / envelope(a[i].t) - 1.0));
    EXPECT_LT(worst, 0.02) << "phase " << k;
  }
  // The d.c. part of the phase with the largest offset decays with the
  // armature time constant of the mean subtransient reactance.
  const double X2 = 2.0 * data.X2d() * data.X2q() / (data.X2d() + data.X2q());
  const double Ta = X2 / (w * data.Ra);
  std::size_t big = 0;
  for (std::size_t k = 1; k < 3; ++k)
    if (std::fabs(f.phase[k].Fits()[0].dc) > std::fabs(f.phase[big].Fits()[0].dc)) big = k;
  std::vector<std::pair<double, double>> dc;
  for (const CycleFit& c : f.phase[big].Fits())
    if (c.t < 0.3) dc.emplace_back(c.t, c.dc);
  EXPECT_NEAR(ExpFit(dc).second, Ta, 0.03 * Ta);
  // In steady state: the current of the machine shorted through Ra, and the
  // torque that covers the armature loss (a generator's, in motor
  // orientation).
  const double s = 1.0;
  const double ss = s * psi * std::sqrt(data.Ra * data.Ra + s * s * data.Xq * data.Xq) /
                    (data.Ra * data.Ra + s * s * data.Xd * data.Xq);
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(f.phase[k].Fits().back().a1, ss * ib, 0.005 * ss * ib) << "phase " << k;
  const double te = f.torque.Fits().back().mean;
  EXPECT_LT(te, 0.0);
  EXPECT_NEAR(-te * s, data.Ra * ss * ss / 2.0, 0.005 * data.Ra * ss * ss / 2.0);
}

// The two forms differ in how they meet the network: the data-file form
// injects at the nodes with its advanced voltages, the argument form
// writes the history of branches with the voltages of the last solution.
TEST_F(PmPhysicsTest, TheTwoFormsAgree) {
  UseData("five_state_magnet.dta");
  const Fault file = RunFault(false, 0.3);
  ENGINE_RESET();
  const Fault args = RunFault(true, 0.3);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& a = file.phase[k].Fits();
    const auto& b = args.phase[k].Fits();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_NEAR(b[i].a1, a[i].a1, 0.005 * a[i].a1) << "phase " << k << " cycle " << i;
  }
  const auto& a = file.torque.Fits();
  const auto& b = args.torque.Fits();
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(b[i].mean, a[i].mean, 0.005 * std::fabs(a[i].mean)) << "cycle " << i;
}

}  // namespace
}  // namespace kavro::test
