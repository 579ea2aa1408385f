// A sudden three-phase short circuit at the terminals of the machine running
// at no load: the textbook envelope of the armature currents and the field
// current, from the machine's own reactances and time constants.
#include <algorithm>
#include <cmath>
#include <vector>

#include "support/cycle_fit.h"
#include "machine_test.h"

namespace kavro::test {
namespace {

// The machine's reactances and time constants; the short-circuit time
// constants of the d axis are the exact ones of its open-circuit data.
constexpr double XD = 1.014, XD1 = 0.314, XD2 = 0.28, XQ2 = 0.375;
constexpr double TD1 = 2.0253667698228233, TD2 = 0.034827500178958776, TA = 0.278;

// The a.c. amplitude of the short-circuit current t after the fault, kA, for
// E p.u. before it.
double Envelope(double E, double t) {
  return std::sqrt(2.0) * E * MACHINE_IB *
         ((1 / XD2 - 1 / XD1) * std::exp(-t / TD2) + (1 / XD1 - 1 / XD) * std::exp(-t / TD1) +
          1 / XD);
}

// Field voltage that sustains the field current t after the fault: the
// transient rise (Xd - X'd)/X'd of the field current decaying with T'd.
double FieldCurrent(double Ef, double t) {
  return Ef * (1.0 + (XD - XD1) / XD1 * std::exp(-t / TD1));
}

class ShortCircuitTest : public MachineTest {};

TEST_F(ShortCircuitTest, SuddenShortCircuitFollowsTheTextbookEnvelope) {
  // The figures of the closed forms, as rounded to 10 A.
  EXPECT_NEAR(Envelope(1.0, 0.0), 25.36, 0.0055);
  EXPECT_NEAR(Envelope(1.0, 0.1), 22.01, 0.0055);
  EXPECT_NEAR(Envelope(1.0, 1.0), 16.53, 0.0055);
  EXPECT_NEAR(Envelope(1.0, 2.0), 12.82, 0.0055);
  EXPECT_NEAR(Envelope(1.0, 20.0), 7.00, 0.0055);
  const double dc0 = std::sqrt(2.0) / 2.0 * (1 / XD2 + 1 / XQ2) * MACHINE_IB;
  EXPECT_NEAR(dc0, 22.14, 0.005);
  EXPECT_NEAR((XD - XD1) / XD1, 2.2293, 1.0E-4);
  EXPECT_NEAR(FieldCurrent(1.0, 0.2), 3.020, 5.0E-4);
  EXPECT_NEAR(FieldCurrent(1.0, 2.0), 1.830, 5.0E-4);

  // Open circuit at 1.0 p.u., released on the first step; the fault closes
  // 0.1 s later, when the voltage of phase a crosses zero, and lasts 20 s.
  const double dt = 50.0E-6;
  const int32_t nf = 2000;
  const double tf = nf * dt;
  const double theta = -MACHINE_W * (tf + dt);
  Build({.delt = dt, .steps = nf + static_cast<int32_t>(20.05 / dt), .V = 1.0, .theta = theta,
         .fault_step = nf});
  init.Init = {1.0, theta, 0.0, 0.0, 0.0};
  args.Release = 1;
  args.Ef = 1.0;
  std::vector<CycleFitter> phase(3, CycleFitter(MACHINE_W, tf));
  CycleFitter field(MACHINE_W, tf);
  after = [&] {
    for (size_t k = 0; k < 3; ++k) phase[k].Add(TIME, CBR(bus.fault[k], 1));
    field.Add(TIME, res.Ef0);
  };
  ASSERT_EQ(Run(), -1) << Console();

  // The a.c. amplitude, cycle by cycle.
  const std::vector<CycleFit>& a = phase[0].Fits();
  ASSERT_GT(a.size(), 1150u);
  for (size_t k = 0; k < 3; ++k) {
    double worst = 0.0;
    for (const CycleFit& c : phase[k].Fits())
      worst = std::max(worst, std::fabs(c.a1 / Envelope(1.0, c.t - tf) - 1.0));
    EXPECT_LT(worst, 0.02) << "phase " << k;
  }

  // The d.c. components over the first second: the armature time constant,
  // the full offset in phase a, none in sum.
  std::vector<std::pair<double, double>> dc[3], ripple;
  for (size_t i = 0; i < a.size() && a[i].t - tf < 1.0; ++i) {
    for (size_t k = 0; k < 3; ++k) dc[k].emplace_back(a[i].t - tf, phase[k].Fits()[i].dc);
    ripple.emplace_back(a[i].t - tf, field.Fits()[i].a1);
  }
  double sum = 0.0;
  for (size_t k = 0; k < 3; ++k) {
    const auto [d0, T] = ExpFit(dc[k]);
    EXPECT_NEAR(T, TA, 0.03 * TA) << "phase " << k;
    sum += d0;
    if (k == 0) {
      EXPECT_NEAR(std::fabs(d0), dc0, 0.02 * dc0);
    }
  }
  EXPECT_NEAR(sum, 0.0, 0.01 * dc0);

  // The field current: its transient rise from 0.2 s on, the ripple of the
  // armature's d.c. decaying with Ta, and back to the field voltage.
  double worst = 0.0;
  for (const CycleFit& c : field.Fits())
    if (c.t - tf >= 0.2) worst = std::max(worst, std::fabs(c.mean / FieldCurrent(1.0, c.t - tf) - 1.0));
  EXPECT_LT(worst, 0.02);
  EXPECT_NEAR(ExpFit(ripple).second, TA, 0.03 * TA);
  EXPECT_NEAR(field.Fits().back().mean, args.Ef, 0.002);
}

}  // namespace
}  // namespace kavro::test
