// Lines across a snapshot: a run of a lossy, smoothed three-phase Bergeron
// line and a frequency-dependent line, restarted from its snapshot, goes on
// as the run that was never stopped, the line-end currents included.
//
// The case runs from its files through the engine main program, its code
// driving the sources and putting the line ends on the output channels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "line_test.h"
#include "network/network.h"
#include "runctl/studycase.h"
#include "storage/dims.h"
#include "storage/runstate.h"
#include "support/restart_dialog.h"

namespace kavro::test {
namespace {

constexpr double DT = 50.0E-6;
constexpr int32_t SNAP_STEP = 400;  // 20 ms
constexpr int32_t LAST_STEP = 800;
constexpr int32_t CHANNELS = 8;
constexpr double W = 314.1592653589793;  // 50 Hz

// The three-phase line's constants file: smoothing split between 10 Hz and
// 1 kHz, the first mode's history smoothed with 1 ms (tau1 = 0), losses on
// every mode, travel times of fractional steps, the transformation left to
// the default.
const char* const TLO3 =
    " 3 0 0 0 10.0 1000.0 300.0 0.0 1.0E-6\n"
    " 0 0 1.23 600.0 0.2 0.3 0.0 0.0 0.0\n"
    " 0 0 1.01 300.0 0.05 0.05 0.0 0.0 0.0\n"
    " 0 0 1.01 300.0 0.05 0.05 0.0 0.0 0.0\n";

// The frequency-dependent line's constants file: one mode of 0.73 ms, surge
// impedance 400 + 2e5/(s + 2000) ohm, propagation 2000/(s + 2000), the
// transformation entry 1.
const char* const TLOFD =
    "FRE-DEP 1 0 0 0\n 0 0 0.73\n"
    " 1 400.0 0.0\n -2000.0\n 0.0\n 200000.0\n 0.0\n"
    " 1 0.0 0.0\n -2000.0\n 0.0\n 2000.0\n 0.0\n"
    " 0 1.0 0.0\n";

// Sources behind 100 ohm at nodes 1 to 4 of subsystem 1 (branches 1 to 4);
// the three-phase line from nodes 1 to 3 to the open nodes 1 to 3 of
// subsystem 2, the fitted line from node 4 to node 4 there, loaded by
// 500 ohm.
LineCase Case(const std::string& parameters) {
  LineCase c;
  c.nodes = {4, 4};
  c.branches = {" 0 1 RE 100.0 0.0\n 0 2 RE 100.0 0.0\n 0 3 RE 100.0 0.0\n 0 4 RE 100.0 0.0\n",
                " 4 0 R 500.0\n"};
  c.global_lines = Header(3, "line3.tlo", "", "", "TLINE-INPUT-DATA  lossy smoothed line") +
                   Header(1, "fd.tlo", " 4", " 4", "TLINE-INPUT-DATA  fitted line");
  c.files = {{"line3.tlo", TLO3}, {"fd.tlo", TLOFD}};
  c.dimensions = " PGBS = " + std::to_string(CHANNELS) + "\n";
  c.parameters = " FINISH_TIME = " + Num(LAST_STEP * DT) + "\n" + parameters;
  c.sections = "PGBList:\n";
  for (int32_t k = 1; k <= CHANNELS; ++k) c.sections += "line end " + std::to_string(k) + "\n";
  return c;
}

// One step as the output part sees it: the voltages of nodes 1 to 4 of
// both subsystems, then the currents into the lines at both ends (three
// conductors of the first line, one of the second).
struct Sample {
  int32_t step = 0;
  std::vector<double> values;
};
constexpr std::size_t VOLTAGES = 8;

std::vector<Sample>* samples = nullptr;
// The three-phase line's share of the history current that the smoothing
// split leaves unsmoothed, and the first mode's smoothing factor per step.
double split = 0.0, smoothing = 0.0;

// The case is the only module of its map: each part of the step takes the
// whole node map and every page.
void take_map() {
  NNODE += DIMNNODES;
  NSUBS += DIMSUBSYSPG;
  NTXFR += DIMNPAGES;
}

void dyn() {
  take_map();
  // Unequal phases, so that the ground mode carries a wave too.
  const double amplitude[4] = {100.0, 70.0, 40.0, 100.0};
  for (int32_t b = 1; b <= 4; ++b)
    EBR(b, 1) = amplitude[b - 1] * std::sin(W * TIME - 2.0943951023931953 * (b - 1));
}

void out() {
  take_map();
  Sample x{NSTEP, {}};
  for (int32_t s = 1; s <= 2; ++s)
    for (int32_t n = 1; n <= 4; ++n) x.values.push_back(VNODE(n, s));
  for (int32_t e = 1; e <= 2; ++e)
    for (int32_t j = 1; j <= 3; ++j) x.values.push_back(RUNRW02(j, e, 1));
  for (int32_t e = 1; e <= 2; ++e) x.values.push_back(RUNRW02(1, e, 2));
  const int32_t p = MODCNT1;
  MODCNT1 += CHANNELS;
  for (int32_t k = 1; k <= 4; ++k) PGB(p + k) = VNODE(k, 2);
  for (int32_t j = 1; j <= 3; ++j) PGB(p + 4 + j) = RUNRW02(j, 1, 1);
  PGB(p + 8) = RUNRW02(1, 1, 2);
  samples->push_back(std::move(x));
  split = TLBERG1(1);
  smoothing = TLBERG2(1, 1);
}

class LineSnapshotStart : public EngineTest {
 protected:
  // One program: the case registered, the engine run with the answers; the
  // samples of its steps.
  std::vector<Sample> Program(const std::string& parameters, const std::string& answers) {
    ENGINE_RESET();
    ClearConsole();
    LINE_CASE_FILES(Case(parameters));
    std::vector<Sample> got;
    samples = &got;
    REGISTER_STUDY_CASE({take_map, take_map, dyn, out, "lines across a snapshot"});
    EXPECT_EQ(RUN_ENGINE(answers), -1) << Console();
    REGISTER_STUDY_CASE({});
    samples = nullptr;
    return got;
  }
};

// Restarted from its snapshot at 20 ms the run goes on as the run that was
// never stopped: node voltages, line-end currents and the output channels.
// (The line-end currents need the count of the table of all lines, which
// the file does not carry: the reader counts the lines again.)
// With chatter removal off the two are the same to the last digit; with it
// on, the restart's first step refactors every row and finds the chatter
// detector afresh, which moves nothing beyond the rounding of the factors.
TEST_F(LineSnapshotStart, RestartGoesOnAsTheUninterruptedRun) {
  struct Setting {
    const char* what;
    std::string parameters;
    double most;  // largest difference, relative to the range of the value
  };
  const Setting settings[] = {{"chatter removal off", " REMOVE_CHATTER = NO\n", 0.0},
                              {"chatter removal on", "", 1.0E-12}};
  for (const Setting& set : settings) {
    SCOPED_TRACE(set.what);
    const std::vector<Sample> whole =
        Program(set.parameters, DataStart(Timed("1", SNAP_STEP * DT, "snap"), "a"));
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(LAST_STEP + 1));
    // The line is smoothed both ways: split, and its first mode with 1 ms.
    EXPECT_LT(split, 0.9);
    EXPECT_NEAR(smoothing, 1.0 - std::exp(-DT / 1.0E-3), 1e-15);
    const std::vector<std::string> channels = OUTPUT_RECORDS_AFTER("a_01.out", SNAP_STEP, DT);
    ASSERT_EQ(channels.size(), static_cast<std::size_t>(LAST_STEP - SNAP_STEP));
    const std::vector<Sample> restarted =
        Program(set.parameters, SnapStart("snap.snp", (LAST_STEP - SNAP_STEP) * DT, "0", "b"));
    ASSERT_EQ(restarted.size(), static_cast<std::size_t>(LAST_STEP - SNAP_STEP));
    EXPECT_EQ(restarted.front().step, SNAP_STEP + 1);

    // Voltages are measured against the largest voltage, currents against
    // the largest current (the open ends' currents are 0 but for rounding).
    const std::size_t n = whole.front().values.size();
    double vrange = 0.0, irange = 0.0;
    for (const Sample& u : whole)
      for (std::size_t k = 0; k < n; ++k) {
        double& range = k < VOLTAGES ? vrange : irange;
        range = std::max(range, std::fabs(u.values[k]));
      }
    double worst = 0.0;
    for (const Sample& r : restarted) {
      const Sample& u = whole[static_cast<std::size_t>(r.step)];
      for (std::size_t k = 0; k < n; ++k) {
        const double range = k < VOLTAGES ? vrange : irange;
        const double d = std::fabs(r.values[k] - u.values[k]);
        worst = std::max(worst, d / range);
        ASSERT_LE(d, set.most * range) << "step " << r.step << ", value " << k;
      }
    }
    RecordProperty(std::string("largest relative difference, ") + set.what, LIST_REAL(worst));
    if (set.most == 0.0) {
      EXPECT_EQ(OUTPUT_RECORDS_AFTER("b_01.out", SNAP_STEP, DT), channels);
    }
  }
}

}  // namespace
}  // namespace kavro::test
