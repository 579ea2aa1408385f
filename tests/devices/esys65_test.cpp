// The three-phase source behind impedance: its set-up (impedance models,
// companion values, zero sequence, initial EMF, messages), and through
// whole steps of the network solution its EMFs on open circuit, its
// short-circuit currents, a load flow it was set up for, the single-phase
// fault current of its sequence impedances, and its controllers.
#include <algorithm>
#include <complex>
#include <numeric>

#include "decay_fit.h"
#include "device_test.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
constexpr double W60 = 2.0 * PI * 60.0;
constexpr double DEG = PI / 180.0;

class Esys65Test : public DeviceTest {
 protected:
  // A source at nodes 1 to 3 and `extra` more nodes, set up.
  Esys65Data Source(Esys65Data d, int32_t extra = 0, int32_t branches = 12) {
    NET_SETUP({.nodes = 3 + extra, .branches = branches, .storage = 100});
    MODEL_INIT([&] { d = ESYS65_SOURCE(d, 1); });
    return d;
  }
};

// The harmonic entry of the source: Rs, Rp, L, R0, L0.
std::array<double, 5> Elements() {
  return {HARMVAL1(1), HARMVAL2(1), HARMVAL3(1), HARMVAL4(1), HARMVAL5(1)};
}

// Rs + (Rp parallel jwL).
Cplx Impedance(const std::array<double, 5>& e, double w) {
  const Cplx zl(0.0, w * e[2]);
  return e[0] + (e[1] * zl) / (e[1] + zl);
}

// The trapezoidal companion of Rs + (Rp parallel L): Rs in series with Rp
// parallel to the inductor's 2L / DELT.
double Companion(const std::array<double, 5>& e) {
  if (e[2] < 1.0E-6 || e[1] < 1.0E-6) return 1.0 / e[0];
  return 1.0 / (e[0] + 1.0 / (1.0 / e[1] + DELT / (2.0 * e[2])));
}

TEST_F(Esys65Test, ImpedanceModels) {
  struct Case {
    const char* what;
    Esys65Data d;
    std::array<double, 3> element;  // Rs, Rp, L expected
    double tol;
  };
  auto data = [](int32_t type, int32_t form, double z, double a, double q) {
    Esys65Data d;
    d.ztype = type;
    d.zform = form;
    d.z1 = z;
    d.a1 = a;
    d.qh = q;
    return d;
  };
  Esys65Data elem = data(4, 2, 0.0, 0.0, 2.0);
  elem.rs = 1.0;
  elem.rp = 50.0;
  elem.l = 0.05;
  Esys65Data lonly = data(2, 2, 0.0, 0.0, 2.0);
  lonly.rs = 3.0;
  lonly.rp = 4.0;
  lonly.l = 0.05;
  const Case cases[] = {
      {"type 1, 0.001 ohm (angle ignored)", data(1, 1, 0.001, 80.0, 2.0), {0.001, 0.001, 0.0}, 0.0},
      {"type 4 fit", data(4, 1, 10.0, 80.0, 5.0), {1.44831, 336.836, 26.1452e-3}, 5e-6},
      {"type 4 at 0 degrees: a resistance", data(4, 1, 10.0, 0.0, 5.0), {10.0, 0.0, 0.0}, 0.0},
      {"type 3 (Rp parallel L)", data(3, 1, 10.0, 60.0, 2.0),
       {0.0, 20.0, 10.0 / std::sin(60.0 * DEG) / W60}, 1e-12},
      {"elements, type 4", elem, {1.0, 50.0, 0.05}, 0.0},
      {"elements, type 2 (L only)", lonly, {0.0, 1.0E10, 0.05}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    const Esys65Data d = Source(c.d);
    const std::array<double, 5> e = Elements();
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(e[k], c.element[k], c.tol * std::max(1.0, c.element[k])) << k;
    EXPECT_EQ(HARMTYPE(1), 4);
    EXPECT_EQ(NHARM, 1);
    EXPECT_EQ(std::vector<int32_t>({HARMINT2(1), HARMINT3(1), HARMINT4(1), HARMINT5(1),
                                    HARMINT6(1), HARMINT7(1), HARMINT8(1)}),
              std::vector<int32_t>({1, 2, 3, 0, 0, 0, 1}));
    const double g = Companion(e);
    EXPECT_NEAR(RTCF(1), g, 1e-12 * g);
    for (int32_t b : d.phase) {
      EXPECT_EQ(GEQ(b, 1), RTCF(1));
      EXPECT_EQ(BRANCH_R(b, 1), 1.0 / RTCF(1));
      EXPECT_EQ(DEFRDBR(b, 1), LTRUE);
    }
    EXPECT_EQ(RTCF(7), e[0]);
    EXPECT_EQ(RTCL(1), LFALSE);
    EXPECT_EQ(NRTCF, 16);
    EXPECT_EQ(NRTCL, 2);
  }
  // The fit: 10 ohm at 80 degrees at 60 Hz, and 80 degrees at the fifth
  // harmonic, with all three elements positive.
  ENGINE_RESET();
  Source(data(4, 1, 10.0, 80.0, 5.0));
  const std::array<double, 5> e = Elements();
  EXPECT_NEAR(std::abs(Impedance(e, W60)), 10.0, 1e-9);
  EXPECT_NEAR(std::arg(Impedance(e, W60)) / DEG, 80.0, 1e-9);
  EXPECT_NEAR(std::arg(Impedance(e, 5.0 * W60)) / DEG, 80.0, 1e-9);
  // A harmonic number below 2 is taken as 2.
  ENGINE_RESET();
  Source(data(4, 1, 10.0, 80.0, 2.0));
  const std::array<double, 5> two = Elements();
  EXPECT_NEAR(std::arg(Impedance(two, 2.0 * W60)) / DEG, 80.0, 1e-9);
  ENGINE_RESET();
  Source(data(4, 1, 10.0, 80.0, 0.5));
  EXPECT_EQ(Elements(), two);
  EXPECT_NEAR(RTCF(1), Companion(two), 1e-12 * RTCF(1));
}

TEST_F(Esys65Test, ZeroSequence) {
  // Z1 = 10 ohm at 80 degrees as Rp parallel L.
  Esys65Data d;
  d.ztype = 3;
  d.zero = 1;
  struct Case {
    const char* what;
    double z0, a0;
  };
  for (const Case& c : {Case{"Z0 = Z1", 10.0, 80.0}, Case{"Z0 = 30 ohm at 75 degrees", 30.0, 75.0}}) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    d.z0 = c.z0;
    d.a0 = c.a0;
    const Esys65Data s = Source(d);
    const double r0 = c.z0 / std::cos(c.a0 * DEG), l0 = c.z0 / (W60 * std::sin(c.a0 * DEG));
    const double g = RTCF(1), g0 = 1.0 / r0 + DELT / (2.0 * l0);
    EXPECT_EQ(RTCL(1), LTRUE);
    EXPECT_EQ(HARMTYPE(1), 3);
    EXPECT_NEAR(HARMVAL4(1), r0, 1e-9 * r0);
    EXPECT_NEAR(HARMVAL5(1), l0, 1e-12);
    EXPECT_EQ(std::vector<int32_t>({HARMINT5(1), HARMINT6(1), HARMINT7(1)}),
              std::vector<int32_t>(s.pair.begin(), s.pair.end()));
    EXPECT_NEAR(RTCF(3), g0, 1e-12 * g0);
    if (c.z0 == 10.0) {
      // No mutual coupling: the pair branches carry nothing.
      EXPECT_EQ(RTCF(2), 0.0);
      EXPECT_EQ(RTCF(4), 0.0);
      for (int32_t b : s.pair) {
        EXPECT_EQ(GEQ(b, 1), 0.0);
        EXPECT_EQ(BRANCH_R(b, 1), 1.0E6);
      }
      for (int32_t b : s.phase) EXPECT_EQ(GEQ(b, 1), g);
    } else {
      // Phase branches at G0, pairs at (G - G0) / 3: G0 to a zero-sequence
      // set, G to a balanced one.
      for (int32_t b : s.phase) EXPECT_NEAR(GEQ(b, 1), g0, 1e-12 * g0);
      for (int32_t b : s.pair) {
        EXPECT_NEAR(GEQ(b, 1), (g - g0) / 3.0, 1e-12 * g);
        EXPECT_EQ(BRANCH_R(b, 1), 1.0 / GEQ(b, 1));
        EXPECT_EQ(DEFRDBR(b, 1), LTRUE);
      }
    }
  }
}

TEST_F(Esys65Test, InitialEmf) {
  struct Case {
    const char* what;
    int32_t kind, loadflow;
    double v, angle, p, q;
    double mag, ang;  // expected, kV and radians
  };
  const Case cases[] = {
      {"given", 1, 0, 230.0, 30.0, 50.0, 20.0, 230.0, 30.0 * DEG},
      {"load flow, no power", 3, 1, 230.0, 30.0, 0.0, 0.0, 230.0, 30.0 * DEG},
      {"direct current, given", 2, 0, 200.0, 30.0, 100.0, 0.0, 200.0, PI / 2.0},
      {"direct current, load flow: V + Rs P / V", 2, 1, 200.0, 0.0, 100.0, 0.0, 201.0, PI / 2.0},
      {"load flow at zero voltage", 1, 1, 0.0, 0.0, 50.0, 20.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    Esys65Data d;
    d.zform = 2;
    d.rs = 2.0;
    d.kind = c.kind;
    d.loadflow = c.loadflow;
    d.v = c.v;
    d.angle = c.angle;
    d.p = c.p;
    d.q = c.q;
    Source(d);
    EXPECT_NEAR(RTCF(13), c.mag, 1e-12 * c.mag);
    EXPECT_NEAR(RTCF(14), c.ang, 1e-15);
    EXPECT_EQ(RTCF(15), 60.0);
  }
}

TEST_F(Esys65Test, DataErrors) {
  struct Case {
    const char* text;
    std::function<void(Esys65Data&)> change;
  };
  const Case cases[] = {
      {"Impedance[+] is < .000001% of Base Impedance", [](Esys65Data& d) { d.z1 = 1.0E-6; }},
      {"Impedance[+] is < .000001% of Base Impedance",
       [](Esys65Data& d) {
         d.zform = 2;
         d.rs = 1.0E-6;
         d.rp = 100.0;
       }},
      {"Invalid +ve Sequence Impedance Phase",
       [](Esys65Data& d) {
         d.ztype = 3;
         d.a1 = 89.995;
       }},
      {"Impedance[0] is < .000001% of Base Impedance",
       [](Esys65Data& d) {
         d.zero = 1;
         d.a0 = 80.0;
       }},
      {"Invalid Zero Sequence Impedance Phase",
       [](Esys65Data& d) {
         d.zero = 1;
         d.z0 = 10.0;
         d.a0 = 90.5;
       }},
      {"Invalid Zero Sequence Impedance",
       [](Esys65Data& d) {
         d.zform = 2;
         d.rs = 1.0;
         d.zero = 1;
         d.r0 = 1.0E-3;
         d.l0 = 0.1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ENGINE_RESET();
    Esys65Data d;
    c.change(d);
    SETCOMPID(4, 12);
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { Source(d); }), 0);
    const std::vector<std::string> lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " " + std::string(c.text) + "[ 4 : 12 ]");
    EXPECT_TRUE(HasLine(lines, AbortLine("ESYS65_B")));
  }
}

// ---- through the network solution ----

// Open circuit: the terminals carry the EMFs, 0 on the first step, then
// Ep (1 - exp(-t / T)) sin(wt + phi) in phase a and 120 degrees later in b
// and c; the measured voltage averages 1 p.u.
TEST_F(Esys65Test, OpenCircuitEmfs) {
  Esys65Data d;
  d.angle = 30.0;
  d = Source(d);
  const double ep = 230.0 * std::sqrt(2.0 / 3.0), tmag = 0.05;
  Esys65Run r;
  r.tmag = tmag;
  r.meas = {1, 2, 3};
  std::vector<double> vmeas;
  for (int k = 0; TIME < 0.5; ++k) {
    MODEL_STEP([&] { ESYS65_STEP(d, r); });
    const double amp = ep * (1.0 - std::exp(-TIME / tmag));
    for (int32_t p = 0; p < 3; ++p)
      ASSERT_NEAR(VNODE(1 + p, 1), amp * std::sin(W60 * TIME + 30.0 * DEG - p * 2.0 * PI / 3.0),
                  1e-9 * ep)
          << k << " phase " << p;
    vmeas.push_back(STOR(esys65slot::VLAG + 1) / 230.0);
  }
  const int cycle = static_cast<int>(std::lround(1.0 / 60.0 / DELT));
  const double mean = std::accumulate(vmeas.end() - cycle, vmeas.end(), 0.0) / cycle;
  EXPECT_NEAR(mean, 1.0, 1e-3);
}

// A bolted three-phase fault at the terminals: Ep / |Zs(jw)| in each phase,
// a level of V^2 / |Zs|, the offset of the element form decaying with
// L (Rs + Rp) / (Rs Rp).
TEST_F(Esys65Test, ShortCircuitLevel) {
  for (int32_t type : {1, 4}) {
    SCOPED_TRACE(type);
    ENGINE_RESET();
    Esys65Data d;
    d.zform = 2;
    d.ztype = type;
    d.rs = 1.0;
    d.rp = 50.0;
    d.l = 0.05;
    d = Source(d);
    std::array<int32_t, 3> brk{};
    for (int32_t p = 0; p < 3; ++p)
      brk[static_cast<std::size_t>(p)] = NET_BRANCH(1, {.from = 1 + p, .to = 0, .sw = true});
    Interpolate(true);
    const double t_on = 0.05;
    std::array<Samples, 3> s;
    while (TIME < 0.2) {
      MODEL_STEP([&] {
        ESYS65_STEP(d, {});
        for (int32_t b : brk) BREAKER(1, b, 1.0E-4, 1.0E9, 0.0, 0, TIME >= t_on ? 1 : 0);
      });
      if (TIME >= t_on + 2.0 * DELT)
        for (std::size_t p = 0; p < 3; ++p) {
          s[p].t.push_back(TIME);
          s[p].i.push_back(CBR(brk[p], 1));
        }
    }
    const std::array<double, 5> e{1.0, type == 4 ? 50.0 : 0.0, type == 4 ? 0.05 : 0.0, 0.0, 0.0};
    const double zs = std::abs(type == 4 ? Impedance(e, W60) + 1.0E-4 : Cplx(1.0 + 1.0E-4));
    const double ep = 230.0 * std::sqrt(2.0 / 3.0);
    for (std::size_t p = 0; p < 3; ++p) {
      const Fit f = FitDecay(s[p], W60, t_on);
      EXPECT_NEAR(f.amplitude(), ep / zs, 0.005 * ep / zs) << p;
      EXPECT_NEAR(1.5 * ep * f.amplitude(), 230.0 * 230.0 / zs, 0.005 * 230.0 * 230.0 / zs) << p;
      if (type == 4) {
        const double tau = 0.05 * 51.0 / 50.0;
        EXPECT_NEAR(f.tau, tau, 0.02 * tau) << p;
        EXPECT_GT(std::fabs(f.c), 0.1 * f.amplitude()) << p;
      }
    }
  }
}

// Set up from the load flow for 50 MW and 20 MVAr at 230 kV, the source
// feeds the series R-L load that takes just that: its terminal voltage is
// 1 p.u. and it measures the power it was set up for.
TEST_F(Esys65Test, LoadFlowStart) {
  Esys65Data d;
  d.zform = 2;
  d.ztype = 4;
  d.rs = 1.0;
  d.rp = 50.0;
  d.l = 0.05;
  d.loadflow = 1;
  d.p = 50.0;
  d.q = 20.0;
  d = Source(d, 0);
  const double s2 = 50.0 * 50.0 + 20.0 * 20.0;
  for (int32_t p = 1; p <= 3; ++p)
    NET_BRANCH(1, {.from = p, .to = 0, .R = 230.0 * 230.0 * 50.0 / s2,
                   .L = 230.0 * 230.0 * 20.0 / s2 / W60});
  Esys65Run r;
  r.meas = {1, 2, 3};
  std::vector<double> vm;
  Esys65Out o;
  while (TIME < 0.6) {
    MODEL_STEP([&] { o = ESYS65_STEP(d, r); });
    vm.push_back(STOR(esys65slot::VLAG + 1) / 230.0);
  }
  const int cycle = static_cast<int>(std::lround(1.0 / 60.0 / DELT));
  EXPECT_NEAR(std::accumulate(vm.end() - cycle, vm.end(), 0.0) / cycle, 1.0, 1e-3);
  EXPECT_NEAR(o.p, 0.5, 1e-3);
  EXPECT_NEAR(o.q, 0.2, 1e-3);
}

// Phase a to ground with a zero-sequence impedance: 3 Ep / |2 Z1 + Z0|.
TEST_F(Esys65Test, SinglePhaseFaultThroughTheSequenceImpedances) {
  Esys65Data d;
  d.ztype = 3;
  d.z1 = 10.0;
  d.a1 = 80.0;
  d.zero = 1;
  d.z0 = 30.0;
  d.a0 = 75.0;
  d = Source(d);
  const int32_t brk = NET_BRANCH(1, {.from = 1, .to = 0, .sw = true});
  Samples s;
  std::vector<double> ib, ic;
  while (TIME < 0.25) {
    MODEL_STEP([&] {
      ESYS65_STEP(d, {});
      BREAKER(1, brk, 1.0E-4, 1.0E9, 0.0, 0, TIME >= 0.05 ? 1 : 0);
    });
    if (TIME >= 0.1) {
      s.t.push_back(TIME);
      s.i.push_back(CBR(brk, 1));
    }
  }
  const Cplx z1 = std::polar(10.0, 80.0 * DEG), z0 = std::polar(30.0, 75.0 * DEG);
  const double ep = 230.0 * std::sqrt(2.0 / 3.0), want = 3.0 * ep / std::abs(2.0 * z1 + z0);
  const Fit f = FitDecay(s, W60, 0.05);
  EXPECT_NEAR(f.amplitude(), want, 0.005 * want);
}

// ---- controllers ----

// A 230 kV source of 20 ohm feeding 50 MW of resistive load at nodes 1 to
// 3, and another 50 MW behind breakers closed at `step`.
struct LoadedSource {
  Esys65Data d;
  std::array<int32_t, 3> brk{};
};

LoadedSource Loaded() {
  LoadedSource ls;
  NET_SETUP({.nodes = 6, .branches = 12, .storage = 100});
  ls.d.z1 = 20.0;
  MODEL_INIT([&] { ls.d = ESYS65_SOURCE(ls.d, 1); });
  for (int32_t p = 1; p <= 3; ++p) {
    NET_BRANCH(1, {.from = p, .to = 0, .R = 1058.0});
    ls.brk[static_cast<std::size_t>(p - 1)] = NET_BRANCH(1, {.from = p, .to = 3 + p, .sw = true});
    NET_BRANCH(1, {.from = 3 + p, .to = 0, .R = 1058.0});
  }
  return ls;
}

double Vmeas() { return STOR(esys65slot::VLAG + 1) / 230.0; }

TEST_F(Esys65Test, VoltageControlHoldsTheSetPointAfterALoadStep) {
  const LoadedSource ls = Loaded();
  Esys65Run r;
  r.meas = {1, 2, 3};
  r.mode = 2;
  std::vector<double> vm;
  double before = 0.0;
  Esys65Out o;
  while (TIME < 1.0) {
    MODEL_STEP([&] {
      o = ESYS65_STEP(ls.d, r);
      for (int32_t b : ls.brk) BREAKER(1, b, 1.0E-3, 1.0E9, 0.0, 0, TIME >= 0.4 ? 1 : 0);
    });
    if (TIME < 0.4) before = o.mag;
    vm.push_back(Vmeas());
  }
  const int cycle = static_cast<int>(std::lround(1.0 / 60.0 / DELT));
  EXPECT_NEAR(std::accumulate(vm.end() - cycle, vm.end(), 0.0) / cycle, 1.0, 1e-3);
  // The EMF has risen by the drop of the added load across 20 ohm.
  EXPECT_NEAR(before, 1.0 + 20.0 / 1058.0, 2e-3);
  EXPECT_NEAR(o.mag, 1.0 + 40.0 / 1058.0, 2e-3);
}

TEST_F(Esys65Test, ModeChangesKeepTheEmfContinuous) {
  for (double tiv : {0.05, 0.0}) {
    SCOPED_TRACE(tiv);
    ENGINE_RESET();
    const LoadedSource ls = Loaded();
    Esys65Run r;
    r.meas = {1, 2, 3};
    r.tiv = tiv;
    double last = 0.0;
    int after = 0;
    while (TIME < 0.5) {
      r.mode = TIME >= 0.3 ? 2 : 0;
      Esys65Out o;
      MODEL_STEP([&] { o = ESYS65_STEP(ls.d, r); });
      ASSERT_TRUE(std::isfinite(o.mag));
      if (r.mode == 2 && after++ == 0) {  // the switch step
        EXPECT_EQ(o.mag, last);
      }
      if (after > 0) {
        EXPECT_LT(std::fabs(o.mag - last), 1.0E-3);
      }
      // Without integration the controller holds the value it took over.
      if (tiv == 0.0) {
        EXPECT_EQ(o.mag, 1.0);
      }
      last = o.mag;
    }
    if (tiv > 0.0) {  // it has taken up the drop
      EXPECT_GT(last, 1.01);
    }
  }
}

TEST_F(Esys65Test, NoMeasurementDrivesTheMagnitudeToItsClamp) {
  Esys65Data d = Source({});
  Esys65Run r;
  r.mode = 2;  // measuring nodes 0
  Esys65Out o;
  while (TIME < 0.3) MODEL_STEP([&] { o = ESYS65_STEP(d, r); });
  EXPECT_EQ(o.mag, 3.0);
  double peak = 0.0;
  for (int k = 0; k < 400; ++k) {
    MODEL_STEP([&] { o = ESYS65_STEP(d, r); });
    peak = std::max(peak, VNODE(1, 1));
  }
  EXPECT_NEAR(peak, 3.0 * 230.0 * std::sqrt(2.0 / 3.0), 1e-3 * peak);
}

// Mode 3 against a stiff 230 kV source 18.85 ohm away: the phase is driven
// until the source delivers its power set point.
TEST_F(Esys65Test, PowerControlHoldsTheSetPoint) {
  NET_SETUP({.nodes = 6, .branches = 12, .storage = 100});
  Esys65Data d;
  d.z1 = 0.001;
  MODEL_INIT([&] { d = ESYS65_SOURCE(d, 1); });
  const Source3 grid = SOURCE3(1, 4, 230.0, 60.0, 1.0E-3);
  for (int32_t p = 1; p <= 3; ++p) NET_BRANCH(1, {.from = p, .to = 3 + p, .R = 1.0, .L = 0.05});
  Esys65Run r;
  r.meas = {1, 2, 3};
  r.mode = 3;
  r.pset = 0.5;
  r.tip = 2.0;
  Esys65Out o;
  std::vector<double> p;
  while (TIME < 1.5) {
    MODEL_STEP([&] {
      SOURCE3_STEP(grid);
      o = ESYS65_STEP(d, r);
    });
    p.push_back(o.p);
  }
  const int cycle = static_cast<int>(std::lround(1.0 / 60.0 / DELT));
  EXPECT_NEAR(std::accumulate(p.end() - cycle, p.end(), 0.0) / cycle, 0.5, 1e-3);
  // About the angle of 50 MW across 18.85 ohm: asin(P X / V^2).
  EXPECT_NEAR(o.phase, std::asin(50.0 * W60 * 0.05 / (230.0 * 230.0)) / DEG, 0.5);
}

// A mode outside 0 to 3 takes 59 slots and runs no controller; changing to
// or from it changes the slot count, which the step's check reports.
TEST_F(Esys65Test, InvalidModeChangesTheSlotCount) {
  Esys65Data d = Source({});
  Esys65Run r;
  r.mode = 7;
  for (int k = 0; k < 5; ++k) {
    Esys65Out o;
    MODEL_STEP([&] { o = ESYS65_STEP(d, r); });
    EXPECT_EQ(NEXC, 59);
    EXPECT_EQ(o.mag, 1.0);
    EXPECT_EQ(o.phase, 0.0);
  }
  const auto corrupt = [&](int32_t mode) {
    r.mode = mode;
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { MODEL_STEP([&] { ESYS65_STEP(d, r); }); }), 0);
    EXPECT_TRUE(HasLine(ConsoleLines(), " ERROR: Storage Pointers have become Corrupt!"));
  };
  corrupt(1);
  ENGINE_RESET();
  d = Source({});
  r.mode = 0;
  MODEL_STEP([&] { ESYS65_STEP(d, r); });
  corrupt(7);
}

}  // namespace
}  // namespace kavro::test
