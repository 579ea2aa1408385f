// A machine released on the first step from its load flow, on a stiff bus at
// the load flow's voltage, stays in the steady state the load flow asks for:
// the phasor figures of the classical two-reaction diagram.
#include <algorithm>
#include <cmath>
#include <complex>

#include "machine_test.h"

namespace kavro::test {
namespace {

using cd = std::complex<double>;

class SteadyStateTest : public MachineTest {};

TEST_F(SteadyStateTest, LoadedMachineKeepsItsLoadFlow) {
  const double V = 1.0, P = 0.8, Q = 0.6, theta = 0.3;
  Build({.steps = 20000, .bus = true, .V = V, .theta = theta});
  init.Rsh = 1.0E6;
  init.Init = {V, theta, P, Q, 0.0};
  // The two-reaction diagram: E_Q behind Ra + jXq, and Ef from it with the
  // d-axis current.
  const double Ra = init.Ra, Xq = 0.77, Xd = 1.014;
  const cd I = std::conj(cd(P, Q) / V);
  const cd EQ = V + cd(Ra, Xq) * I;
  const double delta = std::arg(EQ);
  const double Id = std::abs(I) * std::sin(delta - std::arg(I));
  const double Ef = std::abs(EQ) + (Xd - Xq) * Id;
  const double Te = P + Ra * std::norm(I);
  const double Sb = 3.0 * MACHINE_VB * MACHINE_IB;
  EXPECT_NEAR(delta, 0.397104, 1.0E-6);
  EXPECT_NEAR(Ef, 1.79852, 1.0E-5);
  EXPECT_NEAR(Te, 0.803059, 1.0E-6);
  EXPECT_NEAR(P * Sb, 95.991, 1.0E-3);
  EXPECT_NEAR(Q * Sb, 71.993, 1.0E-3);

  args.Release = 1;
  args.Ef = Ef;
  // The d/q currents of the block stay those of the load flow: id, ifd and
  // iq in amplitude (currents into the machine).
  init.Monitor = {syncm::ID, syncm::IFD, syncm::IQ, syncm::THETA, 1, 1};
  const double Iq = std::abs(I) * std::cos(delta - std::arg(I));
  const double dq[3] = {-std::sqrt(2.0) * Id, std::sqrt(2.0) * Ef / (Xd - 0.163),
                        std::sqrt(2.0) * Iq};
  double worst[5] = {}, worst_dq = 0.0;
  after = [&] {
    const double got[5] = {res.LoadAngle, res.Ef0, res.Te, res.P, res.Q};
    const double want[5] = {delta, Ef, Te, P * Sb, Q * Sb};
    for (int k = 0; k < 5; ++k)
      worst[k] = std::max(worst[k], std::fabs(got[k] - want[k]) / std::fabs(want[k]));
    for (int k = 0; k < 3; ++k)
      worst_dq = std::max(worst_dq, std::fabs(res.Mon[static_cast<size_t>(k)] / dq[k] - 1.0));
    ASSERT_EQ(res.MachineOn, 1);
    ASSERT_EQ(res.Mon[3], res.Theta);
  };
  ASSERT_EQ(Run(), -1) << Console();
  for (int k = 0; k < 5; ++k) EXPECT_LT(worst[k], 1.0E-3) << "quantity " << k;
  EXPECT_LT(worst_dq, 1.0E-3);
}

}  // namespace
}  // namespace kavro::test
