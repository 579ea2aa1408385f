// The energisation ramp of the magnetic cores, step by step as the time-step
// loop calls it: half a cycle up after the input turns on, half a cycle down
// after it turns off, the first step, the frequency fallbacks, inputs other
// than 1, and the storage each form takes; and the copy of a core's fluxes
// into the model storage.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runctl/engine.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

constexpr double DT = 0.5E-3;

class EnergiseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NET_SETUP({.nodes = 2, .delt = DT, .storage = 40, .transformers = 3});
    NTRF = 3;
  }
  // Steps 0 .. steps - 1 at DT, the input given by `on` of the time; after
  // each step, `each`. The split form is set up first when `split`.
  static void Run(int steps, const std::function<int32_t(double)>& on,
                  const std::function<void()>& each, bool split, double f = 50.0,
                  int32_t k = 1) {
    if (split) {
      DYNAMICS_RESET();
      TRF_ENRGSET(f);
    }
    for (int step = 0; step < steps; ++step) {
      NSTEP = step;
      TIME = step * DT;
      FIRSTSTEP = LVAL(step == 0);
      DYNAMICS_RESET();
      if (split)
        TRF_ENRGRUN(on(TIME), k);
      else
        TRF_ENRG(on(TIME), k, f);
      each();
    }
  }
};

// 50 Hz, on at 0.1 s and off at 0.2 s: 0 at 0.1 s, 0.5 at 0.105 s, 1 from
// 0.11 s; 1 at 0.2 s, 0 from 0.21 s; linear between; TRFON with the factor.
TEST_F(EnergiseTest, HalfACycleUpAndDown) {
  for (const bool split : {false, true}) {
    std::vector<double> e;
    std::vector<int32_t> on_flag;
    Run(600, [](double t) { return t > 0.1 - 0.25 * DT && t < 0.2 - 0.25 * DT ? 1 : 0; },
        [&] {
          e.push_back(TRFENERG(1));
          on_flag.push_back(TRFON(1));
        },
        split);
    const char* what = split ? "split form" : "one routine";
    for (int step = 0; step < 600; ++step) {
      const double t = step * DT;
      double want;
      if (t < 0.1 - 0.25 * DT)
        want = 0.0;
      else if (t < 0.11 - 0.25 * DT)
        want = (t - 0.1) * 100.0;
      else if (t < 0.2 - 0.25 * DT)
        want = 1.0;
      else if (t < 0.21 - 0.25 * DT)
        want = 1.0 - (t - 0.2) * 100.0;
      else
        want = 0.0;
      EXPECT_NEAR(e[static_cast<std::size_t>(step)], want, 1e-9) << what << " t " << t;
      EXPECT_EQ(on_flag[static_cast<std::size_t>(step)], want >= 1e-9 ? 1 : 0)
          << what << " t " << t;
    }
    EXPECT_NEAR(e[210], 0.5, 1e-9) << what;  // 0.105 s
    EXPECT_NEAR(e[410], 0.5, 1e-9) << what;  // 0.205 s
  }
}

// An input that is on from the first step: the routine that sets itself up
// energises at once, the split form ramps in over half a cycle.
TEST_F(EnergiseTest, OnFromTheFirstStep) {
  std::vector<double> one, split;
  Run(30, [](double) { return 1; }, [&] { one.push_back(TRFENERG(1)); }, false);
  EXPECT_EQ(TRFON(1), 1);
  Run(30, [](double) { return 1; }, [&] { split.push_back(TRFENERG(1)); }, true);
  for (int step = 0; step < 30; ++step) {
    EXPECT_EQ(one[static_cast<std::size_t>(step)], 1.0) << step;
    EXPECT_NEAR(split[static_cast<std::size_t>(step)], std::min(1.0, step * DT * 100.0), 1e-12)
        << step;
  }
  EXPECT_EQ(split[0], 0.0);
  EXPECT_NEAR(split[10], 0.5, 1e-12);
}

// A frequency of 0: the one routine warns and ramps over 0.01 s (50 Hz), the
// split form gives its component message and ramps over 1/120 s (60 Hz).
TEST_F(EnergiseTest, FrequencyZeroFallsBack) {
  std::vector<double> e;
  Run(60, [](double t) { return t > 0.01 - 0.25 * DT ? 1 : 0; },
      [&] { e.push_back(TRFENERG(2)); }, false, 0.0, 2);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{" Warning: Trafo  2  frequency is 0 or negative"});
  EXPECT_NEAR(e[30], 0.5, 1e-9);  // 0.015 s
  EXPECT_NEAR(e[40], 1.0, 1e-9);
  EXPECT_LT(e[39], 1.0);
  ClearConsole();
  SETCOMPID(6, 9);
  e.clear();
  // 1/120 s is 16.67 steps: half way after 8.33 steps.
  Run(60, [](double t) { return t > 0.01 - 0.25 * DT ? 1 : 0; },
      [&] { e.push_back(TRFENERG(2)); }, true, -1.0, 2);
  EXPECT_EQ(ConsoleLines(),
            std::vector<std::string>{" Frequency is 0 or negative, assuming 60Hz[ 6 : 9 ]"});
  EXPECT_NEAR(e[28], 8.0 * DT * 120.0, 1e-9);
  EXPECT_NEAR(e[36], 16.0 * DT * 120.0, 1e-9);
  EXPECT_EQ(e[37], 1.0);
}

// Any input but 1 is off: 2 from the first step leaves the core off, a
// change from 0 to 2 keeps it off, one from 1 to 2 ramps it down.
TEST_F(EnergiseTest, InputsOtherThanOneAreOff) {
  for (const bool split : {false, true}) {
    const char* what = split ? "split form" : "one routine";
    std::vector<double> e;
    // 2 throughout.
    Run(50, [](double) { return 2; }, [&] { e.push_back(TRFENERG(1)); }, split);
    for (const double x : e) EXPECT_EQ(x, 0.0) << what;
    EXPECT_EQ(TRFON(1), 0) << what;
    // 0, then 2 from 5 ms.
    e.clear();
    Run(50, [](double t) { return t > 0.005 - 0.25 * DT ? 2 : 0; },
        [&] { e.push_back(TRFENERG(1)); }, split);
    for (const double x : e) EXPECT_EQ(x, 0.0) << what;
    // 1 until 20 ms (the split form is up from 10 ms), then 2.
    e.clear();
    Run(70, [](double t) { return t > 0.02 - 0.25 * DT ? 2 : 1; },
        [&] { e.push_back(TRFENERG(1)); }, split);
    EXPECT_EQ(e[39], 1.0) << what;
    EXPECT_NEAR(e[50], 0.5, 1e-9) << what;
    EXPECT_GT(e[59], 0.0) << what;
    EXPECT_EQ(e[60], 0.0) << what;
    EXPECT_EQ(TRFON(1), 0) << what;
  }
}

// The storage each form takes on every step, and the copy of the fluxes.
TEST_F(EnergiseTest, StorageOfEachForm) {
  DYNAMICS_RESET();
  const int32_t nexc = NEXC, nrtcf = NRTCF, nstori = NSTORI, nstorf = NSTORF;
  FIRSTSTEP = LTRUE;
  TRF_ENRG(1, 1, 50.0);
  EXPECT_EQ(NEXC, nexc + 5);
  FIRSTSTEP = LFALSE;
  TRF_ENRG(0, 1, 50.0);
  EXPECT_EQ(NEXC, nexc + 10);
  EXPECT_EQ(STOR(nexc + 4), 100.0);  // the rate 2f
  EXPECT_EQ(STOR(nexc + 5), 0.01);   // the length 0.5/f
  TRF_ENRGSET(60.0);
  EXPECT_EQ(NRTCF, nrtcf + 2);
  EXPECT_EQ(RTCF(nrtcf), 120.0);
  EXPECT_EQ(RTCF(nrtcf + 1), 0.5 / 60.0);
  NRTCF = nrtcf;
  TRF_ENRGRUN(1, 1);
  EXPECT_EQ(NRTCF, nrtcf + 2);
  EXPECT_EQ(NSTORI, nstori + 1);
  EXPECT_EQ(NSTORF, nstorf + 2);
  EXPECT_EQ(STORI(nstori), 1);
  EXPECT_EQ(STORF(nstorf), TIME);
  EXPECT_EQ(STORF(nstorf + 1), TIME + 0.5 / 60.0);

  // UMEC_STORE: the branch fluxes of the core, 19 slots whatever its count.
  TRFXW03(2) = 5;
  for (int32_t j = 1; j <= 23; ++j) NETRW10(j, 2) = 0.5 * j;
  const int32_t before = NEXC;
  STOR(before + 6) = -1.0;
  UMEC_STORE(2);
  EXPECT_EQ(NEXC, before + 19);
  for (int32_t j = 1; j <= 5; ++j) EXPECT_EQ(STOR(before + j), 0.5 * j) << j;
  EXPECT_EQ(STOR(before + 6), -1.0);
}

}  // namespace
}  // namespace kavro::test
