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
const std::string FLOW_LINE = " 1.04 0.75 0.0 0.0";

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
  ExpectSameRun(o, 1.0, theta, {{FLOW_LINE, " 1.0 " + Num(theta) + " 0.0 0.0"}});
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
                {{FLOW_LINE, " 1.0 0.3 0.8 0.6"},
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
    Data({{FLOW_LINE, " 1.0 " + Num(theta) + " 0.0 0.0"}});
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

// The records of circuit data with their defaults and clamps: a one-q
// circuit machine whose records leave values to their defaults with "/".
TEST_F(NodalTest, CircuitRecordsTakeTheirDefaultsAndClamps) {
  Build({.steps = 20});
  Data({{" 1 1 1", " 0 1 1"},
        {" 5.02 7.9674 376.991118431 20.0 0.0", " 5.02 7.9674 376.991118431 /"},
        {" 1.7 0.01", " 0.0 0.01"},
        {" 0.003059159211495971 0.163 300.0", " 0.003 0.163 50.0"},
        {" 1.014 0.28 0.039 0.314 6.55 1.0E6 1.0E6", " 0.851 4.2E-4 0.185 0.0446 0.508 0.0 7.0"},
        {" 0.77 0.375 0.071 1.0E6 1.0E6 1.0E6", " 0.607 0.0348 0.326 /"},
        {FLOW_LINE, " 1.0 0.3 /"},
        {" 0.1 100.0 0.2", " -2.0 10.0 0.01"}});
  Mirror(1.0, 0.3);
  ASSERT_EQ(RunNodal(), -1) << Console();
  // H below 1e-38 is announced and the run goes on.
  EXPECT_TRUE(Has(" WARNING: Sync. Machine Inertia set too low\n")) << Console();
  const struct {
    int32_t slot;
    double value;
  } want[] = {{FORMAT, 0.0},  {QFLAG, 0.0},   {FROMFLOW, 1.0}, {IB, 5.02},      {RN, 1.0E4},
              {XN, 0.0},      {H, 0.0},       {RA, 0.003},     {RSH, 66.7},     {XMD, 0.851},
              {RF, 4.2E-4},   {XF, 0.185},    {RKD, 0.0446},   {XKD, 0.508},    {XFKD, 0.0},
              {37, 7.0},      {DDATA, 1.0E6}, {57, 1.0E6},     {XMQ, 0.607},    {RKQ1, 0.0348},
              {XKQ1, 0.326},  {RKQ2, 1.0E6},  {XKQ12, 1.0E6},  {QDATA, 1.0E6},  {66, 1.0E6},
              {FLOW, 1.0},    {FLOW + 1, 0.3}, {FLOW + 2, 0.0}, {FLOW + 3, 0.0}, {TRAMP, 0.0},
              {KPC, 10.0},    {TPC, 0.05},    {INIT_SPEED, MACHINE_W}, {NSAT, 2.0}};
  for (const auto& w : want) EXPECT_EQ(STOR(w.slot), w.value) << "slot " << w.slot;
  // The state of the load flow at no load: on the q axis, no armature
  // current, the field current of 1 p.u. of voltage on the curve.
  EXPECT_NEAR(STOR(INIT_THETA), 0.3 + M_PI, 1.0E-12);
  EXPECT_NEAR(STOR(INIT_ID), 0.0, 1.0E-12);
  EXPECT_NEAR(STOR(INIT_IFD), std::sqrt(2.0) / 0.851, 1.0E-12);
}

// The records of reactances and time constants with a given initial state:
// the circuits as the conversion gives them, two q-axis circuits, the speed
// and the start-up controls by default.
TEST_F(NodalTest, ReactanceRecordsAreConvertedAndAGivenStateTaken) {
  Build({.steps = 20});
  Data({{" 1 1 1", " 1 2 0"},
        {" 0.77 0.375 0.071 1.0E6 1.0E6 1.0E6", " 0.77 0.375 0.071 0.5 0.9 5.0"},
        {FLOW_LINE, " 0.5 0.1 -0.2 1.6 /"},
        {" 0.1 100.0 0.2", " -1.0 /"}});
  Mirror(1.0, 0.3);
  ASSERT_EQ(RunNodal(), -1) << Console();
  DAxisCircuit d;
  SYNCM_PARCNV(0.163, MACHINE_W, 1.014, 0.28, 0.039, 0.314, 6.55, 1.0E6, 1.0E6, d);
  QAxisCircuit q;
  SYNCM_PARCN2(0.163, MACHINE_W, 1.0, 0.77, 0.375, 0.071, 0.5, 0.9, q);
  const struct {
    int32_t slot;
    double value;
  } want[] = {{FORMAT, 1.0},     {QFLAG, 1.0},      {FROMFLOW, 0.0},  {XMD, d.Xmd},
              {RF, d.Rf},        {XF, d.Xf},        {RKD, d.Rkd},     {XKD, d.Xkd},
              {XFKD, d.Xfkd},    {DDATA, 1.014},    {DDATA + 4, 6.55}, {XMQ, q.Xmq},
              {RKQ1, q.Rkq1},    {XKQ1, q.Xkq1},    {RKQ2, q.Rkq2},   {XKQ2, q.Xkq2},
              {XKQ12, 0.0},      {QDATA + 3, 0.5},  {66, 5.0},        {INIT_THETA, 0.5},
              {INIT_ID, 0.1},    {INIT_IQ, -0.2},   {INIT_IFD, 1.6},  {INIT_SPEED, MACHINE_W},
              {FLOW, 1.0E6},     {FLOW + 3, 1.0E6}, {TRAMP, 0.0},     {KPC, 10.0},
              {TPC, 0.1}};
  for (const auto& w : want) EXPECT_EQ(STOR(w.slot), w.value) << "slot " << w.slot;
  EXPECT_LT(q.Rkq2, 1.0E5);  // the second q circuit is a real one
}

// SYNCM_RDDATA on its own: the records into the block at NEXC, which stays.
TEST_F(NodalTest, TheRecordsGoIntoTheBlockAtTheStoragePointer) {
  Build({.steps = 20});
  Data();
  NEXC = 7;
  ASSERT_EQ(ExitStatus([] {
              OPEN_MODULE_DATA(MACHINE_DATA);
              SYNCM_RDDATA();
            }),
            -1)
      << Console();
  EXPECT_EQ(NEXC, 7);
  EXPECT_EQ(STOR(7 + IB), 5.02);
  EXPECT_EQ(STOR(7 + FLOW), 1.04);
  EXPECT_EQ(STOR(7 + TPC), 0.2);
  EXPECT_EQ(STOR(7 + NSAT), 2.0);
  EXPECT_EQ(STOR(7), 0.0);
}

TEST_F(NodalTest, TakesItsBlockAndDeclaresItsNodesOnly) {
  for (const double units : {1.0, 0.0}) {
    SCOPED_TRACE("units " + std::to_string(units));
    ENGINE_RESET();
    Build({.steps = 20, .load_R = 100.0, .load_L = 0.1});
    Data();
    Mirror(1.04, 0.75);
    nargs.Units = units;
    Pointers at;
    int32_t other = 0;
    before = [&] { at = Pointers::Now(); };
    behind = [&] {
      other += PointerText(Pointers::Now().Since(at)) != PointerText(Pointers{.NEXC = BLOCK});
    };
    ASSERT_EQ(RunNodal(), -1) << Console();
    EXPECT_EQ(other, 0);
    // The subtransient inductance and the shunt resistance of each unit at
    // each node; none with no unit, where both would be infinite.
    ASSERT_EQ(NHARM, units > 0.0 ? 6 : 0);
    for (int32_t e = 1; e <= NHARM; ++e) {
      EXPECT_EQ(HARMTYPE(e), e % 2 == 1 ? 1 : 0);
      EXPECT_EQ(HARMINT2(e), bus.node[(e - 1) / 2]);
      EXPECT_EQ(HARMINT8(e), bus.ss);
      EXPECT_NEAR(HARMVAL1(e), e % 2 == 1 ? 1.0 / (2.0 * STOR(G_SUB)) : 300.0 * STOR(ZB), 1.0E-9);
    }
  }
}

TEST_F(NodalTest, BadDataOrArgumentsEndTheRun) {
  const struct {
    const char* what;
    LineEdits edits;
    std::function<void(SyncmNodalArgs&)> change;
    const char* line;
    const char* name;
  } cases[] = {
      {"a number that does not read", {{" 1.7 0.01", " 1.7 0.0l"}}, {},
       " Error while reading data\n", "SYNCM_NODAL"},
      {"records missing", {{FLOW_LINE, "DATADSO:"}}, {}, " Error while reading data\n", "SYNCM_NODAL"},
      {"a curve of one point",
       {{" 0 0 1.0 1.6618255727063396 -1.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
         " 0 0 -1.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}},
       {}, " Saturation curve needs two points with rising currents[ 0 : 0 ]\n", "SYNC_MACHINE"},
      {"a node 0", {}, [](SyncmNodalArgs& a) { a.NodeB = 0; }, " Zero Node Number\n",
       "SYNCM_NODAL"},
      {"a monitored slot outside the block", {},
       [](SyncmNodalArgs& a) { a.MonSlot[3] = 376; },
       " Monitored slot must be 1 to 375[ 0 : 0 ]\n", "SYNC_MACHINE"},
      {"a free rotor without inertia", {{" 1.7 0.01", " 0.0 0.01"}},
       [](SyncmNodalArgs& a) {
         a.Release = 1;
         a.FreeRotor = 1;
       },
       " ERROR: Unrealistic inertia in Sync. Machine\n", "SYNC_MACHINE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    Build({.steps = 20});
    Data(c.edits);
    Mirror(1.04, 0.75);
    if (c.change) c.change(nargs);
    EXPECT_EQ(RunNodal(), 0);
    EXPECT_TRUE(Has(c.line)) << Console();
    EXPECT_TRUE(Has(std::string("ERROR: Abnormal termination of KAVRO by ") + c.name)) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
