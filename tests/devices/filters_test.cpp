// Harmonic filters: the design calculators against the tuning and rating
// they are designed for (also as an R-L-C branch through the network
// solution), and the three forms of the high-pass filter against the
// admittance of C in series with R parallel L at the trapezoidal rule's
// frequency, from the fundamental to the 25th harmonic.
#include <complex>
#include <functional>

#include "device_test.h"
#include "phasor_fit.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;

class FilterTest : public DeviceTest {};

// The trapezoidal rule's frequency for w.
double Warped(double w) { return 2.0 / DELT * std::tan(w * DELT / 2.0); }

// Steady state at f Hz: the network of `build` driven by `step` every step
// (after a source of 10 kV peak on branch 1), the phasors of the voltage
// and the current that `sample` reads, over the last 1/30 s of 0.12 s.
struct Response {
  Cplx v, i;
};
Response Drive(double f, const std::function<void(double)>& step,
               const std::function<std::pair<double, double>()>& sample) {
  const double w = 2.0 * PI * f;
  std::vector<double> t, v, i;
  while (TIME < 0.12) {
    MODEL_STEP([&] {
      PVSRC1(1, 1, 0.0, LTRUE, 10.0, w, 0.2);
      if (step) step(w);
    });
    if (TIME < 0.12 - 1.0 / 30.0) continue;
    const auto [x, y] = sample();
    t.push_back(TIME);
    v.push_back(x);
    i.push_back(y);
  }
  return {Phasor(t, v, w), Phasor(t, i, w)};
}

TEST_F(FilterTest, TunedFilterIsTunedWithItsBandwidth) {
  double r, l, c;
  TUNED_FILTER(50.0, 60.0, 300.0, 10.0, 138.0, r, l, c);
  EXPECT_NEAR(c, 1.39287, 5e-6);
  EXPECT_NEAR(l, 0.202063, 5e-7);
  EXPECT_NEAR(r, 7.6176, 5e-5);
  const double ws = 2.0 * PI * 60.0, wt = 2.0 * PI * 300.0;
  EXPECT_NEAR(c * 1.0E-6 * 138.0 * 138.0 * ws, 10.0, 1e-12);
  EXPECT_NEAR(wt * wt * l * c * 1.0E-6, 1.0, 1e-12);
  // The band-pass design: the same L and C, R = wt L Q.
  double rb, lb, cb;
  BPASS_FILTER(50.0, 60.0, 300.0, -10.0, 138.0, rb, lb, cb);
  EXPECT_EQ(lb, l);
  EXPECT_EQ(cb, c);
  EXPECT_NEAR(rb, wt * l * 50.0, 1e-9);

  // As a series R-L-C branch fed through 100 ohm at 100 us steps: |Z|
  // smallest, R, where the rule's frequency is the tuned one, sqrt 2 R at
  // the band's edges ft / Q apart, and off at ft itself.
  const double dt = 100.0E-6, q = 50.0;
  auto z = [&](double wprime) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 1, .branches = 2, .delt = dt, .storage = 20});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 100.0, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 0, .R = r, .L = l, .C = c});
    MODEL_INIT({});
    // The frequency whose trapezoidal frequency is w'.
    const double f = std::atan(wprime * dt / 2.0) * 2.0 / dt / (2.0 * PI);
    const Response s = Drive(f, {}, [] { return std::pair{VNODE(1, 1), CBR(2, 1)}; });
    return std::abs(s.v / s.i);
  };
  EXPECT_NEAR(z(wt) / r, 1.0, 1e-7);
  const double half = std::sqrt(1.0 + 0.25 / (q * q));
  const double lo = wt * (half - 0.5 / q), hi = wt * (half + 0.5 / q);
  EXPECT_NEAR((hi - lo) / (2.0 * PI), 300.0 / q, 1e-9);
  EXPECT_NEAR(z(lo) / r, std::sqrt(2.0), 1e-7);
  EXPECT_NEAR(z(hi) / r, std::sqrt(2.0), 1e-7);
  EXPECT_GT(z(wt * 0.999) / r, 1.001);
  EXPECT_GT(z(Warped(wt)) / r, 1.01);  // at ft itself
}

TEST_F(FilterTest, CTypeFilter) {
  double r, l, c1, c2;
  CTYPE_FILTER(2.0, 60.0, 3.0, 25.0, 138.0, r, l, c1, c2);
  const double ws = 2.0 * PI * 60.0, x = 138.0 * 138.0 / 25.0;
  EXPECT_NEAR(ws * ws * l * c1 * 1.0E-6, 1.0, 1e-12);
  EXPECT_NEAR(138.0 * 138.0 * ws * c2 * 1.0E-6, 25.0, 1e-12);
  EXPECT_NEAR(r, 2.0 * x / 3.0, 1e-12);
  // At the fundamental the resonant branch shorts R: the filter is C2 and
  // takes its rating.
  const Cplx zr = r, zb = Cplx(0.0, ws * l) + 1.0 / Cplx(0.0, ws * c1 * 1.0E-6);
  const Cplx zf = 1.0 / Cplx(0.0, ws * c2 * 1.0E-6) + zr * zb / (zr + zb);
  EXPECT_NEAR(138.0 * 138.0 / std::abs(zf), 25.0, 1e-9);
  // n = 1.01 is the lowest tuning it takes.
  CTYPE_FILTER(2.0, 60.0, 1.01, 25.0, 138.0, r, l, c1, c2);
  EXPECT_GT(l, 0.0);
}

TEST_F(FilterTest, CalculatorChecks) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;
    const char* routine;
  };
  double a, b, c, d;
  const Case cases[] = {
      {"tuned, Q", [&] { TUNED_FILTER(0.0, 60.0, 300.0, 10.0, 138.0, a, b, c); },
       "Unrealistic specifications in Tuned Filter", "TUNED_FILTER"},
      {"tuned, MVAr", [&] { TUNED_FILTER(50.0, 60.0, 300.0, 5.0E-5, 138.0, a, b, c); },
       "Unrealistic specifications in Tuned Filter", "TUNED_FILTER"},
      {"tuned, kV", [&] { TUNED_FILTER(50.0, 60.0, 300.0, 10.0, 0.005, a, b, c); },
       "Unrealistic specifications in Tuned Filter", "TUNED_FILTER"},
      {"band pass, fs", [&] { BPASS_FILTER(50.0, 0.001, 300.0, 10.0, 138.0, a, b, c); },
       "Unrealistic specifications in Band Pass Filter", "BPASS_FILTER"},
      {"band pass, ft", [&] { BPASS_FILTER(50.0, 60.0, 0.0, 10.0, 138.0, a, b, c); },
       "Unrealistic specifications in Band Pass Filter", "BPASS_FILTER"},
      {"C-type, n = 1", [&] { CTYPE_FILTER(2.0, 60.0, 1.0, 25.0, 138.0, a, b, c, d); },
       "Unrealistic specifications in C-Type Filter", "CTYPE_FILTER"},
      {"high-pass, R", [] { HIGHPASSFILT(0, 0.0, 0.01, 4.0, 0.0, 0.0); },
       "Resistance cannot be zero.", "HIGHPASSFILT"},
      {"high-pass, L", [] { HIGHPASSFILT(0, 10.0, 1.0E-21, 4.0, 0.0, 0.0); },
       "Inductance cannot be zero.", "HIGHPASSFILT"},
      {"high-pass, C", [] { HIGHPASSFILT(0, 10.0, 0.01, -4.0, 0.0, 0.0); },
       "Capacitance cannot be zero.", "HIGHPASSFILT"},
      {"high-pass, Q", [] { HIGHPASSFILT(1, 0.0, 60.0, 600.0, 10.0, 79.7); },
       "Quality factor cannot be zero.", "HIGHPASSFILT"},
      {"high-pass, fb", [] { HIGHPASSFILT(1, 2.0, 0.0, 600.0, 10.0, 79.7); },
       "Base frequency cannot be zero.", "HIGHPASSFILT"},
      {"high-pass, fc", [] { HIGHPASSFILT(1, 2.0, 60.0, 0.0, 10.0, 79.7); },
       "Cutoff frequency cannot be zero.", "HIGHPASSFILT"},
      {"high-pass, MVAr", [] { HIGHPASSFILT(1, 2.0, 60.0, 600.0, 0.0, 79.7); },
       "Megavars cannot be zero.", "HIGHPASSFILT"},
      {"high-pass, V", [] { HIGHPASSFILT(1, 2.0, 60.0, 600.0, 10.0, 0.0); },
       "Phase voltage cannot be zero.", "HIGHPASSFILT"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ENGINE_RESET();
    NET_SETUP({.nodes = 1, .branches = 2, .storage = 20});
    SETCOMPID(3, 4);
    ClearConsole();
    EXPECT_EQ(ExitStatus(k.call), 0);
    const std::vector<std::string> lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " " + std::string(k.text) + "[ 3 : 4 ]");
    EXPECT_TRUE(HasLine(lines, AbortLine(k.routine)));
  }
}

// The high-pass filter of Q 2 cut off at 600 Hz, 10 MVAr at 79.7 kV and
// 60 Hz: its elements, resonance at the cutoff frequency and the current
// it draws in each form, that of 1/(jw'C) + R || jw'L.
struct Design {
  double r, l, c;  // ohm, henry, farad
};
Design HighPass() {
  const double wc = 2.0 * PI * 600.0;
  const double c = 10.0 / (79.7 * 79.7 * 2.0 * PI * 60.0);
  return {wc * (1.0 / (wc * wc * c)) * 2.0, 1.0 / (wc * wc * c), c};
}
Cplx Admittance(const Design& d, double w) {
  const double wp = Warped(w);
  const Cplx zl(0.0, wp * d.l);
  return 1.0 / (1.0 / Cplx(0.0, wp * d.c) + d.r * zl / (d.r + zl));
}

TEST_F(FilterTest, HighPassFormsDrawTheTrapezoidalCurrent) {
  const Design d = HighPass();
  struct Form {
    const char* what;
    std::function<void()> build;  // after the source branch 0 -> 1 (1 ohm)
    std::function<void()> init;
    std::function<void(double)> step;  // with the source's rad/s
    std::function<std::pair<double, double>()> sample;
  };
  // The filter's voltage and current: node 1 against ground, the source's
  // current into node 1; between nodes 1 and 2, node 2 held by a second
  // source.
  auto grounded = [] { return std::pair{VNODE(1, 1), CBR(1, 1)}; };
  const Form forms[] = {
      {"HIGHPASS_RUN", [] { NET_BRANCH(1, {.from = 1, .to = 0, .defined = true}); },
       [] { HIGHPASSFILT(1, 2.0, 60.0, 600.0, 10.0, 79.7); }, [](double) { HIGHPASS_RUN(1, 2); },
       [] { return std::pair{VNODE(1, 1), CBR(2, 1)}; }},
      {"HIGHPASS_RUN, elements", [] { NET_BRANCH(1, {.from = 1, .to = 0, .defined = true}); },
       [&] { HIGHPASSFILT(0, d.r, d.l, d.c * 1.0E6, 0.0, 0.0); }, [](double) { HIGHPASS_RUN(1, 2); },
       grounded},
      {"HP_FILTER_N to ground", {}, {},
       [](double) {
         double i;
         HP_FILTER_N(1, 1, 0, 60.0, 600.0, 2.0, 10.0, 79.7, i);
       },
       grounded},
      {"HP_FILTER_N, ground first", {}, {},
       [&](double) {
         double i;
         HP_FILTER_N(1, 0, 1, -d.r, d.l, d.c * 1.0E6, 0.0, 0.0, i);
       },
       grounded},
      {"HP_FILTER_N between two nodes",
       [] { NET_BRANCH(1, {.from = 0, .to = 2, .R = 0.5, .source = true}); }, {},
       [](double w) {
         PVSRC1(1, 2, 0.0, LTRUE, 4.0, w, -1.0);
         double i;
         HP_FILTER_N(1, 1, 2, 60.0, 600.0, 2.0, 10.0, 79.7, i);
       },
       [] { return std::pair{VNODE(1, 1) - VNODE(2, 1), CBR(1, 1)}; }},
      {"HP_FILTER_B", [] { NET_BRANCH(1, {.from = 1, .to = 0, .defined = true}); }, {},
       [&](double) { HP_FILTER_B(1, 2, d.r, d.l, d.c * 1.0E6); }, grounded},
      {"HP_FILTER_B, reversed", [] { NET_BRANCH(1, {.from = 0, .to = 1, .defined = true}); }, {},
       [&](double) { HP_FILTER_B(1, -2, d.r, d.l, d.c * 1.0E6); }, grounded},
  };
  for (const Form& form : forms) {
    for (double f : {60.0, 300.0, 660.0, 1500.0}) {
      SCOPED_TRACE(std::string(form.what) + " at " + std::to_string(f) + " Hz");
      ENGINE_RESET();
      NET_SETUP({.nodes = 2, .branches = 4, .storage = 60});
      NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
      if (form.build) form.build();
      MODEL_INIT(form.init);
      const Response s = Drive(f, form.step, form.sample);
      const Cplx y = Admittance(d, 2.0 * PI * f);
      EXPECT_LT(std::abs(s.i / s.v - y), 1e-9 * std::abs(y));
      EXPECT_EQ(HARMTYPE(1), 5);
      EXPECT_NEAR(HARMVAL1(1), d.r, 1e-9 * d.r);
      EXPECT_NEAR(HARMVAL2(1), d.l, 1e-9 * d.l);
      EXPECT_NEAR(HARMVAL3(1), d.c, 1e-9 * d.c);
    }
  }
  // The node form's output: the current it drove into its first node in
  // the last solution.
  ENGINE_RESET();
  NET_SETUP({.nodes = 2, .branches = 4, .storage = 60});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
  NET_BRANCH(1, {.from = 0, .to = 2, .R = 0.5, .source = true});
  MODEL_INIT({});
  for (int k = 0; k < 200; ++k) {
    const double into = -CBR(1, 1);
    double out = 0.0;
    MODEL_STEP([&] {
      PVSRC1(1, 1, 0.0, LTRUE, 10.0, 2.0 * PI * 300.0, 0.2);
      PVSRC1(1, 2, 0.0, LTRUE, 4.0, 2.0 * PI * 300.0, -1.0);
      HP_FILTER_N(1, 1, 2, 60.0, 600.0, 2.0, 10.0, 79.7, out);
    });
    ASSERT_NEAR(out, into, 1e-12) << k;
  }
  EXPECT_EQ(NEXC, 15);

  // A filter without a valid element (an unknown set-up mode, a zero
  // capacitance) stays open: no conductance, no current, nothing that is
  // not a number.
  for (int form = 0; form < 2; ++form) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 1, .branches = 2, .storage = 60});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 0, .defined = true});
    MODEL_INIT([&] {
      if (form == 0) HIGHPASSFILT(2, 1.0, 1.0, 1.0, 1.0, 1.0);
    });
    for (int k = 0; k < 50; ++k)
      MODEL_STEP([&] {
        PVSRC1(1, 1, 0.0, LTRUE, 10.0, 2.0 * PI * 60.0, 0.2);
        if (form == 0)
          HIGHPASS_RUN(1, 2);
        else
          HP_FILTER_B(1, 2, 10.0, 0.01, 0.0);
      });
    EXPECT_EQ(GEQ(2, 1), 0.0);
    EXPECT_EQ(CBR(2, 1), 0.0);
    EXPECT_EQ(BRANCH_R(2, 1), 1.0E6);
    EXPECT_NEAR(VNODE(1, 1), 10.0 * std::sin(2.0 * PI * 60.0 * TIME + 0.2), 1e-12);
  }

  // The cutoff: L and C resonate at 600 Hz, and R = Q wc L.
  const double wc = 2.0 * PI * 600.0;
  EXPECT_NEAR(wc * wc * d.l * d.c, 1.0, 1e-12);
  EXPECT_NEAR(d.r, 2.0 * wc * d.l, 1e-12);
}

}  // namespace
}  // namespace kavro::test
