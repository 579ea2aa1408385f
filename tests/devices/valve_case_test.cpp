// A converter case through the run control's time-step loop: a thyristor
// bridge at 30 degrees on sources evaluated inside the step, as the case
// code of a study case would run it, gives the harness's solution to the
// bit, with the storage checks of every step.
#include <vector>

#include "device_test.h"
#include "runctl/engine.h"
#include "support/bridge_bench.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

class ValveCaseTest : public DeviceTest {};

BridgeSpec Spec() {
  BridgeSpec s;
  s.f = 60.0;
  s.vpeak = std::sqrt(2.0 / 3.0);
  s.rs = 0.0;
  s.ron = 1.0E-5;
  s.rload = 2.0;
  s.lload = 0.05;
  s.valves = Valves::THYRISTOR;
  s.alpha = 30.0;
  s.inside = true;
  s.phase = 0.1;
  return s;
}

std::vector<double> State(const Bridge& b) {
  std::vector<double> s;
  for (int32_t j = 1; j <= NBUS(1); ++j) s.push_back(VNODE(j, 1));
  for (int32_t k = 1; k <= NBRANCH(1); ++k) s.push_back(CBR(k, 1));
  for (int32_t k = 0; k < b.valves(); ++k) {
    const int32_t x = STORI(THISBR(b.valve[static_cast<std::size_t>(k)], 1) + peswhead::EXC);
    s.push_back(STOR(x + peswslot::TURN_ON));
    s.push_back(STOR(x + peswslot::TURN_OFF));
  }
  return s;
}

TEST_F(ValveCaseTest, ThyristorBridgeThroughTheRunLoop) {
  constexpr int32_t STEPS = 1200;
  Bridge b = BRIDGE_BUILD(Spec());
  std::vector<std::vector<double>> harness;
  for (int32_t k = 0; k <= STEPS; ++k) {
    MODEL_STEP([&] { BRIDGE_DYNAMICS(b); });
    harness.push_back(State(b));
  }
  const int32_t factorings = NETXW04(1);

  ENGINE_RESET();
  b = BRIDGE_BUILD(Spec());
  NSTEPS = STEPS;
  STARTSRC = "DATA";
  DELT_SAVED = DELT;
  PRINT_STEP = DELT;
  NRUN = NRUNS = 1;
  LASTRUN = LTRUE;
  std::vector<std::vector<double>> loop;
  RecordingCase rc;
  rc.action = [&](Entry e, const EntryCall&) {
    if (e == Entry::DYN) BRIDGE_DYNAMICS(b);
    if (e == Entry::OUT) loop.push_back(State(b));
  };
  bool stop = false;
  ASSERT_EQ(ExitStatus([&] { RUNLOOP(false, stop); }), -1) << Console();
  ASSERT_EQ(loop.size(), harness.size());
  for (std::size_t k = 0; k < loop.size(); ++k) ASSERT_EQ(loop[k], harness[k]) << k;
  EXPECT_EQ(NETXW04(1), factorings);
  // The bridge has commutated: every valve on and off in the run.
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t x = STORI(THISBR(b.valve[static_cast<std::size_t>(k)], 1) + peswhead::EXC);
    EXPECT_GT(STOR(x + peswslot::TURN_ON), 0.01) << k;
    EXPECT_GT(STOR(x + peswslot::TURN_OFF), 0.01) << k;
  }
}

}  // namespace
}  // namespace kavro::test
