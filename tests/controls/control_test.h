// Common ground of the control library's tests: a clean engine on the
// control bench, a time step exact in binary, and a check that a block ends
// the run under its name.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "controls/controls.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/control_bench.h"
#include "support/engine_test.h"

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
