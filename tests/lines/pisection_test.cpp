// Pi sections from sequence data: each form of the data against its closed
// form, the symmetrical components of a coupled section, every refusal; and
// how well chains of nominal pi sections stand in for a line whose
// travelling-wave model gives its exact steady state.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "line_test.h"

namespace kavro::test {
namespace {

using C = std::complex<double>;

constexpr double W50 = 2.0 * M_PI * 50.0;

struct Pi {
  double rself = 0, lself = 0, cmutual = 0, rmutual = 0, lmutual = 0, cground = 0;
  int32_t anyseries = -1, lflag = -1, cgflag = -1, cmflag = -1;
};

Pi Section(int32_t form, int32_t coupled, int32_t estimate, double kv, double mva, double freq,
           double length, double a1, double b1, double c1, double a0, double b0, double c0) {
  Pi p;
  PI_SECTION(form, coupled, estimate, kv, mva, freq, length, a1, b1, c1, a0, b0, c0, p.rself,
             p.lself, p.cmutual, p.rmutual, p.lmutual, p.cground, p.anyseries, p.lflag, p.cgflag,
             p.cmflag);
  return p;
}

class PiSectionTest : public LineTest {};

TEST_F(PiSectionTest, TravelTimeAndSurgeImpedanceGiveTheLineInductanceAndCapacitance) {
  // Form 2: 1 ms and 400 ohm over a length of 100: 0.4 H and 2.5 uF in all.
  const Pi p = Section(2, 0, 0, 0.0, 0.0, 50.0, 100.0, 0.0, 1.0, 400.0, 0.0, 3.0, 600.0);
  EXPECT_NEAR(p.lself, 0.4, 1e-15);
  // Zero sequence 1.8 H and 5 uF: the ground capacitance is C0's half.
  EXPECT_NEAR(p.cground, 5.0 / 2.0, 1e-14);
  EXPECT_NEAR(p.cmutual, -(5.0 - 2.5) / 3.0 / 2.0, 1e-6);
  EXPECT_NEAR(p.lmutual, (1.8 - 0.4) / 3.0, 1e-14);
  EXPECT_EQ(p.rmutual, 0.0);
  EXPECT_EQ((std::vector<int32_t>{p.anyseries, p.lflag, p.cgflag, p.cmflag}),
            (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST_F(PiSectionTest, EveryFormAgainstItsClosedForm) {
  const double kv = 230.0, mva = 100.0, zb = kv * kv / mva, len = 50.0;
  struct Case {
    int32_t form;
    double a, b, c;          // positive-sequence data (zero sequence: twice a, three times b, c)
    double R, L, Cap;        // per unit length, F
  };
  const std::vector<Case> cases = {
      {0, 1e-4, 1e-3, 5e3, 1e-4 * zb, 1e-3 * zb / W50, 1.0 / (zb * 5e3 * W50)},
      {1, 0.05, 0.4, 0.3, 0.05, 0.4 / W50, 1e-6 / (0.3 * W50)},
      {2, 0.05, 0.2, 300.0, 0.05, 0.2 * 300.0 / (1000.0 * len), 0.2 / 300.0 / (1000.0 * len)},
      {3, 1e-4, 1e-3, 2e-4, 1e-4 * zb, 1e-3 * zb / W50, 2e-4 / (zb * W50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const Pi p = Section(c.form, 0, 0, kv, mva, 50.0, len, c.a, c.b, c.c, c.a, c.b, c.c);
    EXPECT_NEAR(p.rself, c.R * len, 1e-12 * c.R * len);
    EXPECT_NEAR(p.lself, c.L * len, 1e-12 * c.L * len);
    // Equal sequences: nothing between the phases.
    EXPECT_EQ(p.rmutual, 0.0);
    EXPECT_EQ(p.lmutual, 0.0);
    EXPECT_EQ(p.cmutual, 0.0);
    EXPECT_EQ((std::vector<int32_t>{p.anyseries, p.lflag, p.cmflag}), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_NEAR(p.cground, c.Cap * len * 5.0E5, 1e-12 * c.Cap * len * 5.0E5);
    EXPECT_EQ(p.cgflag, 1);
  }
  // Form 3 takes a negative susceptance as none; unknown forms give none.
  EXPECT_EQ(Section(3, 0, 0, kv, mva, 50.0, len, 0, 1e-3, -2e-4, 0, 1e-3, -2e-4).cground, 0.0);
  const Pi none = Section(7, 1, 0, kv, mva, 50.0, len, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(none.lself, 0.0);
  EXPECT_EQ(none.cgflag, 0);
}

TEST_F(PiSectionTest, CoupledSectionHasTheSequenceImpedancesAsSymmetricalComponents) {
  // Self and mutual values of a transposed section: positive sequence
  // self - mutual, zero sequence self + 2 mutual; capacitances likewise.
  const double len = 80.0;
  for (int32_t estimate : {0, 1}) {
    SCOPED_TRACE(estimate);
    // Ohm, ohm and megohm; estimated: zero sequence as 3 R1, and 2 x 1.5
    // and 2 / 1.5 as the inductance and capacitance factors.
    const Pi p = estimate ? Section(1, 1, 1, 0.0, 0.0, 50.0, len, 0.03, 0.35, 0.28, 3.0, 2.0, 1.5)
                          : Section(1, 1, 0, 0.0, 0.0, 50.0, len, 0.03, 0.35, 0.28, 0.09, 1.05, 0.42);
    const double R1 = 0.03, L1 = 0.35 / W50, C1 = 1e-6 / (0.28 * W50);
    const double R0 = 0.09, L0 = estimate ? 3.0 * L1 : 1.05 / W50;
    const double C0 = estimate ? C1 / 1.5 * 2.0 : 1e-6 / (0.42 * W50);
    auto near = [](double got, double want) { EXPECT_NEAR(got, want, 1e-14 * std::fabs(want)); };
    near(p.rself - p.rmutual, R1 * len);
    near(p.lself - p.lmutual, L1 * len);
    near(p.rself + 2.0 * p.rmutual, R0 * len);
    near(p.lself + 2.0 * p.lmutual, L0 * len);
    // The shunt of each end, in uF: to ground, and three times between
    // phases besides for the positive sequence.
    near(p.cground + 3.0 * p.cmutual, C1 * len / 2.0 * 1e6);
    near(p.cground, C0 * len / 2.0 * 1e6);
  }
}

TEST_F(PiSectionTest, ChecksOfTheDataAndTheResistanceWarning) {
  struct Case {
    int32_t form, estimate;
    double kv, mva, freq, length, b1, c1, b0, c0;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1, 0, 1, 1, 0.0, 1, 1, 1, 1, 1, "Frequency too small"},
      {1, 0, 1, 1, 50, 0.0, 1, 1, 1, 1, "Length too small"},
      {0, 0, 0.0, 1, 50, 1, 1, 1, 1, 1, "Voltage too small"},
      {3, 0, 1, 0.0, 50, 1, 1, 1, 1, 1, "MVA too small"},
      {2, 0, 0, 0, 50, 1, 0.0, 1, 1, 1, "+ve Seq. Travel Time too small"},
      {1, 0, 0, 0, 50, 1, 0.0, 1, 1, 1, "+ve Seq. Inductance too small"},
      {2, 0, 0, 0, 50, 1, 1, 0.0, 1, 1, "+ve Seq. Surge Impedance too small"},
      {1, 0, 0, 0, 50, 1, 1, 0.0, 1, 1, "+ve Seq. Capacitive Reactance too small"},
      {1, 1, 0, 0, 50, 1, 1, 1, 0.0, 1, "Unrealistic 0 Seq. Estimation Parameters"},
      {1, 1, 0, 0, 50, 1, 1, 1, 1, 0.0, "Unrealistic 0 Seq. Estimation Parameters"},
      {2, 0, 0, 0, 50, 1, 1, 1, 0.0, 1, "0 Seq. Travel Time too small"},
      {0, 0, 1, 1, 50, 1, 1, 1, 0.0, 1, "0 Seq. Inductance too small"},
      {2, 0, 0, 0, 50, 1, 1, 1, 1, 0.0, "0 Seq. Surge Impedance too small"},
      {0, 0, 1, 1, 50, 1, 1, 1, 1, 0.0, "0 Seq. Capacitive Reactance too small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ENGINE_RESET();
    ClearConsole();
    CMPID1 = 12;
    CMPID2 = 5;
    EXPECT_EQ(ExitStatus([&] {
                Section(c.form, 1, c.estimate, c.kv, c.mva, c.freq, c.length, 0, c.b1, c.c1, 1,
                        c.b0, c.c0);
              }),
              0);
    const std::vector<std::string> lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string(" ") + c.text + "[ 12 : 5 ]");
    EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by PI_SECTION"), std::string::npos);
  }
  // Forms 2 and 3 have no capacitive reactance to test.
  ENGINE_RESET();
  ClearConsole();
  EXPECT_EQ(ExitStatus([] { Section(3, 1, 0, 1, 1, 50, 1, 0, 1, 0.0, 1, 1, 0.0); }), -1) << Console();
  // A zero-sequence resistance below the positive one only warns.
  ClearConsole();
  const Pi p = Section(1, 1, 0, 0, 0, 50, 10, 0.2, 1, 1, 0.1, 2, 2);
  EXPECT_EQ(Console(), " Resistance[0] less than Resistance[+][ 0 : 0 ]\n");
  EXPECT_NEAR(p.rmutual, -0.1 * 10.0 * 0.333333333333333, 1e-15);
  EXPECT_EQ(p.anyseries, 1);
}

TEST_F(PiSectionTest, OneSequenceSections) {
  double r = 0, l = 0, cap = 0;
  int32_t flag = -1;
  const double kv = 132.0, mva = 50.0, zb = kv * kv / mva, t = 0.333333333333333;
  struct Case {
    int32_t form;
    double a, b, c, R, L, Cf;
  };
  const std::vector<Case> cases = {
      {0, 1e-4, 1e-3, 2e-4, 1e-4 * zb, 1e-3 * zb / W50, 2e-4 / (zb * W50)},
      {1, 1e-4, 1e-3, 5e3, 1e-4 * zb, 1e-3 * zb / W50, 1.0 / (5e3 * zb * W50)},
      {2, 0.05, 0.4, 0.3, 0.05, 0.4 / W50, 1e-6 / (0.3 * W50)},
      {3, 0.05, 0.2, 300.0, 0.05, 0.2 * 300.0 / (1000.0 * 40.0), 0.2 / (300.0 * 1000.0 * 40.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    PI_SECTION2(c.form, 0, 40.0, kv, mva, 50.0, c.a, c.b, c.c, 0, 0, 0, r, l, cap, flag);
    EXPECT_NEAR(r, c.R * t * 40.0, 1e-12 * r);
    EXPECT_NEAR(l, c.L * t * 40.0, 1e-12 * l);
    EXPECT_NEAR(cap, c.Cf * t * 40.0 * 5.0E5, 1e-12 * cap);
    EXPECT_EQ(flag, 1);
  }
  // Another form scales what it is given; an estimate combines its factors.
  r = 3.0, l = 6.0, cap = 9.0;
  PI_SECTION2(9, 0, 2.0, kv, mva, 50.0, 0, 0, 0, 0, 0, 0, r, l, cap, flag);
  EXPECT_NEAR(r, 3.0 * t * 2.0, 1e-15);
  EXPECT_NEAR(cap, 9.0 * t * 2.0 * 5.0E5, 1e-9);
  PI_SECTION2(0, 1, 0.0, 1.0, 2.0, 0.0, 0.5, 3.0, 2.0, 4.0, 5.0, 6.0, r, l, cap, flag);
  EXPECT_NEAR(r, (2.0 * 4.0 + 1.0) * t * 0.5, 1e-15);
  EXPECT_NEAR(l, (2.0 * 5.0 + 2.0) * t * 3.0 * 2.0, 1e-14);
  EXPECT_NEAR(cap, 6.0 * t * 3.0 / 2.0, 1e-15);
  PI_SECTION2(0, 1, 0.0, 1.0, 2.0, 0.0, 0.5, 3.0, 2.0, 4.0, 5.0, 0.0, r, l, cap, flag);
  EXPECT_EQ(flag, 0);
  ClearConsole();
  EXPECT_EQ(ExitStatus([&] { PI_SECTION2(0, 1, 0, 1, 2, 0, 0.5, 0.0, 2, 4, 5, 6, r, l, cap, flag); }), 0);
  EXPECT_EQ(ConsoleLines()[0], " Unrealistic 0 Seq Estimation Parameters[ 0 : 0 ]");
}

TEST_F(PiSectionTest, NominalPiChainsApproachTheTravellingWaveLine) {
  // 300 km, 1 ms, 400 ohm, open, fed at 50 Hz behind 400 ohm: the far end
  // is E lagging 18 degrees.
  const double E = 100.0, zc = 400.0;
  LineCase c;
  c.nodes = {1, 1};
  c.branches = {" 0 1 RE 400.0 100.0\n", ""};
  c.global_lines = BergeronLine(1, 1, 2) + BergeronMode(1.0, zc);
  ASSERT_TRUE(Read(c));
  const double lag = W50 * 1.0E-3;
  EXPECT_NEAR(lag * 180.0 / M_PI, 18.0, 1e-12);
  double worst = 0.0;
  Run(
      400,
      [&](int32_t k) {
        if (k > 40) worst = std::max(worst, std::fabs(VNODE(1, 2) - E * std::cos(W50 * k * 50e-6 - lag)));
      },
      [] { AC_SOURCE({.s = 1, .b = 1, .amplitude = 100.0, .w = W50}); });
  EXPECT_LT(worst, 1e-9);

  // N nominal sections of 1/N ms each: their positive-sequence series
  // inductance and shunt capacitance from PI_SECTION, then the same circuit
  // as phasors.
  const double miss[] = {1.19e-3, 1.31e-4, 1.18e-5};
  int i = 0;
  for (int32_t n : {1, 3, 10}) {
    SCOPED_TRACE(n);
    const Pi p = Section(2, 1, 0, 0.0, 0.0, 50.0, 300.0 / n, 0.0, 1.0 / n, zc, 0.0, 3.0 / n, 2.0 * zc);
    const double L = p.lself - p.lmutual;
    const double Cend = (p.cground + 3.0 * p.cmutual) * 1e-6;
    const C Y(0.0, W50 * Cend), Z(0.0, W50 * L);
    // ABCD of the chain, shunt Y, series Z, shunt Y per section.
    C a = 1.0, b = 0.0, cc = 0.0, d = 1.0;
    for (int32_t k = 0; k < n; ++k) {
      const C sa = 1.0 + Z * Y, sb = Z, sc = Y * (2.0 + Z * Y), sd = 1.0 + Z * Y;
      const C na = a * sa + b * sc, nb = a * sb + b * sd, nc = cc * sa + d * sc, nd = cc * sb + d * sd;
      a = na, b = nb, cc = nc, d = nd;
    }
    const C vr = E / (a + 400.0 * cc);
    EXPECT_NEAR(std::abs(vr) / E - 1.0, miss[i], 0.1 * miss[i]);
    ++i;
  }
}

}  // namespace
}  // namespace kavro::test
