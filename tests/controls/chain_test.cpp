// A converter's control chain in a fixture case through the real time-step
// loop: locked on the previous step's bus voltages, as in a run, the loop,
// the reference angles and the six pulses fire each valve at its angle
// after the rising zero of phase a, the instant inside the step.
#include <array>
#include <cmath>

#include "control_test.h"
#include "runctl/engine.h"
#include "support/converter_chain.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

class ChainTest : public ControlTest {
 protected:
  // The bus of three sources behind 1 ohm with 3 ohm loads, the run of
  // `steps` steps set up as the run control finds a case from its files.
  void Case(int32_t steps) {
    NET_SETUP({.nodes = 3, .branches = 8, .storage = 4096}, steps);
    for (int32_t k = 0; k < 3; ++k) {
      phase_[k] = NET_BRANCH(1, {.from = 0, .to = k + 1, .R = 1.0, .source = true});
      NET_BRANCH(1, {.from = k + 1, .to = 0, .R = 3.0});
    }
    STARTSRC = "DATA";
    DELT_SAVED = DELT;
    PRINT_STEP = DELT;
    NRUN = NRUNS = 1;
    LASTRUN = LTRUE;
  }
};

TEST_F(ChainTest, PulsesAtTheirAnglesAfterEachRisingZero) {
  const int32_t steps = 12000;  // 0.6 s at 50 us
  Case(steps);
  // 17 + 60 k degrees fall inside steps of 0.9 degrees (a crossing on a
  // sample is reported 1e-5 DELT before it, the pulse's least dt).
  const ChainData d{.vbase = 13.8, .fnom = 50.0, .alpha = 17.0};
  const double V = std::sqrt(2.0 / 3.0) * d.vbase, w = 2.0 * PI * d.fnom;
  ChainOut out;
  std::array<std::vector<double>, 6> instants;
  RecordingCase rc;
  rc.action = [&](Entry e, const EntryCall&) {
    if (e == Entry::DYNI) CHAIN_INIT(d);
    if (e != Entry::DYN) return;
    const std::array<double, 3> v = Balanced(V, w * TIME);
    Bus3(v[0], v[1], v[2]);
    CHAIN_STEP(d, out);
    for (std::size_t k = 0; k < 6; ++k)
      if (out.pulse[k][1] > 0.0) instants[k].push_back(TIME - out.pulse[k][1]);
  };
  bool stop = false;
  ASSERT_EQ(ExitStatus([&] { RUNLOOP(false, stop); }), -1) << Console();
  for (std::size_t k = 0; k < 6; ++k) {
    const double after_zero = (d.alpha + 60.0 * k) / (360.0 * d.fnom);
    int32_t locked = 0;
    for (double t : instants[k]) {
      if (t < 0.4) continue;
      const double m = std::round((t - after_zero) * d.fnom);
      EXPECT_NEAR(t, m / d.fnom + after_zero, 1.0e-10) << "valve " << k + 1;
      ++locked;
    }
    EXPECT_EQ(locked, 10) << "one pulse a period from 0.4 s to 0.6 s, valve " << k + 1;
  }
  // The rest of the chain settled on the bus: 50 Hz, 1 per unit.
  EXPECT_NEAR(out.freq, 50.0, 1.0e-9);
  EXPECT_NEAR(out.wf, w, 1.0e-6);
  EXPECT_NEAR(out.mag, 1.0, 0.01);
  EXPECT_NEAR(out.rms, d.vbase, 1.0e-9);
  EXPECT_NEAR(out.ffilt, 50.0, 1.0e-6);
}

}  // namespace
}  // namespace kavro::test
