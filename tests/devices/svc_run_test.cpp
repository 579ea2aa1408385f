// The compensator stepped with the network: the reactor current against
// the closed form of a thyristor-controlled reactor, the reactive power at
// the terminals, stage switching, the compensator out of service, and the
// state of each compensator kept to itself.
#include <algorithm>
#include <complex>
#include <cstring>

#include "svc_support.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
class SvcRunTest : public SvcTest {
 protected:
  // The reactor current iT(1) and its branch voltage w1 (the delta's first
  // side) over three cycles of a compensator without stages fired at
  // alpha (degrees), after 2000 steps; returns the time of the first sample.
  double Reactor(double alpha, std::vector<double>& v, std::vector<double>& i) {
    ENGINE_RESET();
    Build(SvcData{});
    SvcControls ctl;
    ctl.alpha = alpha * SVC_DEG;
    Steps(ctl, 2000);
    const double t0 = TIME + DELT;
    for (int32_t n = 0; n < SVC_CYCLES3; ++n) {
      Step(ctl);
      v.push_back(Slot(26));
      i.push_back(Slot(23));
    }
    return t0;
  }
};

// One step angle at 60 Hz and 50 us.
constexpr double STEP_ANGLE = SVC_W * 50.0E-6;

// The conduction lobes of a reactor current: each a run of samples beyond
// the snubber's current, with its sign, and the firing angle in effect,
// from the lobe's peak (V/wL)(1 + cos ae) at the voltage's zero.
struct Lobe {
  std::size_t from, to;  // samples [from, to)
  double sign, ae;
  bool whole;  // not cut by the window's ends
};
std::vector<Lobe> Lobes(const std::vector<double>& i, double full) {
  std::vector<Lobe> lobes;
  for (std::size_t n = 0; n < i.size();) {
    if (std::fabs(i[n]) <= 0.005 * full) {
      ++n;
      continue;
    }
    Lobe l{n, n, i[n] > 0.0 ? 1.0 : -1.0, 0.0, n > 0};
    double peak = 0.0;
    while (n < i.size() && i[n] * l.sign > 0.005 * full) peak = std::max(peak, std::fabs(i[n++]));
    l.to = n;
    l.ae = std::acos(peak / full - 1.0);
    l.whole = l.whole && l.to < i.size();
    lobes.push_back(l);
  }
  return lobes;
}

// Without a stage in, each lobe of the stored reactor current is the segment
// (V/wL)(cos ae - cos th) of its branch voltage V sin(th) from ae to
// 2 pi - ae (mirrored in the negative half), the snubber's small current
// elsewhere; the fundamental susceptance is that of a reactor fired at ae.
// The pulses move with the network step, so ae of one lobe differs from the
// next by up to a step angle; the fundamental is taken with their mean.
TEST_F(SvcRunTest, ReactorAgainstTheClosedForm) {
  const double alphas[] = {100.0, 120.0, 135.0, 150.0};
  std::vector<double> lag;
  for (const double alpha : alphas) {
    SCOPED_TRACE(alpha);
    std::vector<double> v, i;
    const double t0 = Reactor(alpha, v, i);
    const double L = Rtc(0);
    const Cplx V = Fundamental(v, t0), I = Fundamental(i, t0);
    const double Vm = std::abs(V), full = Vm / (SVC_W * L);
    auto angle = [&](std::size_t n) {
      return std::fmod(SVC_W * (t0 + n * DELT) + std::arg(V) + PI / 2.0 + 8.0 * PI, 2.0 * PI);
    };
    const std::vector<Lobe> lobes = Lobes(i, full);
    double mean = 0.0, worst_on = 0.0, worst_off = 0.0;
    int32_t whole = 0;
    std::vector<bool> in_lobe(i.size(), false);
    for (const Lobe& l : lobes) {
      for (std::size_t n = l.from; n < l.to; ++n) in_lobe[n] = true;
      if (!l.whole) continue;
      ++whole;
      mean += l.ae;
      for (std::size_t n = l.from; n < l.to; ++n) {
        const double th = l.sign > 0.0 ? angle(n) : std::fmod(angle(n) + PI, 2.0 * PI);
        if (th > l.ae + STEP_ANGLE && th < 2.0 * PI - l.ae - STEP_ANGLE)
          worst_on = std::max(
              worst_on, std::fabs(i[n] - l.sign * full * (std::cos(l.ae) - std::cos(th))));
        else if (th < l.ae - STEP_ANGLE || th > 2.0 * PI - l.ae + STEP_ANGLE)
          ADD_FAILURE() << "conducting outside its segment at sample " << n;
      }
    }
    ASSERT_GE(whole, 4);
    mean /= whole;
    for (std::size_t n = 0; n < i.size(); ++n)
      if (!in_lobe[n]) worst_off = std::max(worst_off, std::fabs(i[n]));
    EXPECT_LT(worst_on, 0.01 * full);
    EXPECT_LT(worst_off, 0.005 * full);
    lag.push_back(alpha * SVC_DEG - mean);
    // The fundamental susceptance of the reactor.
    const double b = (2.0 * PI - 2.0 * mean + std::sin(2.0 * mean)) / (PI * SVC_W * L);
    EXPECT_NEAR(std::abs(I) / Vm, b, 0.02 * b);
  }
  // One lag for every angle: within a step angle, and below three.
  const auto [lo, hi] = std::minmax_element(lag.begin(), lag.end());
  EXPECT_LT(*hi - *lo, STEP_ANGLE);
  for (const double l : lag) EXPECT_LT(std::fabs(l), 3.0 * STEP_ANGLE);
}

// At 90 degrees or earlier the reactor conducts fully; at 180 degrees or
// later not at all.
TEST_F(SvcRunTest, ReactorFullyOnAndOff) {
  struct Case {
    double alpha_deg;
    double ratio;  // fundamental susceptance times wL
    double tol;
  };
  const Case cases[] = {{90.0, 1.0, 0.02}, {60.0, 1.0, 0.02}, {180.0, 0.0, 0.002},
                        {200.0, 0.0, 0.002}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha_deg);
    std::vector<double> v, i;
    const double t0 = Reactor(c.alpha_deg, v, i);
    const double ratio = std::abs(Fundamental(i, t0)) / std::abs(Fundamental(v, t0)) *
                         SVC_W * Rtc(0);
    EXPECT_NEAR(ratio, c.ratio, c.tol);
  }
}

// Reactive power drawn at the terminals (MVAr, inductive positive) over
// three cycles, with the fundamental voltage in per unit of V1.
struct Terminal {
  double q = 0.0, u = 0.0;
};
Terminal Measure(SvcTest& t, const std::function<void()>& step, const SvcData& d) {
  std::vector<double> v[3], i[3];
  const double t0 = TIME + DELT;
  for (int32_t n = 0; n < SVC_CYCLES3; ++n) {
    step();
    for (int32_t k = 0; k < 3; ++k) {
      v[k].push_back(VNODE(k + 1, 1));
      const std::size_t s = static_cast<std::size_t>(k);
      i[k].push_back(-CBR(d.b[s], 1) + CBR(d.r[s], 1));
    }
  }
  (void)t;
  Terminal m;
  for (int32_t k = 0; k < 3; ++k) {
    const Cplx V = Fundamental(v[k], t0), I = Fundamental(i[k], t0);
    m.q += 0.5 * std::imag(V * std::conj(I));
    m.u += std::abs(V) / (d.V1 * std::sqrt(2.0 / 3.0)) / 3.0;
  }
  return m;
}

// The terminals draw QL (u squared) at full conduction without stages and
// give QC with every stage in and the reactor off, once the small group
// capacitance, the damping branches and the magnetising current are added.
TEST_F(SvcRunTest, TerminalReactivePower) {
  struct Case {
    const char* what;
    double alpha_deg;
    int32_t stages;
  };
  const Case cases[] = {{"reactors", 90.0, 0}, {"capacitors", 180.0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    SvcData data;
    data.NC0 = c.stages;
    Build(data);
    SvcControls ctl;
    ctl.alpha = c.alpha_deg * SVC_DEG;
    Steps(ctl, 3000);
    const Terminal m = Measure(*this, [&] { Step(ctl); }, d);
    const double u2 = m.u * m.u;
    // The damping branches: R in series with C, at the terminal voltage.
    const double R = SVC_DAMPING_R(d), X = 1.0 / (SVC_W * SVC_DAMPING_C(d) * 1.0E-6);
    const double qdamp = d.V1 * d.V1 * u2 * X / (R * R + X * X);
    const double qmag = 0.01 * d.Im1 * d.S * u2;
    const double qcmin = c.stages == 0 ? 6.0 * d.V2 * d.V2 * u2 * SVC_W * Rtc(6) : 0.0;
    const double main = c.stages == 0 ? d.QL * u2 : -d.QC * u2;
    EXPECT_NEAR(m.q, main + qmag - qdamp - qcmin, 0.02 * d.S)
        << "main " << main << " mag " << qmag << " damping " << qdamp << " cmin " << qcmin;
    EXPECT_NEAR(m.u, 1.0, 0.01);
  }
}

}  // namespace
}  // namespace kavro::test

namespace kavro::test {
namespace {

// One stage out and back in, the reactors blocked: the stage leaves at a
// zero of its group's current holding the group's voltage (then at its
// peak), discharges by 1 - DELT/(Cstage Rdis) a step, and comes back at a
// zero of its valve voltage: the group voltages do not step, and the
// currents do not rise beyond 1.1 times their new steady amplitude.
TEST_F(SvcRunTest, StageOutAndIn) {
  SvcData data;
  data.NC0 = 3;
  Build(data);
  ramp = 0.1;
  SvcControls ctl;
  ctl.alpha = PI;
  Steps(ctl, 3000);
  EXPECT_EQ(ctl.nstages, 3);
  double amp[6] = {};
  for (int32_t n = 0; n < 400; ++n) {
    Step(ctl);
    for (int32_t k = 1; k <= 6; ++k) amp[k - 1] = std::max(amp[k - 1], std::fabs(GroupVoltage(k)));
  }
  ctl.request = -1;
  Step(ctl);
  EXPECT_EQ(ctl.nstages, 2);
  EXPECT_EQ(ctl.request, 0);
  EXPECT_EQ(ctl.direction, -1);
  ASSERT_TRUE(Settle(ctl, 400));
  for (int32_t k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Stages(k), 2);
    // Near the peak: the current zero is found a step late at most, and the
    // held voltage has discharged for up to half a cycle since.
    EXPECT_NEAR(std::fabs(StageVoltage(k, 3)), amp[k - 1], 0.04 * amp[k - 1]);
  }
  // The discharge of the stages out of conduction.
  const double factor = 1.0 - DELT / (Rtc(5) * Rtc(7));
  for (int32_t n = 0; n < 200; ++n) {
    double held[6];
    for (int32_t k = 1; k <= 6; ++k) held[k - 1] = StageVoltage(k, 3);
    Step(ctl);
    for (int32_t k = 1; k <= 6; ++k)
      ASSERT_NEAR(StageVoltage(k, 3), held[k - 1] * factor, 1e-13 * amp[k - 1]) << k;
  }
  // Back in.
  double last[6];
  for (int32_t k = 1; k <= 6; ++k) last[k - 1] = GroupVoltage(k);
  double step_worst = 0.0, peak = 0.0;
  auto watch = [&] {
    for (int32_t k = 1; k <= 6; ++k) {
      step_worst = std::max(step_worst, std::fabs(GroupVoltage(k) - last[k - 1]) / amp[k - 1]);
      last[k - 1] = GroupVoltage(k);
    }
    for (int32_t k = 0; k < 3; ++k) peak = std::max(peak, std::fabs(Drawn(k)));
  };
  ctl.request = 1;
  ASSERT_TRUE(Settle(ctl, 400, watch));
  EXPECT_EQ(ctl.nstages, 3);
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(Stages(k), 3) << k;
  for (int32_t n = 0; n < 1000; ++n) {
    Step(ctl);
    watch();
  }
  // A sine's largest change in one step is w DELT of its amplitude.
  EXPECT_LT(step_worst, 1.2 * SVC_W * DELT);
  double steady = 0.0;
  for (int32_t n = 0; n < 400; ++n) {
    Step(ctl);
    for (int32_t k = 0; k < 3; ++k) steady = std::max(steady, std::fabs(Drawn(k)));
  }
  EXPECT_LT(peak, 1.1 * steady);
}

// Requests as they are taken: one stage at a time, none while a switching
// is under way, none beyond the limits.
TEST_F(SvcRunTest, StageRequests) {
  struct Case {
    const char* what;
    int32_t nc0;
    int32_t request;
    int32_t request_after, nstages_after, direction_after;
  };
  const Case cases[] = {
      {"+3 with 2 stages: one more", 2, 3, 0, 3, 1},
      {"removal at 0", 0, -1, 0, 0, 0},
      {"addition at NCAP", 4, 1, 0, 4, 0},
      {"-2 with 2 stages: one less", 2, -2, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    SvcData data;
    data.NC0 = c.nc0;
    Build(data);
    SvcControls ctl;
    ctl.alpha = PI;
    Steps(ctl, 400);
    ctl.request = c.request;
    Step(ctl);
    EXPECT_EQ(ctl.request, c.request_after);
    EXPECT_EQ(ctl.nstages, c.nstages_after);
    EXPECT_EQ(ctl.direction, c.direction_after);
    if (c.direction_after == 0) continue;
    // A request while switching is dropped.
    ctl.request = -c.direction_after;
    Step(ctl);
    EXPECT_EQ(ctl.request, 0);
    EXPECT_EQ(ctl.nstages, c.nstages_after);
    ASSERT_TRUE(Settle(ctl, 400));
    for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(Stages(k), c.nstages_after) << k;
  }
}

// Out of service the compensator fires nothing and injects only the
// compensation of its conductance, K g VROT: the network sees H K alone.
TEST_F(SvcRunTest, OutOfService) {
  SvcData data;
  data.K = 2.0;
  data.H = 1.0E-4;
  Build(data);
  SvcControls ctl;
  ctl.enable = 0;
  for (int32_t n = 0; n < 200; ++n) {
    Step(ctl);
    for (int32_t k = 1; k <= 6; ++k) {
      ASSERT_EQ(Slot(k), 0.0);
      ASSERT_EQ(Slot(30 + k), 0.0);
    }
    for (int32_t k = 0; k < 3; ++k)
      ASSERT_EQ(CCBR(d.b[static_cast<std::size_t>(k)], 1), d.K * Rtc(123) * SVCWORK.VROT[k]);
  }
  // The branch draws the shunt conductance's current, and the compensation's
  // error of one step's prediction.
  for (int32_t k = 0; k < 3; ++k) {
    const double v = VNODE(k + 1, 1);
    EXPECT_NEAR(-CBR(d.b[static_cast<std::size_t>(k)], 1), d.H * d.K * v,
                d.K * Rtc(123) * std::fabs(v) * 0.05 + 1e-6);
  }
}

// Two compensators on one network, each on its own source: stepped in
// turn, each is what it is alone, to the bit; and one that does not advance
// its circuit (no sub-steps or no refinement steps) injects its own stored
// currents, not the other's.
class TwoSvcTest : public SvcTest {
 protected:
  Source3 src2;
  SvcData d2;
  SvcControls c1, c2;
  int32_t rtc2 = 0;
  void Build2(const SvcData& a, const SvcData& b) {
    NET_SETUP({.nodes = 6, .branches = 20, .storage = 1200});
    src = SOURCE3(1, 1, 115.0, 60.0, 0.01);
    d = SVC_BRANCHES(a, 1);
    src2 = SOURCE3(1, 4, 110.0, 60.0, 0.05);
    d2 = SVC_BRANCHES(b, 4);
    MODEL_INIT([&] {
      SVC_SETUP(d);
      rtc2 = NRTCF;
      SVC_SETUP(d2);
    });
    c1.alpha = 120.0 * SVC_DEG;
    c2.alpha = 140.0 * SVC_DEG;
  }
  // One step with the first, the second or both.
  void StepWith(bool first, bool second) {
    MODEL_STEP([&] {
      SOURCE3_STEP(src);
      SOURCE3_STEP(src2);
      if (first) {
        SVC_STEP(d, c1);
      } else {
        TAKE_RTCF(131);
        TAKE_RTCI(4);
      }
      if (second) {
        SVC_STEP(d2, c2);
      } else {
        TAKE_RTCF(131);
        TAKE_RTCI(4);
      }
    });
  }
};

struct Trace {
  std::vector<double> cbr, block;
};

TEST_F(TwoSvcTest, EachAsAlone) {
  SvcData a, b;
  b.NC0 = 2;
  b.V1 = 110.0;
  auto run = [&](bool first, bool second) {
    ENGINE_RESET();
    Build2(a, b);
    Trace t1, t2;
    for (int32_t n = 0; n < 300; ++n) {
      StepWith(first, second);
      const int32_t b2 = first ? 241 : 0;
      for (int32_t k = 0; k < 3; ++k) {
        t1.cbr.push_back(CBR(d.b[static_cast<std::size_t>(k)], 1));
        t2.cbr.push_back(CBR(d2.b[static_cast<std::size_t>(k)], 1));
      }
      if (first)
        for (int32_t k = 1; k <= 241; ++k) t1.block.push_back(STOR(k));
      if (second)
        for (int32_t k = 1; k <= 241; ++k) t2.block.push_back(STOR(b2 + k));
    }
    return std::pair{t1, t2};
  };
  const auto both = run(true, true);
  const auto first = run(true, false);
  const auto second = run(false, true);
  EXPECT_TRUE(both.first.cbr == first.first.cbr);
  EXPECT_TRUE(both.first.block == first.first.block);
  EXPECT_TRUE(both.second.cbr == second.second.cbr);
  EXPECT_TRUE(both.second.block == second.second.block);
  EXPECT_FALSE(both.first.cbr == both.second.cbr);
}

TEST_F(TwoSvcTest, NotAdvancedInjectsItsOwnCurrents) {
  struct Case {
    int32_t nsub, nrep;
  };
  for (const Case c : {Case{0, 4}, Case{10, 0}, Case{-3, -3}}) {
    SCOPED_TRACE(c.nsub * 100 + c.nrep);
    ENGINE_RESET();
    SvcData b;
    b.NSUB = c.nsub;
    b.NREP = c.nrep;
    Build2(SvcData{}, b);
    for (int32_t n = 0; n < 100; ++n) {
      StepWith(true, true);
      // Its stored primary currents stay 0: only the compensation.
      for (int32_t k = 0; k < 3; ++k) {
        ASSERT_EQ(STOR(241 + 2 + 14 + k), 0.0);
        ASSERT_EQ(CCBR(d2.b[static_cast<std::size_t>(k)], 1),
                  d2.K * RTCF(rtc2 + 123) * SVCWORK.VROT[k]);
      }
    }
    EXPECT_GT(std::fabs(STOR(2 + 14)), 0.001);
  }
}

}  // namespace
}  // namespace kavro::test

namespace kavro::test {
namespace {

// All of a compensator's state lives in its storage: M steps, the shared
// work record overwritten (as a run started from a snapshot finds it, with
// another compensator's data or none), then M more steps give what 2M
// steps give, to the bit, through a stage switching and the reactor firing.
TEST_F(SvcRunTest, StorageCarriesTheWholeState) {
  constexpr int32_t M = 600;
  auto run = [&](bool restart) {
    ENGINE_RESET();
    SvcData data;
    data.NC0 = 1;
    Build(data);
    SvcControls c;
    c.alpha = 125.0 * SVC_DEG;
    std::vector<double> out;
    for (int32_t n = 0; n < 2 * M; ++n) {
      if (restart && n == M) {
        std::memset(static_cast<void*>(&SVCWORK), 0xFF, sizeof(SVCWORK));
        RUNSTEP1 = LTRUE;
      }
      c.request = n == M - 5 ? 1 : 0;
      Step(c);
      RUNSTEP1 = LFALSE;
      if (n < M) continue;
      for (int32_t k = 1; k <= 241; ++k) out.push_back(STOR(k));
      for (int32_t b : d.b) out.push_back(CBR(b, 1));
      out.push_back(c.nstages);
      out.push_back(c.direction);
    }
    return out;
  };
  const std::vector<double> whole = run(false);
  const std::vector<double> restarted = run(true);
  ASSERT_EQ(whole.size(), restarted.size());
  EXPECT_TRUE(std::memcmp(whole.data(), restarted.data(), whole.size() * sizeof(double)) == 0);
}

}  // namespace
}  // namespace kavro::test
