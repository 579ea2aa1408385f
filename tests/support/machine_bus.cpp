/*
 * Builds a three-phase test network around one synchronous machine, either straight in the engine
 * or as case files on disk, and drives its network side during a run. Both builders take the
 * branches in the same order, machine, bus, fault and load, three to a group. An absent group
 * keeps branch number 0, which the step function reads as "not there". Presets, source branches
 * and the update at each step share one EMF formula, so they agree in phase. The study case's
 * machine data are filled in here as well.
 */
#include "machine_bus.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "network/network.h"
#include "storage/fmtio.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/network_fixture.h"

namespace kavro::test {

namespace {
constexpr double TWOPI3 = 2.0943951023931953;

// One element is enough, so a pure R or a pure L load counts. A true result also means that the
// impedance in load_current is above zero.
bool has_load(const BusOptions& o) { return o.load_R > 0.0 || o.load_L > 0.0; }

// The load current of phase k one step before time zero, at the preset
// terminal voltage.
double load_current(const BusOptions& o, int32_t k) {
  // Magnitude and angle of R + jwL: 3 ohm with wL = 4 ohm gives z = 5 ohm and phi = 0.927 rad. The
  // division by z below needs a load, so callers test has_load first.
  const double z = std::hypot(o.load_R, MACHINE_W * o.load_L);
  const double phi = std::atan2(MACHINE_W * o.load_L, o.load_R);
  // BUS_EMF has the angle theta at t = -delt, so this is the preset voltage over z, lagging by
  // phi. With the base voltage in kV the current is in kA.
  return std::sqrt(2.0) * o.V * MACHINE_VB / z * std::sin(o.theta - TWOPI3 * k - phi);
}

// The number of branches of each kind that the options ask for.
int32_t branch_count(const BusOptions& o) {
  // The leading 1 stands for the machine's own group. A bus and a load without a fault give 3 (1 +
  // 1 + 0 + 1) = 9, and all four groups give 12, the size MACHINE_BUS asks for.
  return 3 * (1 + (o.bus ? 1 : 0) + (o.fault_step >= 0 ? 1 : 0) + (has_load(o) ? 1 : 0));
}
}  // namespace

void STUDY_MACHINE_CHECK(double& Ra, double& Xl) {
  // Takes the third result, which is dropped; Ra and Xl alone go back to the caller.
  double r17 = 0.0;
  SYNCM_CHECK(0, 0, 1, MACHINE_W, 0.278, 0.163, 1.0, 1.014, 0.28, 0.314, 1.0E-6, 0.77, 0.375, 0.228,
              Ra, Xl, r17);
}

SyncmInitArgs STUDY_MACHINE_INIT() {
  SyncmInitArgs a;
  a.Format = 1;
  a.NQ = 1;
  a.InitMode = 0;
  a.Monitor = {1, 1, 1, 1, 1, 1};
  a.Ib = MACHINE_IB;
  a.Vb = MACHINE_VB;
  a.w = MACHINE_W;
  a.Rn = 20.0;
  a.Xn = 0.0;
  a.H = 1.7;
  a.D = 0.01;
  a.Rsh = 300.0;
  STUDY_MACHINE_CHECK(a.Ra, a.Xl);
  a.Axis = {1.014, 0.28, 0.039, 0.314, 6.55, 1.0E6, 1.0E6, 0.77, 0.375, 0.071, 1.0E6, 1.0E6};
  a.SatI = {0.0, 1.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  a.SatV = {0.0, 1.6618255727063396, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // The first two values are the same 1.04 and 0.75 as V2 and theta2 below.
  a.Init = {1.04, 0.75, 0.0, 0.0, 0.0};
  a.Tramp = 0.1;
  a.Kpc = 100.0;
  a.Tpc = 0.2;
  a.V2 = 1.04;
  a.theta2 = 0.75;
  return a;
}

SyncMachineArgs STUDY_MACHINE_ARGS(int32_t ss, int32_t a, int32_t b, int32_t c) {
  SyncMachineArgs m;
  m.SS = ss;
  m.BrA = a;
  m.BrB = b;
  m.BrC = c;
  m.Units = 1.0;
  m.SpeedIn = MACHINE_W;
  m.Tm = 1.0;
  m.AccScale = 1.0;
  m.SpeedRef = MACHINE_W;
  m.Ef = 1.0;
  m.Mult = 1.0;
  return m;
}

// The added delt puts the angle theta at t = -delt instead of at zero. With V = 1 and theta = 0,
// phase 1 then starts at 11.268 sin(-120 degrees) = -9.758 kV.
double BUS_EMF(const MachineBus& m, int32_t k, double t) {
  return std::sqrt(2.0) * m.o.V * MACHINE_VB *
         std::sin(MACHINE_W * (t + m.o.delt) + m.o.theta - TWOPI3 * k);
}

MachineBus MACHINE_BUS(const BusOptions& o) {
  MachineBus m;
  m.o = o;
  // Has to come first, as it allocates and clears the arrays that the presets and branches are
  // written to.
  NET_SETUP({.nodes = 3, .branches = 12, .delt = o.delt, .storage = 400}, o.steps);
  // The terminals are preset before the branches are added because NET_BRANCH forms its history
  // terms from the branch voltage it finds at that moment.
  for (int32_t k = 0; k < 3; ++k) VNODE(m.node[k], m.ss) = BUS_EMF(m, k, -o.delt);
  for (int32_t k = 0; k < 3; ++k)
    m.machine[k] = NET_BRANCH(m.ss, {.from = m.node[k], .to = 0, .defined = true});
  if (o.bus)
    for (int32_t k = 0; k < 3; ++k)
      m.bus[k] = NET_BRANCH(m.ss, {.from = 0, .to = m.node[k], .R = 1.0E-4,
                                   .E = BUS_EMF(m, k, -o.delt), .source = true});
  if (o.fault_step >= 0)
    for (int32_t k = 0; k < 3; ++k)
      m.fault[k] = NET_BRANCH(m.ss, {.from = m.node[k], .to = 0, .sw = true});
  if (has_load(o))
    for (int32_t k = 0; k < 3; ++k)
      m.load[k] = NET_BRANCH(m.ss, {.from = m.node[k], .to = 0, .R = o.load_R, .L = o.load_L,
                                    .I0 = load_current(o, k)});
  return m;
}

namespace {
// The page's entries of the node map: its subsystem, ground and the three
// terminals.
constexpr int32_t PAGE_ENTRIES = 5;
}  // namespace

MachineBus MACHINE_BUS_FILES(const BusOptions& o, int32_t channels, const std::string& parameters) {
  MachineBus m;
  m.o = o;
  const int32_t branches = branch_count(o);
  int32_t n = 0;
  // Counting starts at 1, which leaves 0 to mark an absent group. With a fault but no bus, the
  // fault switches are 4 to 6.
  for (int32_t k = 0; k < 3; ++k) m.machine[k] = ++n;
  if (o.bus)
    for (int32_t k = 0; k < 3; ++k) m.bus[k] = ++n;
  if (o.fault_step >= 0)
    for (int32_t k = 0; k < 3; ++k) m.fault[k] = ++n;
  if (has_load(o))
    for (int32_t k = 0; k < 3; ++k) m.load[k] = ++n;
  std::ostringstream map;
  map << "! A synchronous machine on a bus\nDIMENSIONS:\nNODES = 3\nSUBSYS = 1\nBRANCHES = "
      << branches << "\nPGBS = " << channels << "\nSTOR = " << syncm::BLOCK
      << "\nRTCI = " << syncm::NRTCI_MACHINE << "\nRTCF = " << syncm::NRTCF_MACHINE
      << "\nNNODES = " << PAGE_ENTRIES << "\nSUBSYSPAGE = 1\nNPAGES = 1\n";
  // The finish time follows from the step count: 1000 steps of 50 us give 0.05 s. The caller's
  // lines close the section and must end in a newline, since the next keyword follows them
  // directly.
  map << "PARAMETERS:\nTITLE = 'Machine on a bus'\nTIME_STEP = " << LIST_REAL(o.delt)
      << "\nPRINT_STEP = " << LIST_REAL(o.delt) << "\nFINISH_TIME = " << LIST_REAL(o.steps * o.delt)
      << "\n" << parameters;
  map << "SUBSYSDIM:\n1 3\nSUBS:\n1 1\nPGBList:\n";
  for (int32_t k = 1; k <= channels; ++k) map << "channel " << k << "\n";
  map << "MAP: page.dta\n1 3 1 2 3\nENDCASE:\n";

  std::ostringstream page;
  page << "! The machine's page\nVOLTAGES:\n";
  for (int32_t k = 0; k < 3; ++k) page << m.node[k] << " " << LIST_REAL(BUS_EMF(m, k, -o.delt)) << "\n";
  page << "BRANCHES:\n";
  for (int32_t k = 0; k < 3; ++k) page << m.node[k] << " 0 D\n";
  if (o.bus)
    for (int32_t k = 0; k < 3; ++k)
      page << "0 " << m.node[k] << " RE 1.0E-4 " << LIST_REAL(BUS_EMF(m, k, -o.delt)) << "\n";
  if (o.fault_step >= 0)
    for (int32_t k = 0; k < 3; ++k) page << m.node[k] << " 0 S\n";
  if (has_load(o)) {
    for (int32_t k = 0; k < 3; ++k) {
      // The type letters and the values after them must keep the same order: a load with both
      // elements reads "RLi", then R, L and the initial current.
      page << m.node[k] << " 0 " << (o.load_R > 0.0 ? "R" : "") << (o.load_L > 0.0 ? "L" : "")
           << "i";
      if (o.load_R > 0.0) page << " " << LIST_REAL(o.load_R);
      if (o.load_L > 0.0) page << " " << LIST_REAL(o.load_L);
      page << " " << LIST_REAL(load_current(o, k)) << "\n";
    }
  }
  page << "DATADSD:\nDATADSO:\nENDPAGE:\n";
  // Each unnamed stream closes at the end of its statement, so both files are written out before
  // the function returns.
  std::ofstream("case.map", std::ios::binary) << map.str();
  std::ofstream("page.dta", std::ios::binary) << page.str();
  return m;
}

int32_t MACHINE_PAGE_SHARE(const MachineBus& m) {
  NNODE += PAGE_ENTRIES;
  // Moves on before SUBS is read below, so that the lookup gives this page's subsystem and not the
  // one before it.
  NSUBS += 1;
  NTXFR += 1;
  const int32_t s = SUBS(NSUBS);
  NBRCH(s) += branch_count(m.o);
  return s;
}

void MACHINE_BUS_STEP(const MachineBus& m) {
  // Groups are filled three at a time, so the first number tells whether the whole group exists.
  if (m.bus[0] != 0)
    for (int32_t k = 0; k < 3; ++k) EBR(m.bus[k], m.ss) = BUS_EMF(m, k, TIME);
  if (m.fault[0] != 0) {
    // Registration comes before the closing test, so a fault at step 0 finds its switches already
    // set up.
    if (LTEST(FIRSTSTEP))
      for (int32_t k = 0; k < 3; ++k) SWBR_SETUP(m.ss, m.fault[k], 1.0E-5, 1.0E6, 0.0, 0.0, "FAULT");
    if (NSTEP == m.o.fault_step)
      for (int32_t k = 0; k < 3; ++k) SWBR_ON(m.ss, m.fault[k], 6, 0.0);
  }
}

}  // namespace kavro::test
