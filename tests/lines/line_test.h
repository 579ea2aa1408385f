// Shared ground of the line tests: a case of lines read from its files
// through READDATA, then stepped through the network solution.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "casefiles/snapshot.h"
#include "network/solver.h"
#include "transformers/transformers.h"
#include "lines/lines.h"
#include "storage/dims.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/line_fixture.h"
#include "support/line_models.h"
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

// The line reader on its own, with tables sized by the given dimensions
// rather than by the scan: the limits of a later run of the case, and the
// reader's own reports of records it cannot read.
class DslintTest : public LineTest {
 protected:
  static constexpr double DT = 50.0E-6;
  void SetUp() override {
    LineTest::SetUp();
    // Two subsystems of 3 nodes; one modal line of two conductors, 2 poles.
    Dims({{5, 2}, {6, 1}, {8, 2}, {31, 30}, {32, 4}, {34, 2}, {35, 2}, {36, 2}, {58, 1}});
  }
  void Dims(const std::map<int, int32_t>& lines, double delt = DT) {
    ENGINE_RESET();
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMNODES = 3;
    DIMSUBSYS = 2;
    DIMSUBSYSPG = 2;
    DIMNNODES = 10;
    for (const auto& [k, v] : lines) DIMS.RAW[k] = v;
    int32_t fail = 0, status = 0;
    ALLOC_ALL(fail);
    ALLOC_SSLIST(ND2, status);
    NRUN = 1;
    CLEARARRAYS();
    ALLOC_SSMAT(ND2, SUBSYSDIM, status);
    NSS = 2;
    NBUS(1) = NBUS(2) = 3;
    SUBS(1) = 1;
    SUBS(2) = 2;
    DELT = delt;
    RUNQV01 = 1e99;
  }
  // DSLINT on a section of the page file page.dta, the page's entries of
  // SUBS after `subsbase`; the exit status or -1.
  int Section(const std::string& text, const std::map<std::string, std::string>& files = {},
              int32_t subsbase = 0) {
    for (const auto& [name, body] : files) WriteFile(Dir() / name, body);
    WriteFile(Dir() / "page.dta", text + "BRANCHES:\nENDPAGE\n");
    MAPUNIT = UNIT_STACK_BASE;
    DATAFILE = "page.dta";
    OPENFILE();
    RDCMNT();
    return ExitStatus([subsbase] { DSLINT(0, subsbase); });
  }
};

// Every node voltage of a run of two subsystems of n nodes, steps 0 to
// last, subsystem after subsystem in each step.
inline std::vector<double> Run2(int32_t n, int32_t last) {
  std::vector<double> v;
  NET_STARTRUN(last + 1);
  for (int32_t k = 0; k <= last; ++k) {
    NET_STEP();
    for (int32_t s = 1; s <= 2; ++s)
      for (int32_t j = 1; j <= n; ++j) v.push_back(VNODE(j, s));
  }
  return v;
}

// got equals want to `rel` of the largest value of want.
inline void ExpectSameRun(const std::vector<double>& got, const std::vector<double>& want,
                          double rel) {
  ASSERT_EQ(got.size(), want.size());
  double top = 0.0;
  for (double w : want) top = std::max(top, std::fabs(w));
  ASSERT_GT(top, 0.0);
  for (std::size_t k = 0; k < want.size(); ++k) ASSERT_NEAR(got[k], want[k], rel * top) << k;
}

// A line of n conductors behind a header, from subsystem 1 to subsystem 2
// (nodes 1 to n), its constants file `file` holding `model`; the lines of
// the two BRANCHES: sections given.
inline LineCase HeaderCase(int32_t n, const std::string& file, const std::string& model,
                           const std::string& sending, const std::string& receiving,
                           double delt) {
  LineCase c;
  c.delt = delt;
  c.nodes = {std::max(n, 1), std::max(n, 1)};
  c.branches = {sending, receiving};
  c.global_lines = LINE_HEADER(n, file);
  c.files = {{file, model}};
  return c;
}

// The case read (run 1 from the case files) is run to step `last`, a
// snapshot taken after step `at`; then a new program starts from the
// snapshot as a run does (every subsystem refactored, the line tables
// checked) and goes on to `last`. Returned: the node voltages of n nodes of
// both subsystems and both ends' currents of line row 1 after each step
// from at + 1 on, of the uninterrupted run and of the restart. The failures
// of a snapshot show in the console.
struct SnapshotRuns {
  std::vector<double> uninterrupted, restarted;
};
inline void SampleTwoEnds(std::vector<double>& out, int32_t n) {
  for (int32_t s = 1; s <= 2; ++s)
    for (int32_t j = 1; j <= n; ++j) {
      out.push_back(VNODE(j, s));
      out.push_back(RUNRW02(j, s, 1));
    }
}
inline SnapshotRuns RUN_WITH_SNAPSHOT(int32_t n, int32_t at, int32_t last) {
  SnapshotRuns r;
  NET_STARTRUN(last + 1);
  for (int32_t k = 0; k <= last; ++k) {
    NET_STEP();
    if (k > at) SampleTwoEnds(r.uninterrupted, n);
    if (k != at) continue;
    SNAPNAME = "lines.snp";
    SNAPREPEAT = LFALSE;
    RUNIV08 = LFALSE;
    RUNIV06 = 0;
    // Within the step, as the time-step loop writes it.
    --NSTEP;
    if (ExitStatus(WRITESNP) != -1) return r;
    ++NSTEP;
  }
  ENGINE_RESET();
  STARTSRC = "SNAP";
  STARTFILE = "lines.snp";
  NRUN = 1;
  MAPUNIT = UNIT_STACK_BASE;
  if (ExitStatus(READSNP) != -1) return r;
  NSTEP = SNAP_IIISNP + 1;
  NSTEPS = NSTEPFIN = last + 1;
  FIRSTSTEP = LFALSE;
  RUNSTEP1 = LTRUE;
  for (int32_t s = 1; s <= NSS; ++s) SUBSYSTEM_RUNSTART(s);
  ExitStatus([&] {
    while (NSTEP <= last) {
      NET_STEP();
      SampleTwoEnds(r.restarted, n);
    }
  });
  return r;
}

// True when the console holds the lines, one after the other.
inline ::testing::AssertionResult HasLines(const std::vector<std::string>& console,
                                           const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + lines.size() <= console.size(); ++i) {
    std::size_t k = 0;
    while (k < lines.size() && console[i + k] == lines[k]) ++k;
    if (k == lines.size()) return ::testing::AssertionSuccess();
  }
  std::string all;
  for (const std::string& l : console) all += l + "\n";
  return ::testing::AssertionFailure() << "lines not found in:\n" << all;
}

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
inline std::string Num(double v) { return REAL_TEXT(v); }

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
