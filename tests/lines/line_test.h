// Shared ground of the line tests: a case of lines read from its files
// through READDATA, then stepped through the network solution.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "transformers/transformers.h"
#include "lines/lines.h"
#include "storage/ssmat.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/line_fixture.h"
#include "support/network_fixture.h"

namespace kavro::test {

class LineTest : public EngineTest {
 protected:
  // Reads the case; a failure shows the console.
  ::testing::AssertionResult Read(const LineCase& c) {
    if (ExitStatus([&] { LINE_CASE_READ(c); }) == -1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Console();
  }
  // The exit status of reading the case (-1 when it was read).
  int ReadStatus(const LineCase& c) {
    return ExitStatus([&] { LINE_CASE_READ(c); });
  }
  // Steps 0 to last; `sample` after each, `dynamics` before each solution.
  static void Run(int32_t last, const std::function<void(int32_t)>& sample,
                  const std::function<void()>& dynamics = {}) {
    NET_STARTRUN(last + 1);
    for (int32_t k = 0; k <= last; ++k) {
      NET_STEP(dynamics);
      if (sample) sample(k);
    }
  }
  // The node voltage of every step 0 to last.
  static std::vector<double> Voltages(int32_t node, int32_t ss, int32_t last,
                                      const std::function<void()>& dynamics = {}) {
    std::vector<double> v;
    Run(last, [&](int32_t) { v.push_back(VNODE(node, ss)); }, dynamics);
    return v;
  }
};

// One mode record of a single-conductor inline Bergeron line: nodes 1 and 1,
// travel time in ms, Zc, the two resistances per unit length, T = 1.
inline std::string BergeronMode(double tau_ms, double zc, double r1 = 0.0, double r2 = 0.0,
                                int32_t a = 1, int32_t b = 1) {
  char text[200];
  std::snprintf(text, sizeof text, " %d %d %.17g %.17g %.17g %.17g 1.0\n", a, b, tau_ms, zc, r1,
                r2);
  return text;
}

// The line record of an inline Bergeron line of n conductors between
// subsystems s1 and s2 (no smoothing split, no smoothing of the history
// currents unless tau1 is given).
inline std::string BergeronLine(int32_t n, int32_t s1, int32_t s2, double length = 300.0,
                                double tau1 = 1.0E-6, double flow = 0.0, double fhigh = 0.0,
                                double tau2 = 0.0) {
  char text[200];
  std::snprintf(text, sizeof text, " %d 0 %d %d %.17g %.17g %.17g %.17g %.17g\n", n, s1, s2, flow,
                fhigh, length, tau1, tau2);
  return text;
}

// A real in a record, with every digit.
inline std::string Num(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.17g", v);
  return t;
}

// A header block of n conductors from nodes 1.. of subsystem ss1 to nodes
// 1.. of subsystem ss2 (or the node lists given), naming `file`.
inline std::string Header(int32_t n, const std::string& file, const std::string& nodes1 = "",
                          const std::string& nodes2 = "",
                          const std::string& input = "TLINE-INPUT-DATA  x", int32_t ss1 = 1,
                          int32_t ss2 = 2) {
  std::string count;
  for (int32_t k = 1; k <= n; ++k) count += " " + std::to_string(k);
  const std::string a = nodes1.empty() ? count : nodes1;
  const std::string b = nodes2.empty() ? count : nodes2;
  return "MERIX Line Constants\n " + std::to_string(n) + " 0\n " + std::to_string(ss1) + a +
         "\n " + std::to_string(ss2) + b + "\n" + input + "\nTLINE-OUTPUT-DATA " + file + "\n";
}

}  // namespace kavro::test
