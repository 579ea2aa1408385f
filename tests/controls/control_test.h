// Common ground of the control library's tests: a clean engine on the
// control bench, a time step exact in binary, and a check that a block ends
// the run under its name.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "controls/controls.h"
#include "storage/runstate.h"
#include "network/network.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/control_bench.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"

namespace kavro::test {

// 2^-14 s: sums and multiples of it are exact.
constexpr double DT_BINARY = 1.0 / 16384.0;
constexpr double PI = 3.141592653589793;

class ControlTest : public EngineTest {
 protected:
  static void Bench(double delt = 50.0E-6, int32_t nodes = 0, int32_t steps = 1000000) {
    BenchDims d;
    d.delt = delt;
    d.nodes = nodes;
    d.steps = steps;
    BENCH_SETUP(d);
  }
  // Nodes 1 to 3 of subsystem 1, each fed by a source behind 1 ohm and
  // loaded with 3 ohm to ground, so that a node's voltage is 3/4 of its
  // source; Bus3() sets the sources for the node voltages v.
  int32_t phase_[3] = {};
  void ThreePhaseBus(double delt = 50.0E-6) {
    Bench(delt, 3);
    for (int32_t k = 0; k < 3; ++k) {
      phase_[k] = NET_BRANCH(1, {.from = 0, .to = k + 1, .R = 1.0, .source = true});
      NET_BRANCH(1, {.from = k + 1, .to = 0, .R = 3.0});
    }
  }
  void Bus3(double va, double vb, double vc) const {
    const double v[] = {va, vb, vc};
    for (int32_t k = 0; k < 3; ++k) EBR(phase_[k], 1) = v[k] / 0.75;
  }
  // A balanced set of phase peak V at angle p (va = V sin p).
  static std::array<double, 3> Balanced(double V, double p) {
    return {V * std::sin(p), V * std::sin(p - 2.0 * PI / 3.0), V * std::sin(p + 2.0 * PI / 3.0)};
  }
  // The value of f on each of `steps` steps from the present one.
  static std::vector<double> Run(int32_t steps, const std::function<double()>& f) {
    std::vector<double> out;
    for (int32_t k = 0; k < steps; ++k) BENCH_STEP([&] { out.push_back(f()); });
    return out;
  }
  // One step as the case code makes it: on the first step its data file
  // is open while the blocks run and closed after them; the blocks must
  // leave it on top of the unit stack.
  int32_t case_unit_ = 0;
  void CaseStep(const std::function<void()>& blocks) {
    BENCH_STEP([&] {
      const bool first = LTEST(FIRSTSTEP);
      if (first) {
        WriteFile("case.dta", "DATADSD:\n");
        DATAFILE = "case.dta";
        OPENFILE();
        case_unit_ = MAPUNIT;
      }
      blocks();
      if (first) {
        EXPECT_EQ(MAPUNIT, case_unit_) << "the case's file is on top again";
        CLOSEFILE();
      }
    });
  }
  // f ends the run stand-alone (status 0) under `name`, and the console
  // holds `text`.
  void ExpectEnd(const std::function<void()>& f, const std::string& name,
                 const std::string& text) {
    EXPECT_EQ(ExitStatus(f), 0) << name;
    EXPECT_NE(Console().find(text), std::string::npos) << Console();
    EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine(name))) << Console();
  }
};

}  // namespace kavro::test
