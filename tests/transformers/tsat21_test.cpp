// The saturable magnetising branch: its constants, its curve, the flux that
// it integrates from the branch voltage (energising inrush, decay, the
// limit), the phase correction of three phases, and the all-in-one forms
// against the split form in the same network.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "controls/controls.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/component_end.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"
#include "support/transformer_fixture.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

// The study case's saturable branch.
using study::DT;
using study::IM;
using study::KNEE;
using study::MVA;
using study::XA;
constexpr double KV = study::V1;

struct Curve {
  double lk, s, u, o;
  double operator()(double flux) const { return TSAT21_CURRENT(flux, lk, s, u, o); }
};

// Three sources behind r into nodes 1 to 3 of subsystems 1 and 2, and in
// each a model-defined branch from each node to ground (branches 4 to 6).
class Tsat21Test : public EngineTest {
 protected:
  double f = 60.0;
  double w() const { return 2.0 * std::numbers::pi * f; }
  double vpk() const { return KV * std::numbers::sqrt2; }
  double ip() const { return IM / 100.0 * MVA * std::numbers::sqrt2 / KV; }

  void Net(double r = 1.0E-6, int32_t subsystems = 1) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 3, .subsystems = subsystems, .branches = 8, .delt = DT, .storage = 64});
    for (int32_t s = 1; s <= subsystems; ++s) {
      INTERPOLATE(s) = LFALSE;
      REMOVE_CHATTER(s) = LFALSE;
      for (int32_t k = 1; k <= 3; ++k) SINE_SOURCE(s, k, r);
      for (int32_t k = 1; k <= 3; ++k) NET_BRANCH(s, {.from = k, .to = 0, .defined = true});
    }
  }
  // The set-up of the split form on subsystem 1's branches present[].
  void Init(const bool (&present)[3], double t, double tc, double x = XA, double knee = KNEE) {
    NRTCF = 1;
    TSAT21_INIT(present[0] ? 4 : 0, present[1] ? 5 : 0, present[2] ? 6 : 0, 1, MVA, KV, x, knee, f,
                t, IM, tc);
  }
  // One step: the sources (phases `phase` + 0, -120, +120 degrees, or all
  // alike for `zero`), the pointers reset as a step does, then `models`.
  void Step(double amp, double phase, const std::function<void()>& models,
            bool zero = false) {
    NET_STEP([&] {
      NEXC = 0;
      NRTCF = 1;
      for (int32_t s = 1; s <= NSS; ++s)
        for (int32_t k = 0; k < 3; ++k)
          SINE_SET(s, k + 1, amp, w(), phase - (zero ? 0.0 : k * 2.0 * std::numbers::pi / 3.0));
      models();
    });
  }
  static std::function<void()> Run(const bool (&present)[3], int32_t on, double scale = 1.0) {
    const int32_t b[3] = {present[0] ? 4 : 0, present[1] ? 5 : 0, present[2] ? 6 : 0};
    return [=] { TSAT21_RUN(b[0], b[1], b[2], 1, scale, on); };
  }
  // STOR slot k of the block that starts after `base` slots.
  static double Slot(int k, int base = 0) { return STOR(base + k); }
  static Curve CurveOf(int base = 0) { return {Slot(5, base), Slot(2, base), Slot(3, base), Slot(4, base)}; }
};

constexpr bool ALL[3] = {true, true, true};
constexpr bool A_ONLY[3] = {true, false, false};

TEST_F(Tsat21Test, ConstantsOfTheSetUp) {
  Net();
  // The branches become the model's; the harmonic list names them.
  Init(ALL, 0.0, 0.0);
  EXPECT_EQ(NHARM, 3);
  for (int32_t e = 1; e <= 3; ++e) {
    EXPECT_EQ(HARMTYPE(e), 9);
    EXPECT_EQ(HARMINT2(e), 3 + e);
    EXPECT_EQ(HARMINT8(e), 1);
    EXPECT_EQ(DEFRDBR(3 + e, 1), LTRUE);
    EXPECT_EQ(GEQ(3 + e, 1), 0.0);
  }
  struct Case {
    double t;
    double k;
  } decay[] = {{0.0, 0.0}, {0.02, 25.0}, {10.0, 0.1}, {-0.5, 1.0}, {0.005, 0.0}};
  for (const Case& c : decay) {
    Init(ALL, c.t, 0.0);
    EXPECT_DOUBLE_EQ(RTCF(1), c.k) << c.t;
  }
  struct Knee {
    double given;
    double used;
  } knees[] = {{1.0, 1.25}, {-1.005, 1.25}, {1.17, 1.17}, {-1.5, 1.5}};
  for (const Knee& k : knees) {
    Init(ALL, 0.0, 0.0, XA, k.given);
    EXPECT_EQ(RTCF(6), k.used) << k.given;
  }
  EXPECT_EQ(NRTCF, 16);
  // The phase correction with all three phases, none with one.
  const double t = w() * DT;
  EXPECT_DOUBLE_EQ(RTCF(2), 1.0 - t * t);
  EXPECT_DOUBLE_EQ(RTCF(3), t / std::sqrt(3.0));
  Init(A_ONLY, 0.0, 0.0);
  EXPECT_EQ(RTCF(2), 1.0);
  EXPECT_EQ(RTCF(3), 0.0);
  // The magnetising current, limited to 1e-5 .. 0.99 per unit.
  EXPECT_DOUBLE_EQ(RTCF(5), 0.02);
  EXPECT_DOUBLE_EQ(RTCF(15), 1.2 * ip());
  NRTCF = 1;
  TSAT21_INIT(4, 0, 0, 1, MVA, KV, XA, KNEE, f, 0.0, 0.0, 0.0);
  EXPECT_EQ(RTCF(5), 1.0E-5);
  NRTCF = 1;
  TSAT21_INIT(4, 0, 0, 1, MVA, KV, XA, KNEE, f, 0.0, 150.0, 0.0);
  EXPECT_EQ(RTCF(5), 0.99);
}

// The curve: zero at zero flux, odd, nearly nothing up to the rated flux
// (about Ip there), rising with the air-core inductance far above the
// knee; the curve of a voltage scale s is i_s(s flux) = i(flux) / s.
TEST_F(Tsat21Test, MagnetisingCurve) {
  Net();
  Init(ALL, 0.0, -1.0);
  const Curve c{RTCF(12), RTCF(10), RTCF(11), RTCF(14)};
  const double la = XA * KV * KV / (w() * MVA);
  const double lr = vpk() / w();
  EXPECT_EQ(c(0.0), 0.0);
  for (const double x : {0.3 * lr, lr, 1.5 * lr, 3.0 * lr}) EXPECT_EQ(c(-x), -c(x)) << x;
  EXPECT_NEAR(c(lr) / ip(), 1.0, 0.01);
  EXPECT_LT(c(0.5 * lr), 0.2 * ip());
  const double far = 40.0 * RTCF(12);
  EXPECT_NEAR((c(far + 1e-3) - c(far)) / 1e-3, 1.0 / la, 1e-6 / la);
  EXPECT_NEAR(c(far), (far - RTCF(12)) / la, 1e-3 * c(far));
  // A step at the voltage scale 1.5 scales the curve in its slots.
  Step(0.0, 0.0, Run(ALL, 1, 1.5));
  const Curve scaled = CurveOf();
  EXPECT_EQ(Slot(10), 1.5);
  EXPECT_DOUBLE_EQ(Slot(9), 1.2 * ip() / 1.5);
  for (const double x : {0.2 * lr, lr, 1.3 * lr, 2.5 * lr})
    EXPECT_NEAR(scaled(1.5 * x), c(x) / 1.5, 1e-12 * (c(x) + ip())) << x;
}

// With the decay 0 and the current below its limit, equal voltages on the
// first two steps give a flux three times that of the first step: the
// integrand starts at 0. (A model sees the voltages of the solution before
// its step: the first step those the case starts from.)
TEST_F(Tsat21Test, FluxOfTheFirstTwoSteps) {
  Net();
  Init(A_ONLY, 0.0, -1.0);
  constexpr double V = 2.0;
  VNODE(1, 1) = V;
  auto models = Run(A_ONLY, 1);
  auto step = [&] {
    NET_STEP([&] {
      NEXC = 0;
      NRTCF = 1;
      EBR(1, 1) = V;
      models();
    });
  };
  step();
  const double first = Slot(11);
  EXPECT_NEAR(first, 0.5 * DT * V, 1e-12 * DT * V);
  step();
  EXPECT_NEAR(Slot(11), 3.0 * first, 1e-9 * first);
}

// Balanced three-phase voltages: the corrected phase-a voltage, and so its
// flux, leads by atan(t / (1 - t^2)) with the amplitude
// sqrt((1 - t^2)^2 + t^2), t = w DELT; phase a alone integrates its own
// voltage unchanged.
TEST_F(Tsat21Test, PhaseCorrectionOfThreePhases) {
  Net(1.0E-6, 2);
  Init(ALL, 0.0, -1.0);
  TSAT21_INIT(4, 0, 0, 2, MVA, KV, XA, KNEE, f, 0.0, IM, -1.0);
  const double t = w() * DT;
  Fundamental all(w()), alone(w());
  double integral = 0.0, v_old = 0.0;
  const double amp = 0.5 * vpk();
  for (int n = 0; n < 2000; ++n) {
    // The voltage that the step's model sees.
    const double v = VNODE(1, 2);
    integral += 0.5 * DT * (v + v_old);
    v_old = v;
    Step(amp, 0.0, [&] {
      TSAT21_RUN(4, 5, 6, 1, 1.0, 0);
      TSAT21_RUN(4, 0, 0, 2, 1.0, 0);
    });
    EXPECT_NEAR(Slot(11, 21), integral, 1e-12 * amp / w()) << n;
    if (n >= 1000) {
      all.add(TIME, Slot(11));
      alone.add(TIME, Slot(11, 21));
    }
  }
  const std::complex<double> q = all.phasor() / alone.phasor();
  EXPECT_NEAR(std::abs(q), std::sqrt((1 - t * t) * (1 - t * t) + t * t), 1e-9);
  EXPECT_NEAR(std::arg(q), std::atan(t / (1 - t * t)), 1e-9);
}

// Energised on a stiff source at a voltage zero, without decay: the flux
// swings to twice its rated peak, 2 sqrt(2) V / w, and the current to the
// curve's value there, far above Ip; at a voltage crest it stays about Ip.
TEST_F(Tsat21Test, InrushOnEnergising) {
  struct Case {
    double phase;
    bool zero_crossing;
  } cases[] = {{0.0, true}, {std::numbers::pi / 2.0, false}};
  for (const Case& c : cases) {
    Net();
    Init(A_ONLY, 0.0, -1.0);
    double flux = 0.0, current = 0.0;
    for (int n = 0; n < 800; ++n) {
      Step(vpk(), c.phase, Run(A_ONLY, 1));
      if (std::fabs(Slot(11)) > std::fabs(flux)) flux = Slot(11);
      current = std::max(current, std::fabs(Slot(17)));
      EXPECT_EQ(CCBR(4, 1), Slot(17));
    }
    const Curve curve = CurveOf();
    if (c.zero_crossing) {
      EXPECT_NEAR(flux, 2.0 * std::numbers::sqrt2 * KV / w(), 1e-4 * flux);
      EXPECT_NEAR(current, curve(flux), 1e-9 * current);
      EXPECT_GT(current, 100.0 * ip());
    } else {
      EXPECT_NEAR(current / ip(), 1.0, 0.1);
    }
  }
}

// The decay time 0.02 s: the offset of the flux, its mean over each cycle,
// decays as e^(-25 t). The integration takes the decay term from the flux
// at the step's start, so the offset follows the larger root z of
// z^2 - (1 - a) z + a = 0, a = 25 DELT / 2, which lies within k DELT of
// the exponential's step.
TEST_F(Tsat21Test, FluxOffsetDecays) {
  f = 50.0;  // 400 steps a cycle
  Net();
  Init(A_ONLY, 0.02, -1.0);
  std::vector<double> means;
  double sum = 0.0;
  for (int n = 1; n <= 2000; ++n) {
    Step(0.5 * vpk(), 0.0, Run(A_ONLY, 0));
    sum += Slot(11);
    if (n % 400 == 0) {
      means.push_back(sum / 400);
      sum = 0.0;
    }
  }
  ASSERT_GT(std::fabs(means[0]), 1e-3 * vpk() / w());
  const double a = 25.0 * DT / 2.0;
  const double z = ((1.0 - a) + std::sqrt((1.0 - a) * (1.0 - a) - 4.0 * a)) / 2.0;
  for (std::size_t m = 1; m < means.size(); ++m) {
    const double ratio = means[m] / means[m - 1];
    EXPECT_NEAR(ratio, std::exp(-25.0 / f), 1e-3) << m;
    // The other root, about a, is gone after the first cycle.
    if (m >= 2) {
      EXPECT_NEAR(ratio, std::pow(z, 400), 1e-9) << m;
    }
  }
}

// Before Tc the flux stops where the current reaches 1.2 Ip; afterwards it
// goes on.
TEST_F(Tsat21Test, FluxHeldAtTheCurrentLimitBeforeTc) {
  Net();
  Init(A_ONLY, 0.0, 0.005);
  double held = 0.0, peak = 0.0;
  for (int n = 0; n < 300; ++n) {
    Step(vpk(), 0.0, Run(A_ONLY, 1));
    if (TIME <= 0.005) held = std::max(held, Slot(11));
    peak = std::max(peak, Slot(11));
  }
  const Curve curve = CurveOf();
  const double limit = 1.2 * ip();
  EXPECT_LT(curve(held), limit);
  EXPECT_GE(curve(held + vpk() * DT), limit);
  EXPECT_GT(peak, held + 10.0 * vpk() * DT);
}

// The all-in-one forms in subsystem 2 against the split form in subsystem 1,
// on the same network: identical currents and voltages, for an air-core
// reactance with and without the zero-sequence removal.
TEST_F(Tsat21Test, AllInOneFormsFollowTheSplitForm) {
  for (const double x : {XA, 0.0}) {
    for (const bool alt : {false, true}) {
      Net(0.5, 2);
      Init(ALL, 0.0, -1.0, x);
      const double r = 50.0 * KV * KV / MVA;
      double peak = 0.0;
      for (int n = 0; n < 600; ++n) {
        Step(1.8 * vpk(), 0.3, [&] {
          TSAT21_RUN(4, 5, 6, 1, 1.0, 1);
          if (alt) {
            // Both subsystems' branches set up alike.
            if (LTEST(FIRSTSTEP))
              for (int32_t b = 4; b <= 6; ++b) SETBR_RC(1, b, r, 5.0E6 * DT / r);
            TSAT21_ALT(4, 5, 6, 2, MVA, KV, x, KNEE, f, 0.0, IM / 100.0, 1);
          } else {
            TSAT21(1, 0, 2, 0, 3, 0, 2, MVA, KV, x, KNEE, f, 0.0, IM / 100.0, 0.0, 1);
          }
        });
        for (int ph = 0; ph < 3; ++ph) {
          const double i = Slot(17 + ph);
          ASSERT_NEAR(Slot(17 + ph, 21), i, 1e-12 * std::max(1.0, std::fabs(i)))
              << "x " << x << " alt " << alt << " step " << n << " phase " << ph;
          ASSERT_NEAR(VNODE(ph + 1, 2), VNODE(ph + 1, 1), 1e-9 * vpk()) << n;
          peak = std::max(peak, std::fabs(i));
        }
      }
      EXPECT_GT(peak, 10.0 * ip()) << "the branch saturates";
      EXPECT_TRUE(LTEST(NETIW08(1, 2)));
    }
  }
}

// The injection flag 0: the flux is integrated, the current slots hold 0
// and the branch keeps its history current. Every form takes 21 STOR slots
// and the split form 15 run-time constants on every path.
TEST_F(Tsat21Test, InjectionOffAndStorageCounts) {
  Net();
  Init(ALL, 0.0, -1.0);
  CCBR(4, 1) = 7.0;
  for (int n = 0; n < 50; ++n) {
    Step(vpk(), 0.0, [] {
      TSAT21_RUN(4, 5, 6, 1, 1.0, 0);
      EXPECT_EQ(NEXC, 21);
      EXPECT_EQ(NRTCF, 16);
      TSAT21_RUN(0, 0, 0, 1, 0.0, 1);
      EXPECT_EQ(NEXC, 42);
      EXPECT_EQ(NRTCF, 31);
      TSAT21(1, 0, 0, 0, 0, 0, 1, MVA, KV, XA, 0.0, 60.0, 0.0, 0.02, 0.0, 1);
      EXPECT_EQ(NEXC, 63);
    });
  }
  EXPECT_NE(Slot(11), 0.0);
  EXPECT_EQ(Slot(17), 0.0);
  EXPECT_EQ(CCBR(4, 1), 7.0);
}

// What the all-in-one forms report on their first step: no phase present
// ends the run; no-load losses are not modelled and say so.
TEST_F(Tsat21Test, FirstStepMessages) {
  Net();
  Step(0.0, 0.0, [] { TSAT21(1, 0, 0, 0, 0, 0, 1, MVA, KV, XA, KNEE, 60.0, 0.0, 0.02, 0.01, 1); });
  const std::vector<std::string> nll = {
      " Warning - The No Load Losses specified in the",
      " TSAT21 argument list are non-zero!",
      " This feature has been disabled in TSAT21 because",
      " the losses should be placed across each winding,",
      " not to ground.  Update your MERIX component to",
      " make the NLL argument 0.0 and then put",
      " resistors across each winding."};
  EXPECT_EQ(ConsoleLines(), nll);
  for (const auto& call : std::vector<std::function<void()>>{
           [] { TSAT21(0, 0, 4, 1, -1, 2, 1, MVA, KV, XA, KNEE, 60.0, 0.0, 0.02, 0.0, 1); },
           [] { TSAT21_ALT(0, 0, 0, 1, MVA, KV, XA, KNEE, 60.0, 0.0, 0.02, 1); }}) {
    Net();
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { Step(0.0, 0.0, call); }), 0);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, " *** ERROR IN TSAT21 IN SUBSYSTEM    1 ! ***")) << Console();
    EXPECT_TRUE(HasLine(lines, " PLEASE CHECK NODE NUMBERS .")) << Console();
  }
}

// Ratings that give no curve end the run under the form's name.
TEST_F(Tsat21Test, RatingsChecks) {
  const ComponentEnd cases[] = {
      {"split MVA", [] { TSAT21_INIT(4, 5, 6, 1, 0.0, KV, XA, KNEE, 60.0, 0.0, IM, 0.0); },
       "Unrealistic Transformer MVA Rating.", "TSAT21_INIT"},
      {"split voltage", [] { TSAT21_INIT(4, 5, 6, 1, MVA, -1.0, XA, KNEE, 60.0, 0.0, IM, 0.0); },
       "Unrealistic Transformer Voltage Rating.", "TSAT21_INIT"},
      {"split frequency", [] { TSAT21_INIT(4, 5, 6, 1, MVA, KV, XA, KNEE, 0.0, 0.0, IM, 0.0); },
       "Unrealistic Transformer Frequency.", "TSAT21_INIT"},
      {"split curve", [] { TSAT21_INIT(4, 5, 6, 1, MVA, KV, 100.0, KNEE, 60.0, 0.0, 50.0, 0.0); },
       "Unrealistic Transformer Saturation Data.", "TSAT21_INIT"},
      {"node form frequency",
       [this] {
         Step(0.0, 0.0, [] { TSAT21(1, 0, 2, 0, 3, 0, 1, MVA, KV, XA, KNEE, -60.0, 0.0, 0.02, 0.0, 1); });
       },
       "Unrealistic Transformer Frequency.", "TSAT21"},
      {"branch form curve",
       [this] {
         Step(0.0, 0.0, [] { TSAT21_ALT(4, 5, 6, 1, MVA, KV, 100.0, KNEE, 60.0, 0.0, 0.5, 1); });
       },
       "Unrealistic Transformer Saturation Data.", "TSAT21_ALT"},
  };
  for (const ComponentEnd& c : cases) {
    Net();
    SETCOMPID(2, 604081087);
    ClearConsole();
    const int status = ExitStatus(c.call);
    ExpectComponentEnd(c, status, Console(), 2, 604081087);
  }
}

}  // namespace
}  // namespace kavro::test
