// Common ground of the five-state machine tests: the machine of
// tests/data/machines/five_state_magnet.dta at three terminals, open or
// shorted from the start, run through the time-step loop in its data-file
// form (PM_MACHINE at the nodes) or its argument form (PM_MACH_ARGS and
// PM_MACH_RTCF on machine branches).
#pragma once

#include <cmath>
#include <functional>

#include "casefiles/casefiles.h"
#include "machines/pm_machine.h"
#include "model_case.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/fixture_run.h"
#include "support/terminals.h"

namespace kavro::test {

struct PmData {
  double VLL = 13.8, S = 100.0, f = 60.0;  // kV, MVA, Hz
  double Xd = 1.0, Xq = 0.6, Xkdd = 1.0, Xkqq = 0.6, Xl = 0.1;
  double Ra = 0.005, Rkd = 0.02, Rkq = 0.02;
  double psim = 1.0;  // RMS p.u.; the data file holds the amplitude sqrt 2
  double Rs = -1.0, Ns = 10.0;

  double w() const { return 2.0 * M_PI * f; }
  double Vb() const { return VLL / std::sqrt(3.0); }
  double Ib() const { return S / (std::sqrt(3.0) * VLL); }
  double Zb() const { return Vb() / Ib(); }
  double psi() const { return std::sqrt(2.0) * psim; }
  double Xmd() const { return Xd - Xl; }
  double Xmq() const { return Xq - Xl; }
  double X2d() const { return Xd - Xmd() * Xmd() / Xkdd; }
  double X2q() const { return Xq - Xmq() * Xmq() / Xkqq; }
  // The companion resistance of X''d at the step delt.
  double Rm(double delt) const { return 2.0 * X2d() * Zb() / (w() * delt); }
};

class PmTest : public ModelCaseTest {
 protected:
  PmData data;
  Terminals term;
  double speed = 1.0;
  double Te = 0.0;

  // The terminals, open or shorted to ground from the start, with the R-C
  // branches and, for the argument form, the machine branches.
  void Net(double delt, double seconds, bool fault, bool args) {
    term = TERMINALS({.delt = delt,
                      .steps = static_cast<int32_t>(std::lround(seconds / delt)),
                      .fault = fault,
                      .model = args ? 1 : 0,
                      .damping = 1});
  }

  int RunFile(std::array<int32_t, 3> nodes = {1, 2, 3}) {
    return RunModel({}, {},
                    [&, nodes] {
                      const auto& d = term.damping[0];
                      PM_MACHINE(term.ss, nodes, d[0], d[1], d[2], speed, Te);
                    },
                    true);
  }

  void SetupArgs() {
    PM_MACH_ARGS(data.VLL, data.S, data.f, data.Xd, data.Xq, data.Xkdd, data.Xkqq, data.Xl,
                 data.Ra, data.Rkd, data.Rkq, data.psim, data.Rm(DELT), data.Rs, data.Ns);
  }
  int RunArgs() {
    return RunModel([&] { SetupArgs(); }, {},
                    [&] {
                      const auto& m = term.model[0];
                      const auto& d = term.damping[0];
                      PM_MACH_RTCF(term.ss, m[0], m[1], m[2], d[0], d[1], d[2], speed, Te);
                    },
                    false);
  }
};

}  // namespace kavro::test
