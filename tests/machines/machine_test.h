// Common ground of the machine tests: a machine on a bus run as a fixture
// case through the time-step loop of the run control, with the set-up in the
// case's initialisation and SYNC_MACHINE in its dynamics part.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "casefiles/casefiles.h"
#include "machines/machines.h"
#include "network/network.h"
#include "runctl/engine.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/machine_bus.h"
#include "support/recording_case.h"

namespace kavro::test {

class MachineTest : public EngineTest {
 protected:
  MachineBus bus;
  SyncmInitArgs init;
  SyncMachineArgs args;
  SyncMachineResults res;
  // Called in the dynamics part just before and just after the machine, and
  // in the output part.
  std::function<void()> before;
  std::function<void()> behind;
  std::function<void()> after;
  // Set-up in place of SYNCM_INIT(init) (for the tests of the set-up's
  // failures and of other callers).
  std::function<void()> setup;

  void Build(const BusOptions& o) {
    init = STUDY_MACHINE_INIT();
    bus = MACHINE_BUS(o);
    args = STUDY_MACHINE_ARGS(bus.ss, bus.machine[0], bus.machine[1], bus.machine[2]);
  }

  // The whole run through RUNLOOP; returns the exit status (-1: the run
  // ended normally).
  int Run() {
    STARTSRC = "DATA";
    DELT_SAVED = DELT;
    PRINT_STEP = DELT * (bus.o.steps + 10);
    NRUN = NRUNS = 1;
    LASTRUN = LTRUE;
    RecordingCase rc;
    rc.action = [&](Entry e, const EntryCall&) {
      rc.calls.clear();
      if (e == Entry::DYNI) {
        if (setup)
          setup();
        else
          SYNCM_INIT(init);
      } else if (e == Entry::DYN) {
        MACHINE_BUS_STEP(bus);
        if (before) before();
        SYNC_MACHINE(args, res);
        if (behind) behind();
      } else if (e == Entry::OUT) {
        if (after) after();
      }
    };
    bool stop = false;
    return ExitStatus([&] { RUNLOOP(false, stop); });
  }

  // Slot k of the machine's block (the first machine's, at STOR(k)).
  static double Slot(int32_t k) { return STOR(k); }
  // Terminal voltage of phase k (0 to 2) and the current that the machine
  // branch takes from the terminal, kV and kA.
  double V(int32_t k) const { return VNODE(bus.node[k], bus.ss); }
  double I(int32_t k) const { return CBR(bus.machine[k], bus.ss); }
};

}  // namespace kavro::test
