// Logic and timing blocks: their sequences step by step, the opposite-sign
// indicator of two sines against their phase difference, and the harmonic
// distortion.
#include <array>
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using LogicTest = ControlTest;

TEST_F(LogicTest, Monostables) {
  Bench(DT_BINARY);
  // A trigger in one step with T = 2.5 DELT: on in that step and the two
  // after; a trigger held on keeps moving the end; T = 0 gives nothing.
  const int32_t trigger[] = {0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
  const int32_t mono[] = {0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0};
  const int32_t edge[] = {0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0};
  for (int32_t n = 0; n < 13; ++n)
    BENCH_STEP([&] {
      EXPECT_EQ(MONOSTABLE(trigger[n], 2.5 * DELT), mono[n]) << n;
      EXPECT_EQ(MONO_EDGE(trigger[n], 2.5 * DELT), edge[n]) << n;
      EXPECT_EQ(MONOSTABLE(trigger[n], 0.0), 0) << n;
    });
  // The edge detector sees no edge on the first step.
  Bench(DT_BINARY);
  BENCH_STEP([] { EXPECT_EQ(MONO_EDGE(1, 1.0), 0); });
  BENCH_STEP([] { EXPECT_EQ(MONO_EDGE(1, 1.0), 0); });
  BENCH_STEP([] { EXPECT_EQ(MONO_EDGE(0, 1.0), 0); });
  BENCH_STEP([] { EXPECT_EQ(MONO_EDGE(2, 1.0), 1); });
  EXPECT_EQ(EDGEPAIRS.EDGEPAIR[0], 1.0);
}

// With the delay 3 DELT the output comes on in the third consecutive step
// with the input on; one step off starts the delay afresh.
TEST_F(LogicTest, OnDelay) {
  Bench(DT_BINARY);
  const int32_t in[] = {1, 1, 1, 1, 0, 1, 1, 1, 5};
  const int32_t out[] = {0, 0, 1, 1, 0, 0, 0, 1, 1};
  for (int32_t n = 0; n < 9; ++n)
    BENCH_STEP([&] { EXPECT_EQ(DELAY_ON(in[n], 3 * DELT), out[n]) << n; });
  Bench(DT_BINARY);
  BENCH_STEP([] { EXPECT_EQ(DELAY_ON(1, DELT), 1); });
}

// Trigger and release held on: off, on-delay, on, off-delay, off again; the
// output turns only when a timer falls below DELT/2.
TEST_F(LogicTest, PulseDelayCycle) {
  Bench(DT_BINARY);
  const double on_delay = 2 * DELT, off_delay = 3 * DELT;
  const int32_t states[] = {1, 1, 2, 3, 3, 3, 0, 1, 1, 2};
  const int32_t outputs[] = {0, 0, 1, 1, 1, 1, 0, 0, 0, 1};
  // Step 0 starts in state 0 and moves on to 1 (the state returned).
  for (int32_t n = 0; n < 10; ++n)
    BENCH_STEP([&] {
      int32_t output = -1;
      EXPECT_EQ(PULSE_DELAY(1, 1, on_delay, off_delay, 0, output), states[n]) << n;
      EXPECT_EQ(output, outputs[n]) << n;
    });
  // initial 1 starts on; any other initial value keeps the stored state, and
  // a state outside 0..3 leaves everything, the output too.
  Bench(DT_BINARY);
  BENCH_STEP([] {
    int32_t output = -1;
    EXPECT_EQ(PULSE_DELAY(0, 0, 0.0, 0.0, 1, output), 2);
    EXPECT_EQ(output, 1);
  });
  Bench(DT_BINARY);
  STORI(1) = 7;
  BENCH_STEP([] {
    int32_t output = -1;
    EXPECT_EQ(PULSE_DELAY(1, 1, 0.0, 0.0, 5, output), 7);
    EXPECT_EQ(output, -1);
  });
}

TEST_F(LogicTest, ClockedFlipFlop) {
  Bench();
  struct Step {
    int32_t J, K, set, reset, clock, Q;
  };
  const Step steps[] = {
      {1, 0, 0, 0, 1, 0},  // first step: no edge
      {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 1},  // edge with J: set
      {0, 1, 0, 0, 1, 1},                      // no edge: holds
      {0, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 1, 0},  // edge with K: reset
      {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 1, 0},  // J = K = 1 does not toggle
      {0, 0, 1, 0, 0, 1},                      // set
      {0, 0, 0, 1, 0, 0},                      // reset
      {1, 0, 1, 1, 1, 0},                      // set and reset: the previous state
      {1, 0, 1, 1, 0, 0}, {1, 0, 1, 1, 1, 0},  // even on an edge
  };
  for (const Step& s : steps)
    BENCH_STEP([&] {
      int32_t Q = -1, notQ = -1;
      FLIPFLOP_CK(s.J, s.K, s.set, s.reset, s.clock, Q, notQ);
      EXPECT_EQ(Q, s.Q) << NSTEP;
      EXPECT_EQ(notQ, 1 - s.Q) << NSTEP;
    });
}

TEST_F(LogicTest, Gates) {
  struct Case {
    int32_t a, b, c, d, eqv, andor;
  };
  const Case cases[] = {{0, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 1}, {2, 3, 1, 1, 1, 6},
                        {1, 0, 1, 1, 0, 1}, {-1, 0, 2, 2, 0, 4}, {-1, -1, 0, 5, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(LOGIC_EQV(c.a, c.b), c.eqv) << c.a << " " << c.b;
    EXPECT_EQ(LOGIC_ANDOR(c.a, c.b, c.c, c.d), c.andor) << c.a << " " << c.b;
  }
}

// For two sines of one frequency with b lagging a by phi the indicator is
// +1 for phi/180 of the time and 0 otherwise; with b leading, -1. Its mean
// times pi is the phase angle, within a step of each half period.
TEST_F(LogicTest, OppositeSignIndicatorMeasuresThePhase) {
  for (double phi : {30.0, -30.0, 75.0}) {
    Bench(DT_BINARY);
    const double w = 2.0 * PI * 16384.0 / 512.0;  // 512 steps a period
    double sum = 0.0;
    int32_t plus = 0, minus = 0;
    const int32_t steps = 512 * 10;
    for (int32_t n = 0; n < steps; ++n)
      BENCH_STEP([&] {
        double ind = 0.0;
        OPPSIGN_FRAC(std::sin(w * TIME + 0.1), std::sin(w * TIME + 0.1 - phi * PI / 180.0), ind);
        if (n >= 512) {
          sum += ind;
          plus += ind > 0.0;
          minus += ind < 0.0;
        }
      });
    const int32_t counted = steps - 512;
    EXPECT_NEAR(sum / counted * 180.0, phi, 180.0 / 256.0) << phi;
    EXPECT_EQ(phi > 0.0 ? minus : plus, 0) << phi;
  }
}

// The counting integrator: with up on from -8 it comes on after the rise
// time; from the upper limit 11 with down on it goes off once 3/16 of the
// fall time have passed; up and down together with equal times hold the level.
TEST_F(LogicTest, CountingIntegrator) {
  Bench(DT_BINARY);
  const double rise = 32 * DELT, fall = 64 * DELT;
  std::vector<int32_t> on;
  for (int32_t n = 0; n < 40; ++n) BENCH_STEP([&] { on.push_back(INTEG_COUNT(1, 0, rise, fall, 0)); });
  // 16 levels at 16/32 a step: from -8 to 8 in 32 steps.
  EXPECT_EQ(on[30], 0);
  EXPECT_EQ(on[31], 1);
  EXPECT_EQ(STOR(3), 11.0);  // held at the upper limit
  Bench(DT_BINARY);
  on.clear();
  for (int32_t n = 0; n < 20; ++n) BENCH_STEP([&] { on.push_back(INTEG_COUNT(0, 1, rise, fall, 1)); });
  // 3 levels at 16/64 a step: 12 steps reach 8, still on; the 13th is off.
  EXPECT_EQ(on[11], 1);
  EXPECT_EQ(on[12], 0);
  Bench(DT_BINARY);
  for (int32_t n = 0; n < 20; ++n) BENCH_STEP([&] { EXPECT_EQ(INTEG_COUNT(1, 1, rise, rise, 1), 1); });
  EXPECT_EQ(STOR(3), 11.0);
}

TEST_F(LogicTest, HarmonicDistortion) {
  std::array<double, 3> out{};
  const double h[] = {1.0, 0.3, 0.4};
  EXPECT_DOUBLE_EQ(THD_CALC(3, 1, h, out), 50.0);
  EXPECT_EQ(out, (std::array<double, 3>{100.0, 30.0, 40.0}));
  const double h2[] = {2.0, 0.3, 0.4};
  EXPECT_DOUBLE_EQ(THD_CALC(3, 0, h2, out), 0.25);
  EXPECT_DOUBLE_EQ(out[1], 0.15);
  EXPECT_EQ(THD_CALC(1, 0, h2, out), 0.0);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(THD_CALC(1, 1, h2, out), 0.0);
  EXPECT_EQ(out[0], 100.0);
  out.fill(-3.0);
  const double h0[] = {1.0e-21, 1.0, 1.0};
  EXPECT_EQ(THD_CALC(3, 1, h0, out), 0.0);
  EXPECT_EQ(out[0], -3.0);  // not written
}

}  // namespace
}  // namespace kavro::test
