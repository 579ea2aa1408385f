// Monitored values against closed forms: node voltages, branch, winding and
// line-end currents are set directly step by step (as the network solution
// leaves them), and HOSTMONITOR smooths them as the time step calls it.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double W50 = 2.0 * PI * 50.0;
constexpr double STEP = 50e-6;
constexpr int32_t PERIOD = 400;  // steps of 20 ms: one 50 Hz cycle, one time constant

class HostMonitorTest : public EngineTest {
 protected:
  // Two subsystems of 6 nodes and 4 branches, 2 transformers of 2 windings,
  // one Bergeron line of 3 conductors; monitor tables for 2 buses and 2
  // points with 3 branches, 2 winding pairs and 2 line-end pairs per node.
  void SetUp() override {
    EngineTest::SetUp();
    DIMNODES = 6;
    DIMSUBSYS = 2;
    DIMBRANCHES = 4;
    DIMWINDINGS = 2;
    DIMTRAFOS = 2;
    DIMTLINES = 1;
    DIMTLINESTOT = 1;
    DIMMAXMODES = 3;
    DIMNUMMODES = 3;
    int32_t fail = 0;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
    NSS = 2;
    ALLOC_MONTAB(2, 2, 3, 2, 2);
    DELT = STEP;
  }

  static void Bus(int32_t m, int32_t s, int32_t n, int32_t k1, int32_t k2 = 0, int32_t k3 = 0) {
    MONLIST6(m, 1) = s;
    MONLIST6(m, 2) = n;
    MONLIST5(m, 1) = k1;
    MONLIST5(m, 2) = k2;
    MONLIST5(m, 3) = k3;
  }
  static void Branch(int32_t b, int32_t s, int32_t from, int32_t to) {
    IEF(b, s) = from;
    IET(b, s) = to;
  }

  // Calls the monitor on steps 0 .. n-1, `set` putting the step's values in
  // place first; `seen` sees the step after the monitor.
  static void Steps(int32_t n, const std::function<void(double)>& set,
                    const std::function<void(int32_t)>& seen = nullptr) {
    for (int32_t k = 0; k < n; ++k) {
      set(k * STEP);
      HOSTMONITOR();
      if (seen) seen(k);
    }
  }

  // Balanced three-phase values of peak `peak` lagging cos(wt) by `lag`.
  static double Phase(double t, int32_t j, double peak, double lag = 0.0) {
    return peak * std::cos(W50 * t - lag - 2.0 * PI * j / 3.0);
  }
};

TEST_F(HostMonitorTest, ThreePhaseBusSettlesAtTheLineToLineRmsWithA20msTimeConstant) {
  Bus(1, 2, 3, 1, 2, 3);
  RUNIV02 = 0;
  const auto set = [](double t) {
    for (int32_t j = 0; j < 3; ++j) VNODE(j + 1, 2) = Phase(t, j, 1.0);
  };
  const double rms_ll = std::sqrt(1.5);
  double at_tau = 0.0;
  double lo = 1e9, hi = -1e9;
  Steps(10 * PERIOD, set, [&](int32_t k) {
    if (k == PERIOD - 1) at_tau = MONVAL2(1);
    if (k >= 9 * PERIOD) {
      lo = std::min(lo, MONVAL2(1));
      hi = std::max(hi, MONVAL2(1));
    }
  });
  // After one time constant, 1 - 1/e of the way; after ten, there with a
  // ripple of a few thousandths.
  EXPECT_NEAR(at_tau, (1.0 - std::exp(-1.0)) * rms_ll, 0.006);
  EXPECT_NEAR(0.5 * (lo + hi), rms_ll, 0.003);
  EXPECT_LT(hi - lo, 0.01);
}

TEST_F(HostMonitorTest, SingleNodeBusIsTheRmsValue) {
  struct Case {
    const char* name;
    std::function<double(double)> v;
    double mean, lo, hi;  // of the last cycle
  };
  const std::vector<Case> cases = {
      {"constant 2", [](double) { return 2.0; }, 2.0, 2.0 - 1e-6, 2.0 + 1e-6},
      {"constant -2", [](double) { return -2.0; }, 2.0, 2.0 - 1e-6, 2.0 + 1e-6},
      // A 50 Hz sine of peak 1 swings at 100 Hz about its rms value.
      {"sine of peak 1", [](double t) { return std::sin(W50 * t); }, 0.706, 0.645, 0.765},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MONVAL2(1) = 0.0;
    Bus(1, 1, 1, 4);
    RUNIV01 = 1;
    RUNIV02 = 0;
    double sum = 0.0, lo = 1e9, hi = -1e9;
    Steps(10 * PERIOD, [&](double t) { VNODE(4, 1) = c.v(t); },
          [&](int32_t k) {
            if (k < 9 * PERIOD) return;
            sum += MONVAL2(1);
            lo = std::min(lo, MONVAL2(1));
            hi = std::max(hi, MONVAL2(1));
          });
    EXPECT_NEAR(sum / PERIOD, c.mean, 0.005);
    EXPECT_GE(lo, c.lo);
    EXPECT_LE(hi, c.hi);
  }
}

TEST_F(HostMonitorTest, TwoNodeBusIsHalfTheSumOfTheMagnitudes) {
  struct Case {
    int32_t k2;
    double value;
  };
  for (const Case& c : std::vector<Case>{{2, 1.0}, {0, 0.75}}) {
    SCOPED_TRACE(c.k2);
    MONVAL2(1) = 0.0;
    Bus(1, 1, 2, 1, c.k2);
    RUNIV01 = 1;
    RUNIV02 = 0;
    Steps(10 * PERIOD, [](double) {
      VNODE(1, 1) = 1.5;
      VNODE(2, 1) = -0.5;
    });
    EXPECT_NEAR(MONVAL2(1), c.value, 1e-6);
  }
}

TEST_F(HostMonitorTest, SinglePhasePointAddsCurrentsLeavingItsNodeIntoThePoint) {
  // Bus 1: node 2 of subsystem 1 at a constant 2.
  Bus(1, 1, 1, 2);
  RUNIV01 = 1;
  MONLIST4(1) = 1;
  RUNIV02 = 1;
  // Branches: from node 2 (adds), to node 2 (subtracts), neither (nothing).
  Branch(1, 1, 2, 3);
  Branch(2, 1, 4, 2);
  Branch(3, 1, 3, 4);
  CBR(1, 1) = 1.5;
  CBR(2, 1) = 0.5;
  CBR(3, 1) = 7.0;
  for (int32_t k = 1; k <= 3; ++k) MONLIST3(1, 1, k) = k;
  // Windings of transformer 1: the first from node 2 (adds), the second to
  // node 2 (subtracts).
  WNDNODE1(1, 1) = 2;
  WNDNODE2(1, 1) = 5;
  WNDNODE1(2, 1) = 6;
  WNDNODE2(2, 1) = 2;
  NETRW02(1, 1) = 0.25;
  NETRW02(2, 1) = 0.125;
  MONLIST2(1, 1, 1, 1) = 1;
  MONLIST2(1, 1, 1, 2) = 1;
  MONLIST2(1, 1, 2, 1) = 1;
  MONLIST2(1, 1, 2, 2) = 2;
  // Line 1, a Bergeron line: conductor 2 has its first end at node 2 of
  // subsystem 1 (adds its current into the line there).
  RUNIW01(1, 1) = 1;
  RUNIW01(1, 2) = 1;
  RUNIW01(1, 3) = 0;
  TLBASIC1(1) = 1;
  TLBASIC2(1) = 2;
  TLMODE05(2) = 2;
  TLMODE04(2) = 2;
  RUNRW02(2, 1, 1) = 0.0625;
  RUNRW02(2, 2, 1) = 100.0;  // the other end lies in subsystem 2
  MONLIST1(1, 1, 1, 1) = 1;
  MONLIST1(1, 1, 1, 2) = 2;

  const double i = 1.5 - 0.5 + 0.25 - 0.125 + 0.0625;
  Steps(10 * PERIOD, [](double) { VNODE(2, 1) = 2.0; });
  EXPECT_NEAR(MONVAL1(1, 1), i, 1e-6);
  EXPECT_NEAR(MONVAL1(1, 2), 2.0 * i * (1.0 - std::exp(-10.0 * PERIOD * 50.0 * STEP)), 1e-9);
  // S - P: nearly nothing for a direct current.
  EXPECT_NEAR(MONVAL1(1, 3), 0.0, 1e-3);
}

TEST_F(HostMonitorTest, LineEndsAddTheCurrentOfTheEndAtThePhaseNode) {
  // Bus 1: node 2 of subsystem 1, at 2 volts. Point 1 holds one line-end
  // entry, conductor 1 of line 1, whose end currents into the line are 0.25
  // at its first end and 4 at its second. Each family keeps the subsystems
  // and nodes of its ends in tables of its own; an end at another node of
  // the same subsystem must not count.
  struct Ends {
    int32_t s1, n1, s2, n2;
  };
  struct Case {
    const char* name;
    int32_t family;
    Ends ends;
    double i;
  };
  const std::vector<Case> cases = {
      {"Bergeron, first end", 0, {1, 2, 1, 3}, 0.25},
      {"modal, second end", 1, {1, 3, 1, 2}, 4.0},
      {"phase domain, first end", 2, {1, 2, 1, 3}, 0.25},
      {"phase domain, second end", 2, {1, 3, 1, 2}, 4.0},
      {"MFDTD, first end", 3, {1, 2, 1, 3}, 0.25},
      {"MFDTD, second end", 3, {1, 3, 1, 2}, 4.0},
      {"both ends at the node: the first", 0, {1, 2, 1, 2}, 0.25},
      {"ends in another subsystem", 2, {2, 2, 2, 2}, 0.0},
      {"another family", 4, {1, 2, 1, 2}, 0.0},
  };
  Bus(1, 1, 1, 2);
  RUNIV01 = 1;
  MONLIST4(1) = 1;
  RUNIV02 = 1;
  MONLIST1(1, 1, 1, 1) = 1;
  MONLIST1(1, 1, 1, 2) = 1;
  RUNIW01(1, 2) = 1;  // the line's index within its family
  RUNIW01(1, 3) = 0;  // its conductor offset
  RUNRW02(1, 1, 1) = 0.25;
  RUNRW02(1, 2, 1) = 4.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto* a : {&TLBASIC1, &TLBASIC2, &TLMODE05, &TLMODE04, &PHBASIC1, &PHBASIC2, &RUNIW02,
                    &RUNIW03, &MFBASIC1, &MFBASIC2, &MFNODE2, &MFNODE1})
      a->fill(0);
    RUNIW01(1, 1) = c.family;
    const Ends& e = c.ends;
    // The tables of the first end, then of the second, of the line's family
    // (any other family is given the MFDTD tables).
    const std::array<FArray<int32_t, 1>*, 4> t =
        c.family <= 1   ? std::array{&TLBASIC1, &TLMODE05, &TLBASIC2, &TLMODE04}
        : c.family == 2 ? std::array{&PHBASIC1, &RUNIW02, &PHBASIC2, &RUNIW03}
                        : std::array{&MFBASIC1, &MFNODE2, &MFBASIC2, &MFNODE1};
    (*t[0])(1) = e.s1;
    (*t[1])(1) = e.n1;
    (*t[2])(1) = e.s2;
    (*t[3])(1) = e.n2;
    for (int32_t j = 1; j <= 3; ++j) MONVAL1(1, j) = 0.0;
    // One step: the active power keeps the sign of the current.
    Steps(1, [](double) { VNODE(2, 1) = 2.0; });
    EXPECT_NEAR(MONVAL1(1, 2), (1.0 - std::exp(-50.0 * STEP)) * 2.0 * c.i, 1e-15);
  }
}

TEST_F(HostMonitorTest, ThreePhasePointGivesCurrentActiveAndReactivePower) {
  struct Case {
    const char* name;
    double lag;  // of the currents behind the voltages
    double p, q;
  };
  // Peak 2 volts and 0.5 amperes: P + jQ = 3/2 V I (cos + j sin of the lag).
  const std::vector<Case> cases = {
      {"in phase", 0.0, 1.5, 0.0},
      {"lagging 90 degrees", PI / 2, 0.0, 1.5},
      {"leading 60 degrees", -PI / 3, 0.75, -1.5 * std::sin(PI / 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bus(1, 1, 3, 1, 2, 3);
    RUNIV01 = 1;
    MONLIST4(1) = 1;
    RUNIV02 = 1;
    for (int32_t j = 1; j <= 3; ++j) {
      Branch(j, 1, j, 4);
      MONLIST3(1, j, 1) = j;
      MONVAL1(1, j) = 0.0;
    }
    MONVAL2(1) = 0.0;
    Steps(10 * PERIOD, [&](double t) {
      for (int32_t j = 0; j < 3; ++j) {
        VNODE(j + 1, 1) = Phase(t, j, 2.0);
        CBR(j + 1, 1) = Phase(t, j, 0.5, c.lag);
      }
    });
    EXPECT_NEAR(MONVAL1(1, 1), 0.5 / std::sqrt(2.0), 0.003);  // rms phase current
    EXPECT_NEAR(MONVAL1(1, 2), c.p, 0.002);
    EXPECT_NEAR(MONVAL1(1, 3), c.q, 0.002);
    EXPECT_NEAR(MONVAL2(1), 2.0 * std::sqrt(1.5), 0.01);
  }
}

TEST_F(HostMonitorTest, PointOnATwoNodeBusReportsZeros) {
  Bus(1, 1, 2, 1, 2);
  RUNIV01 = 1;
  MONLIST4(1) = 1;
  RUNIV02 = 1;
  for (int32_t j = 1; j <= 3; ++j) MONVAL1(1, j) = 5.0;
  Branch(1, 1, 1, 2);
  CBR(1, 1) = 3.0;
  MONLIST3(1, 1, 1) = 1;
  Steps(1, [](double) { VNODE(1, 1) = 1.0; });
  for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(MONVAL1(1, j), 0.0);
}

TEST_F(HostMonitorTest, EntriesThatNameNothingAreDropped) {
  // Point 1 on bus 1 (node 2 of subsystem 1) has one real branch carrying
  // 1 ampere, and entries that name nothing in the case's arrays.
  Bus(1, 1, 1, 2);
  MONLIST4(1) = 1;
  Branch(1, 1, 2, 3);
  CBR(1, 1) = 1.0;
  MONLIST3(1, 1, 1) = 1;
  MONLIST3(1, 1, 2) = 99;  // no such branch
  MONLIST3(1, 1, 3) = -1;
  MONLIST2(1, 1, 1, 1) = 9;  // no such transformer
  MONLIST2(1, 1, 1, 2) = 1;
  MONLIST2(1, 1, 2, 1) = 1;  // no such winding
  MONLIST2(1, 1, 2, 2) = 7;
  MONLIST1(1, 1, 1, 1) = 5;  // no such line
  MONLIST1(1, 1, 1, 2) = 1;
  MONLIST1(1, 1, 2, 1) = 1;  // line 1 of an unknown family
  MONLIST1(1, 1, 2, 2) = 1;
  RUNIW01(1, 1) = 7;
  RUNRW02(1, 1, 1) = 50.0;
  // Bus 2 and point 2 name a subsystem and nodes that do not exist: they
  // keep their values.
  Bus(2, 9, 3, 1, 2, 3);
  MONVAL2(2) = 4.0;
  MONLIST4(2) = 2;
  MONVAL1(2, 1) = 6.0;
  RUNIV01 = 2;
  RUNIV02 = 2;
  Steps(10 * PERIOD, [](double) { VNODE(2, 1) = 1.0; });
  EXPECT_NEAR(MONVAL1(1, 1), 1.0, 1e-6);
  EXPECT_EQ(MONVAL2(2), 4.0);
  EXPECT_EQ(MONVAL1(2, 1), 6.0);

  // A point on a bus outside the table, and a bus node outside the node
  // table (taken as ground).
  MONLIST4(2) = 0;
  Bus(2, 1, 1, 99);
  MONVAL2(2) = 0.0;
  Steps(1, [](double) { VNODE(2, 1) = 1.0; });
  EXPECT_EQ(MONVAL1(2, 1), 6.0);
  EXPECT_EQ(MONVAL2(2), 0.0);
}

}  // namespace
}  // namespace kavro::test
