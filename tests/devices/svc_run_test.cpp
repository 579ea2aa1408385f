// The compensator stepped with the network: the reactor current against
// the closed form of a thyristor-controlled reactor, the reactive power at
// the terminals, stage switching, the compensator out of service, and the
// state of each compensator kept to itself.
#include <algorithm>
#include <complex>

#include "svc_support.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
using SvcRunTest = SvcTest;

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
    ENGINE_RESET();
    Build(SvcData{});
    SvcControls ctl;
    ctl.alpha = alpha * SVC_DEG;
    Steps(ctl, 2000);
    std::vector<double> v, i;
    const double t0 = TIME + DELT;
    for (int32_t n = 0; n < SVC_CYCLES3; ++n) {
      Step(ctl);
      v.push_back(Slot(26));
      i.push_back(Slot(23));
    }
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
    ENGINE_RESET();
    Build(SvcData{});
    SvcControls ctl;
    ctl.alpha = c.alpha_deg * SVC_DEG;
    Steps(ctl, 2000);
    std::vector<double> v, i;
    const double t0 = TIME + DELT;
    for (int32_t n = 0; n < SVC_CYCLES3; ++n) {
      Step(ctl);
      v.push_back(Slot(26));
      i.push_back(Slot(23));
    }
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
