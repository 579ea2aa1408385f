// The five-state machine against the synchronous machine where the two
// overlap: a synchronous machine whose field current cannot move (a field
// leakage of 1e4 p.u. holds it like a magnet) with the five-state machine's
// dampers, released into the same bolted fault from open circuit.
#include <cmath>
#include <vector>

#include "support/cycle_fit.h"
#include "machines/machines.h"
#include "pm_case.h"

namespace kavro::test {
namespace {

class PmSyncTest : public PmTest {
 protected:
  struct Cycles {
    std::vector<double> ac, te;  // the phases' mean a.c. amplitude and the mean torque
  };
  // Fits of the fault currents and the torque in the output part, from the
  // second step on.
  std::vector<CycleFitter> phase;
  CycleFitter torque{0.0, 0.0};
  double te = 0.0;
  void Watch() {
    const double t0 = 50.0E-6;
    phase.assign(3, CycleFitter(data.w(), t0, CycleFitter::Basis::MODULATED));
    torque = CycleFitter(data.w(), t0);
    after = [&] {
      for (std::size_t k = 0; k < 3; ++k) phase[k].Add(TIME, CBR(term.fault[k], term.ss));
      torque.Add(TIME, te);
    };
  }
  Cycles Collect() const {
    Cycles c;
    for (std::size_t i = 0; i < torque.Fits().size(); ++i) {
      c.ac.push_back((phase[0].Fits()[i].a1 + phase[1].Fits()[i].a1 + phase[2].Fits()[i].a1) / 3);
      c.te.push_back(torque.Fits()[i].mean);
    }
    return c;
  }
};

TEST_F(PmSyncTest, AMagnetMachineAndAHeldFieldShortCircuitAlike) {
  const double seconds = 0.5;
  UseData("five_state_magnet.dta");
  Net(50.0E-6, seconds, true, false);
  Watch();
  behind = [&] { te = Te; };
  ASSERT_EQ(RunFile(), -1) << Console();
  const Cycles pm = Collect();

  ENGINE_RESET();
  Net(50.0E-6, seconds, true, true);
  SyncmInitArgs init;
  init.Format = 0;
  init.NQ = 1;
  init.InitMode = 0;
  init.Ib = data.Ib();
  init.Vb = data.Vb();
  init.w = data.w();
  init.H = 1.0;
  init.D = 0.0;
  init.Rsh = 1.0E6;
  init.Ra = data.Ra;
  init.Xl = data.Xl;
  // Xmd, Rf, Xf, Rkd, Xkd, Xfkd; Xmq, Rkq1, Xkq1 (one q circuit).
  init.Axis = {data.Xmd(), 0.001, 1.0E4, data.Rkd, data.Xkdd - data.Xmd(), 0.0,
               data.Xmq(), data.Rkq, data.Xkqq - data.Xmq(), 1.0E6, 1.0E6, 1.0E6};
  init.SatI = {0.0, 1.0, -1.0};
  init.SatV = {0.0, 1.0, 0.0};
  init.Init = {data.psim, 0.0, 0.0, 0.0, 0.0};
  init.Kpc = 10.0;
  init.Tpc = 0.1;
  SyncMachineArgs a;
  a.SS = term.ss;
  a.BrA = term.model[0][0];
  a.BrB = term.model[0][1];
  a.BrC = term.model[0][2];
  a.Release = 1;
  a.SpeedIn = data.w();
  a.Ef = data.psim;
  SyncMachineResults r;
  Watch();
  ASSERT_EQ(RUN_FIXTURE({.dyni = [&] { SYNCM_INIT(init); },
                         .dyn =
                             [&] {
                               SYNC_MACHINE(a, r);
                               te = r.Te;
                             },
                         .out = after}),
            -1)
      << Console();
  const Cycles sm = Collect();

  ASSERT_EQ(pm.ac.size(), sm.ac.size());
  ASSERT_GT(pm.ac.size(), 25u);
  // The synchronous machine gives the torque that the shaft works against,
  // the five-state machine its own in motor orientation: the short circuit
  // brakes one and drives the other negative.
  for (std::size_t i = 0; i < pm.ac.size(); ++i) {
    EXPECT_NEAR(pm.ac[i], sm.ac[i], 0.02 * sm.ac[i]) << "cycle " << i;
    EXPECT_GT(sm.te[i], 0.0) << "cycle " << i;
    EXPECT_NEAR(-pm.te[i], sm.te[i], 0.02 * sm.te[i]) << "cycle " << i;
  }
}

}  // namespace
}  // namespace kavro::test
