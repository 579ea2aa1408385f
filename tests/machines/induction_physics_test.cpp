// The induction machine against its textbook behaviour on a stiff bus: the
// steady torque of the equivalent circuit at imposed speeds, the start from
// standstill against the torque-speed curve, the magnetising current of a
// saturated machine, and a wound rotor with resistance in its circuit.
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "induction_case.h"
#include "machines/park.h"

namespace kavro::test {
namespace {

// Slots of the data-file form's block (the machine is the case's only
// model, its block at STOR(1)).
constexpr int32_t ID1 = 32, ID2 = 33, IQ1 = 37, IQ2 = 38, SPEED = 43, THETA = 44, INV = 56;


constexpr double DT_START = 20.0E-6;
constexpr int32_t TE = 81, FM = 106, FL = 130;

class InductionPhysicsTest : public InductionTest {
 protected:
  // Means over the last cycle of the run: torque, stator current (rms p.u.)
  // and power factor, from the machine's currents and the terminal voltages
  // in the rotor frame.
  struct Means {
    double te = 0.0, current = 0.0, pf = 0.0;
  };
  Means RunSteady(double seconds) {
    double te = 0, p = 0, q = 0, i = 0;
    int32_t n = 0;
    const double from = seconds - 2.0 * M_PI / W60;
    after = [&] {
      if (TIME <= from) return;
      std::array<double, 3> v, f{};
      for (int32_t k = 0; k < 3; ++k) v[k] = VNODE(term.node[k], term.ss) / data.Vph();
      INDUCMC_PARK(v, f, STOR(THETA), 1);
      const double id = STOR(ID1), iq = STOR(IQ1);
      te += STOR(TE);
      p += 0.5 * (f[0] * id + f[1] * iq);
      q += 0.5 * (f[1] * id - f[0] * iq);
      i += std::hypot(id, iq) / std::sqrt(2.0);
      ++n;
    };
    EXPECT_EQ(RunFile(), -1) << Console();
    return {te / n, i / n, p / std::hypot(p, q)};
  }
};

// The stator current and power factor of the equivalent circuit at a slip.
std::pair<double, double> CircuitCurrent(const InductionData& d, double slip) {
  using C = std::complex<double>;
  const C zr(d.R[1] / slip, d.X[2]), zm(0.0, d.X[0]);
  const C z = C(d.R[0], d.X[1]) + zr * zm / (zr + zm);
  return {1.0 / std::abs(z), std::cos(std::arg(z))};
}

TEST_F(InductionPhysicsTest, SteadyTorqueAtImposedSpeedsFollowsTheEquivalentCircuit) {
  const struct {
    double slip, torque;
  } cases[] = {{1.0, 0.4731}, {0.10151, 2.2688}, {0.02, 0.8856}, {-0.02, -0.9181}};
  for (const auto& c : cases) EXPECT_NEAR(SteadyTorque(data, c.slip), c.torque, 5.0E-5);
  // 0.10151 is the slip of the largest torque.
  EXPECT_LT(SteadyTorque(data, 0.099), SteadyTorque(data, 0.10151));
  EXPECT_LT(SteadyTorque(data, 0.104), SteadyTorque(data, 0.10151));

  for (const auto& c : cases) {
    SCOPED_TRACE("slip " + std::to_string(c.slip));
    ENGINE_RESET();
    UseData("induction_single_cage.dta");
    Bus(1.0, 50.0E-6, 0.8, 0);
    win = 1.0 - c.slip;
    mode = 2;
    // Two-point curves: the factors stay 1 and the matrix is never built
    // again after the first step.
    double inverse[4] = {};
    int32_t moved = 0;
    before = [&] {
      if (NSTEP == 1)
        for (int32_t k = 0; k < 4; ++k) inverse[k] = STOR(INV + k);
      if (NSTEP > 1)
        for (int32_t k = 0; k < 4; ++k) moved += STOR(INV + k) != inverse[k];
      if (NSTEP >= 1) moved += (STOR(FM) != 1.0) + (STOR(FL) != 1.0);
    };
    const Means m = RunSteady(0.8);
    EXPECT_NEAR(m.te, c.torque, 0.01 * std::fabs(c.torque));
    EXPECT_EQ(moved, 0);
  }
}

// The machine reads the terminal voltages of the last solution: its current
// lags the circuit's by about one and a half steps of the supply's phase
// (0.028 rad at 50 us), which the power factor shows and the magnitudes do
// not. The lag goes with the step.
TEST_F(InductionPhysicsTest, StatorCurrentAndPowerFactorApproachTheCircuitsWithTheStep) {
  const auto [current, pf] = CircuitCurrent(data, 0.02);
  EXPECT_NEAR(current, 1.0217, 5.0E-5);
  EXPECT_NEAR(pf, 0.877, 5.0E-4);
  const double steps[2] = {50.0E-6, 10.0E-6};
  double measured[2];
  for (int32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE("step " + std::to_string(steps[k]));
    ENGINE_RESET();
    UseData("induction_single_cage.dta");
    Bus(1.0, steps[k], 0.8, 0);
    win = 0.98;
    mode = 2;
    const Means m = RunSteady(0.8);
    EXPECT_NEAR(m.current, current, 0.002 * current);
    const double lag = std::acos(m.pf) - std::acos(pf);
    EXPECT_NEAR(lag, 1.5 * W60 * steps[k], 0.1 * W60 * steps[k]);
    measured[k] = m.pf;
  }
  EXPECT_NEAR(measured[1], pf, 0.01 * pf);
}

// The start direct on line from rest with no load: the classical
// fifth-order machine (stator and rotor flux in the stationary frame, exact
// sinusoidal supply) integrated by the fourth-order Runge-Kutta rule with a
// step of 20 us; the time at which the speed reaches `top`.
double ClassicalStart(const InductionData& d, double top) {
  using C = std::complex<double>;
  const double xs = d.X[0] + d.X[1], xr = d.X[0] + d.X[2], det = xs * xr - d.X[0] * d.X[0];
  struct State {
    C ps, pr;
    double w;
  };
  auto rate = [&](double t, const State& x) {
    const C is = (xr * x.ps - d.X[0] * x.pr) / det;
    const C ir = (-d.X[0] * x.ps + xs * x.pr) / det;
    const C vs = std::polar(1.0, d.wb * t - M_PI / 2);  // phase a: sin wt
    const double te = (std::conj(x.ps) * is).imag();
    return State{d.wb * (vs - d.R[0] * is), d.wb * (-d.R[1] * ir) + C(0, x.w * d.wb) * x.pr,
                 te / d.J};
  };
  auto add = [](const State& a, const State& b, double h) {
    return State{a.ps + h * b.ps, a.pr + h * b.pr, a.w + h * b.w};
  };
  const double h = 20.0E-6;
  State x{0.0, 0.0, 0.0};
  for (double t = 0.0; t < 20.0; t += h) {
    const State k1 = rate(t, x), k2 = rate(t + h / 2, add(x, k1, h / 2)),
                k3 = rate(t + h / 2, add(x, k2, h / 2)), k4 = rate(t + h, add(x, k3, h));
    const State y{x.ps + h / 6 * (k1.ps + 2.0 * k2.ps + 2.0 * k3.ps + k4.ps),
                  x.pr + h / 6 * (k1.pr + 2.0 * k2.pr + 2.0 * k3.pr + k4.pr),
                  x.w + h / 6 * (k1.w + 2 * k2.w + 2 * k3.w + k4.w)};
    if (y.w >= top) return t + h * (top - x.w) / (y.w - x.w);
    x = y;
  }
  return -1.0;
}

// The start takes the time of the torque-speed curve and a little more: the
// decaying d.c. flux of the stator brakes the rotor in the first cycles, and
// the rotor flux lags the slip as it falls. The classical machine, solved
// on its own, gives the same start.
TEST_F(InductionPhysicsTest, AFreeStartFollowsTheTorqueSpeedCurveAndTheClassicalMachine) {
  // J times the integral of dw/T(1 - w) from rest to 0.99, by Simpson's rule.
  const int32_t N = 2000;
  const double top = 0.99, h = top / N;
  double sum = 0.0;
  for (int32_t k = 0; k <= N; ++k) {
    const double f = 1.0 / SteadyTorque(data, 1.0 - k * h);
    sum += (k == 0 || k == N ? 1 : k % 2 == 1 ? 4 : 2) * f;
  }
  const double quasi = data.J * sum * h / 3.0;
  EXPECT_NEAR(quasi, 4.62, 0.005);
  const double classical = ClassicalStart(data, top);
  EXPECT_GT(classical, quasi);
  EXPECT_LT(classical, 1.06 * quasi);

  UseData("induction_single_cage.dta");
  Bus(1.0, 100.0E-6, 5.5, 0);
  mode = 0;
  double reached = -1.0, last = 0.0;
  after = [&] {
    const double w = STOR(SPEED);
    if (reached < 0.0 && w >= top) reached = TIME - DELT * (w - top) / (w - last);
    last = w;
  };
  ASSERT_EQ(RunFile(), -1) << Console();
  EXPECT_NEAR(reached, classical, 0.005 * classical);
  EXPECT_GT(last, 0.999);
  EXPECT_LT(last, 1.001);
}

TEST_F(InductionPhysicsTest, ASaturatedMachineDrawsTheMagnetisingCurrentOfItsCurve) {
  // At synchronous speed on 1.2 p.u. the flux of the curve (0, 0), (0.3, 0.9),
  // (1.0, 1.25) meets the bus voltage less the stator leakage drop at 0.75
  // p.u.: 1.125 + 0.1 x 0.75 = 1.2, a factor 1.125/(3 x 0.75) = 0.5.
  UseData("induction_single_cage_saturating.dta");
  Bus(1.2, 50.0E-6, 1.0, 0);
  win = 1.0;
  mode = 2;
  double im = 0.0, fm = 0.0;
  after = [&] {
    im = std::hypot(STOR(ID1) + STOR(ID2), STOR(IQ1) + STOR(IQ2)) / std::sqrt(2.0);
    fm = STOR(FM);
  };
  ASSERT_EQ(RunFile(), -1) << Console();
  EXPECT_NEAR(im, 0.75, 0.0075);
  EXPECT_NEAR(fm, 0.5, 0.005);
  EXPECT_EQ(STOR(FL), 1.0);
}

TEST_F(InductionPhysicsTest, AWoundRotorWithItsOwnResistanceRunsAsACageWithThatResistance) {
  // The wound rotor of induction_wound_rotor.dta: the cage machine with half
  // its rotor resistance and a ratio 2; the other half in three resistors at
  // the rotor terminals, 0.01 of the rotor base impedance Zb/4.
  const double rext = 0.01 * data.Zb() / 4.0;
  for (const double slip : {0.02, 0.10151}) {
    SCOPED_TRACE("slip " + std::to_string(slip));
    ENGINE_RESET();
    UseData("induction_wound_rotor.dta");
    Bus(1.0, 50.0E-6, 0.8, 0, {rext, rext, rext});
    rotor = {term.extra[0], term.extra[1], term.extra[2]};
    win = 1.0 - slip;
    mode = 2;
    const double want = SteadyTorque(data, slip);
    EXPECT_NEAR(RunSteady(0.8).te, want, 0.01 * want);
  }
}

}  // namespace
}  // namespace kavro::test
