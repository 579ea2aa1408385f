// The node-coupled synchronous machine: with its data as records it runs the
// branch-coupled machine's fixtures step for step; its records, their
// defaults and clamps, and the data it refuses.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "machine_test.h"
#include "machines/syncm_nodal.h"
#include "model_case.h"
#include "support/fixture_run.h"

namespace kavro::test {
namespace {

using namespace syncm;
const char* FILE_ = "study_machine_records.dta";
const std::string FLOW = " 1.04 0.75 0.0 0.0";

std::string Num(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

class NodalTest : public MachineTest {
 protected:
  SyncmNodalArgs nargs;
  SyncMachineResults nres;

  // The node-coupled machine on the bus's terminals with the controls of
  // `args`, its start-up source that of a load flow at V and theta.
  void Mirror(double V, double theta) {
    static_cast<SyncmControls&>(nargs) = args;
    nargs.SS = bus.ss;
    nargs.NodeA = bus.node[0];
    nargs.NodeB = bus.node[1];
    nargs.NodeC = bus.node[2];
    nargs.E0 = MACHINE_VB * V;
    nargs.theta0 = theta;
    nargs.MonSlot = init.Monitor;
  }
  int RunNodal() {
    return RUN_FIXTURE({.dyni = {},
                        .dyn =
                            [&] {
                              MACHINE_BUS_STEP(bus);
                              if (before) before();
                              const bool first = LTEST(FIRSTSTEP);
                              if (first) OPEN_MODULE_DATA(MACHINE_DATA);
                              SYNCM_NODAL(nargs, nres);
                              if (behind) behind();
                              if (first) CLOSEFILE();
                            },
                        .out = after});
  }
  void Data(const LineEdits& edits = {}) { USE_MACHINE_DATA(Dir(), FILE_, edits); }
  bool Has(const std::string& t) const { return Console().find(t) != std::string::npos; }

  // What each step leaves: the terminal voltages, the machine's terminal
  // currents, the currents of the network's own branches and the results.
  std::vector<double> State(const SyncMachineResults& r) const {
    std::vector<double> s;
    for (int32_t k = 0; k < 3; ++k) s.push_back(VNODE(bus.node[k], bus.ss));
    for (int32_t k = 0; k < 3; ++k) s.push_back(STOR(ITERM + k));
    for (const int32_t* br : {bus.bus, bus.fault, bus.load})
      for (int32_t k = 0; k < 3; ++k)
        if (br[k] != 0) s.push_back(CBR(br[k], bus.ss));
    const double res[13] = {r.Ef0, r.Vn, r.In, r.LoadAngle, r.Theta, r.Speed, r.Te,
                            r.P,   r.Q,  r.Tm0, r.TeF, double(r.MachineOn), r.Mon[0]};
    s.insert(s.end(), res, res + 13);
    return s;
  }

  // Runs the branch-coupled machine and then the node-coupled one on the
  // same bus; every quantity of every step agrees to 1e-9 of its peak (to
  // 1e-12 for those that a balanced run leaves at rounding, the neutral's).
  void ExpectSameRun(const BusOptions& o, double V, double theta, const LineEdits& edits) {
    std::vector<std::vector<double>> branch;
    after = [&] { branch.push_back(State(res)); };
    ASSERT_EQ(Run(), -1) << Console();
    const SyncMachineArgs a = args;
    const SyncmInitArgs i = init;
    const std::function<void()> step = before;

    ENGINE_RESET();
    Build(o);
    args = a;
    init = i;
    before = step;
    Mirror(V, theta);
    Data(edits);
    std::vector<double> peak(branch[0].size(), 0.0), worst(branch[0].size(), 0.0);
    std::size_t n = 0;
    after = [&] {
      ASSERT_LT(n, branch.size());
      const std::vector<double> s = State(nres);
      ASSERT_EQ(s.size(), branch[n].size());
      for (std::size_t k = 0; k < s.size(); ++k) {
        peak[k] = std::max(peak[k], std::fabs(branch[n][k]));
        worst[k] = std::max(worst[k], std::fabs(s[k] - branch[n][k]));
      }
      ++n;
    };
    ASSERT_EQ(RunNodal(), -1) << Console();
    EXPECT_EQ(n, branch.size());
    for (std::size_t k = 0; k < peak.size(); ++k)
      EXPECT_LE(worst[k], 1.0E-9 * peak[k] + 1.0E-12) << "quantity " << k << ", peak " << peak[k];
  }
};

TEST_F(NodalTest, AShortCircuitFromNoLoadRunsAsTheBranchCoupledMachine) {
  const double theta = 0.3;
  const BusOptions o{.steps = 6000, .V = 1.0, .theta = theta, .fault_step = 2000};
  Build(o);
  init.Init = {1.0, theta, 0.0, 0.0, 0.0};
  init.Monitor = {IFD, ID, IQ, THETA, SPEED, I0};
  args.Release = 1;
  args.Ef = 1.0;
  ExpectSameRun(o, 1.0, theta, {{FLOW, " 1.0 " + Num(theta) + " 0.0 0.0"}});
}

TEST_F(NodalTest, ALoadedMachineOnABusRunsAsTheBranchCoupledMachine) {
  const double V = 1.0, theta = 0.3, P = 0.8, Q = 0.6;
  const BusOptions o{.steps = 6000, .bus = true, .V = V, .theta = theta};
  Build(o);
  init.Rsh = 1.0E6;
  init.Init = {V, theta, P, Q, 0.0};
  init.Monitor = {IFD, ID, IQ, THETA, SPEED, I0};
  args.Release = 1;
  args.Ef = 1.79852;
  ExpectSameRun(o, V, theta,
                {{FLOW, " 1.0 0.3 0.8 0.6"},
                 {" 0.003059159211495971 0.163 300.0", " 0.003059159211495971 0.163 1.0E6"}});
}

// The start-up source on an R-L load, its release after Tramp + 0.04 s and
// the hand-over, in which the source conductance steps down every 2 ms.
TEST_F(NodalTest, TheStartUpAndTheHandOverRunAsTheBranchCoupledMachines) {
  const BusOptions o{.steps = 8000, .V = 1.04, .theta = 0.75, .load_R = 20.0, .load_L = 0.02};
  Build(o);
  init.Monitor = {IFD, ID, IQ, THETA, GS_BUILT, SRC_MAG};
  args.Ef = 1.04;
  before = [&] {
    args.Release = NSTEP >= 3000 ? 1 : 0;
    nargs.Release = args.Release;
  };
  ExpectSameRun(o, 1.04, 0.75, {});
}

TEST_F(NodalTest, FieldUnitsTakeTheRotorsFieldVoltageAndGiveTheFieldCurrent) {
  const double theta = 0.3, ef = 1.1;
  const BusOptions o{.steps = 3000, .V = 1.0, .theta = theta, .fault_step = 1000};
  double vf_scale = 0.0, ef_scale = 0.0;
  std::vector<std::vector<double>> runs[2];
  for (const int32_t units : {0, 1}) {
    ENGINE_RESET();
    Build(o);
    Data({{FLOW, " 1.0 " + Num(theta) + " 0.0 0.0"}});
    args.Release = 1;
    args.Ef = units == 1 ? vf_scale * ef : ef;
    Mirror(1.0, theta);
    nargs.FieldUnits = units;
    after = [&] {
      vf_scale = STOR(VF_SCALE);
      ef_scale = STOR(EF_SCALE);
      runs[units].push_back({VNODE(1, 1), nres.Te, units == 1 ? nres.Ef0 * ef_scale : nres.Ef0});
    };
    ASSERT_EQ(RunNodal(), -1) << Console();
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (std::size_t i = 0; i < runs[0].size(); ++i)
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(runs[1][i][k], runs[0][i][k], 1.0E-12 * (1.0 + std::fabs(runs[0][i][k])))
          << "step " << i << ", quantity " << k;
}

}  // namespace
}  // namespace kavro::test
