// Timed commands (TBREAK, TBREAK2, TFAULT) and the current-zero switching
// timers, as sequences of calls at given times, and the discontinued
// SWINT5.
#include <array>
#include <functional>

#include "device_test.h"

namespace kavro::test {
namespace {

class TimedTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    NET_SETUP({.nodes = 1, .branches = 1});
  }
};

// One call at TIME t with the storage pointers of a fresh step.
template <class F>
void At(double t, bool first, F call) {
  TIME = t;
  FIRSTSTEP = RUNSTEP1 = LVAL(first);
  NEXC = 0;
  NSTORI = NSTORF = 1;
  call();
}

struct TimedCase {
  const char* what;
  double t1, t2;
  int32_t mode;
  std::vector<std::pair<double, int32_t>> calls;  // TIME, result
  double base;  // the base time after the calls
};

TEST_F(TimedTest, OneShotAndCyclicCommands) {
  const TimedCase cases[] = {
      {"one-shot on", 0.1, 0.2, 0,
       {{0.0, 0}, {0.0999, 0}, {0.1, 1}, {0.15, 1}, {0.1999, 1}, {0.2, 0}, {0.3, 0}}, 0.0},
      {"one-shot off", 0.2, 0.1, 0,
       {{0.0, 1}, {0.0999, 1}, {0.1, 0}, {0.15, 0}, {0.1999, 0}, {0.2, 1}, {0.3, 1}}, 0.0},
      {"cyclic on", 0.01, 0.03, 1,
       {{0.0, 0}, {0.005, 0}, {0.01, 1}, {0.02, 1}, {0.0299, 1}, {0.03, 0}, {0.035, 0},
        {0.0401, 1}, {0.0599, 1}, {0.06, 0}, {0.0701, 1}},
       0.06},
      {"cyclic off", 0.03, 0.01, 1,
       {{0.0, 1}, {0.005, 1}, {0.0101, 0}, {0.0299, 0}, {0.03, 1}, {0.035, 1}, {0.0401, 0},
        {0.06, 1}, {0.0699, 1}, {0.0701, 0}},
       0.06},
  };
  for (const TimedCase& c : cases) {
    for (auto* routine : {&TBREAK, &TBREAK2, &TFAULT}) {
      SCOPED_TRACE(std::string(c.what) + (routine == &TFAULT ? " TFAULT" : " TBREAK"));
      STOR(1) = 0.0;
      bool first = true;
      for (const auto& [t, r] : c.calls) {
        int32_t result = -1;
        At(t, first, [&] { (*routine)(c.t1, c.t2, c.mode, result); });
        first = false;
        EXPECT_EQ(result, routine == &TFAULT ? 1 - r : r) << t;
        EXPECT_EQ(NEXC, 1);
      }
      EXPECT_EQ(STOR(1), c.base);
    }
  }
}

TEST_F(TimedTest, EqualTimes) {
  for (auto* routine : {&TBREAK, &TBREAK2}) {
    // The end of a run releases the storage.
    ENGINE_RESET();
    NET_SETUP({.nodes = 1, .branches = 1});
    ClearConsole();
    int32_t r = -1;
    EXPECT_EQ(ExitStatus([&] { At(0.0, true, [&] { (*routine)(0.1, 0.1, 0, r); }); }), 0);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(HasLine(ConsoleLines(), " ERROR: Breaker on/off times are the same"));
    EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine("TBREAK")));
  }
  // TFAULT: silent and without a slot on the first step, fatal on the next.
  ENGINE_RESET();
  NET_SETUP({.nodes = 1, .branches = 1});
  ClearConsole();
  int32_t r = -1;
  At(0.0, true, [&] { TFAULT(0.1, 0.1, 0, r); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(NEXC, 0);
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(ExitStatus([&] { At(0.001, false, [&] { TFAULT(0.1, 0.1, 0, r); }); }), 0);
  EXPECT_EQ(ConsoleLines()[0], " ERROR: Fault duration is zero");
  EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine("TFAULT")));
}

// ---- switching timers ----

struct TimerCall {
  double t;
  int32_t state;
  std::array<double, 3> i;
  std::array<int32_t, 6> out;  // the single-phase timers use the first two
};
struct TimerCase {
  const char* what;
  int phases;      // 1 or 3
  bool delayed;    // the T form
  int32_t mode;
  double tc;
  std::vector<TimerCall> calls;
};

TEST_F(TimedTest, CurrentZeroTimers) {
  const TimerCase cases[] = {
      // Released at 0.5 s: out 1 from 0.52 s, out 2 from 0.55 s. Set again:
      // out 2 stays 1 until the first strict sign change, which a zero
      // current does not make.
      {"ZC_TIMER1", 1, false, 0, 0.0,
       {{0.0, 1, {5.0}, {0, 0}},
        {0.1, 1, {-5.0}, {0, 0}},
        {0.5, 0, {-5.0}, {0, 0}},
        {0.5199, 0, {0.0}, {0, 0}},
        {0.5201, 0, {0.0}, {1, 0}},
        {0.5499, 0, {0.0}, {1, 0}},
        {0.5501, 0, {0.0}, {1, 1}},
        {0.6, 1, {3.0}, {0, 1}},
        {0.61, 1, {2.0}, {0, 1}},
        {0.62, 1, {0.0}, {0, 1}},
        {0.63, 1, {-1.0}, {0, 1}},
        {0.64, 1, {1.0}, {0, 0}},
        {0.7, 0, {1.0}, {0, 0}},
        {0.7201, 0, {1.0}, {1, 0}}}},
      // Each phase counts its own zeros; the release times six outputs.
      {"ZC_TIMER3", 3, false, 0, 0.0,
       {{0.0, 1, {1.0, 1.0, 1.0}, {0, 0, 0, 0, 0, 0}},
        {0.5, 0, {1.0, 1.0, 1.0}, {0, 0, 0, 0, 0, 0}},
        {0.535, 0, {1.0, 1.0, 1.0}, {1, 1, 1, 0, 0, 0}},
        {0.565, 0, {1.0, 1.0, 1.0}, {1, 1, 1, 1, 1, 1}},
        {0.6, 1, {1.0, -1.0, 2.0}, {0, 0, 0, 1, 1, 1}},
        {0.61, 1, {-1.0, -1.0, 2.0}, {0, 0, 0, 0, 1, 1}},
        {0.62, 1, {-1.0, 1.0, -2.0}, {0, 0, 0, 0, 0, 0}}}},
      // Counting zeros, as ZC_TIMER1.
      {"ZC_TIMER1T, zeros", 1, true, 0, 0.005,
       {{0.0, 0, {1.0}, {1, 1}},
        {0.6, 1, {1.0}, {0, 1}},
        {0.61, 1, {-1.0}, {0, 0}}}},
      // Counting calls from 5 ms after the state was set.
      {"ZC_TIMER1T, delay", 1, true, 1, 0.005,
       {{0.0, 0, {1.0}, {1, 1}},
        {0.6, 1, {1.0}, {0, 1}},
        {0.6049, 1, {-1.0}, {0, 1}},
        {0.6051, 1, {-1.0}, {0, 0}}}},
      {"ZC_TIMER1T, no delay", 1, true, 1, 0.0,
       {{0.0, 0, {1.0}, {1, 1}},
        {0.6, 1, {1.0}, {0, 0}}}},
      {"ZC_TIMER3T, delay", 3, true, 2, 0.005,
       {{0.0, 0, {1.0, 1.0, 1.0}, {1, 1, 1, 1, 1, 1}},
        {0.6, 1, {1.0, -1.0, 1.0}, {0, 0, 0, 1, 1, 1}},
        {0.601, 1, {-1.0, 1.0, -1.0}, {0, 0, 0, 1, 1, 1}},
        {0.6051, 1, {1.0, 1.0, 1.0}, {0, 0, 0, 0, 0, 0}}}},
  };
  const double ta = 0.02, tb = 0.05;
  const std::array<double, 6> t6{0.01, 0.02, 0.03, 0.04, 0.05, 0.06};
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t k = 1; k <= 4; ++k) {
      STORI(static_cast<int32_t>(k)) = 0;
      STORF(static_cast<int32_t>(k)) = 0.0;
    }
    bool first = true;
    for (const TimerCall& x : c.calls) {
      std::array<int32_t, 6> o{-1, -1, -1, -1, -1, -1};
      At(x.t, first, [&] {
        if (c.phases == 1 && !c.delayed) ZC_TIMER1(x.state, ta, tb, x.i[0], o[0], o[1]);
        if (c.phases == 1 && c.delayed) ZC_TIMER1T(x.state, c.mode, ta, tb, c.tc, x.i[0], o[0], o[1]);
        if (c.phases == 3 && !c.delayed)
          ZC_TIMER3(x.state, t6[0], t6[1], t6[2], t6[3], t6[4], t6[5], x.i[0], x.i[1], x.i[2], o[0],
                    o[1], o[2], o[3], o[4], o[5]);
        if (c.phases == 3 && c.delayed)
          ZC_TIMER3T(x.state, c.mode, t6[0], t6[1], t6[2], t6[3], t6[4], t6[5], c.tc, x.i[0],
                     x.i[1], x.i[2], o[0], o[1], o[2], o[3], o[4], o[5]);
      });
      first = false;
      const std::size_t n = c.phases == 1 ? 2 : 6;
      for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(o[k], x.out[k]) << "t " << x.t << " out " << k + 1;
      EXPECT_EQ(NSTORI, 1 + 2 * (c.phases == 1 ? 1 : 2));
      EXPECT_EQ(NSTORF, NSTORI);
    }
  }
}

TEST_F(TimedTest, Swint5IsDiscontinued) {
  EXPECT_EQ(ExitStatus([] { SWINT5(1, 2, 3, 0.1, 0.2, 4, 0.3); }), 0);
  const std::vector<std::string> lines = ConsoleLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " SWINT5       has been discontinued and cannot be supported");
  EXPECT_EQ(lines[1], " See Migrating to KAVRO 3.1 section in on-line help");
  EXPECT_TRUE(HasLine(lines, AbortLine("SWINT5")));
}

}  // namespace
}  // namespace kavro::test
