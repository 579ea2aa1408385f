// The state-space transfer function against the bilinear (Tustin) forms of
// the sections it is built from, the stepped response at a frequency, the
// step response of a lag, its input modes and initial states; the variant
// at a normalised frequency and when it designs again; the records that
// end a run.
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/control_bench.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
using Poly = std::vector<double>;  // ascending powers of s
constexpr double PI = 3.14159265358979323846;

class Tfdn10Test : public EngineTest {};

Poly Mul(const Poly& a, const Poly& b) {
  Poly c(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

Cplx Eval(const Poly& p, Cplx s) {
  Cplx v = 0.0;
  for (std::size_t k = p.size(); k-- > 0;) v = v * s + p[k];
  return v;
}

// A first- or second-order section num/den.
struct Section {
  Poly num, den;
};
Section Lag1(double b0, double b1, double a0) { return {{b0, b1}, {a0, 1.0}}; }
Section Quad(double w, double zeta, Poly num) { return {std::move(num), {w * w, 2.0 * zeta * w, 1.0}}; }

struct Cascade {
  std::vector<Section> sections;
  double h = 1.0E-3;  // the time step it is run at
  Poly num() const {
    Poly p{1.0};
    for (const Section& s : sections) p = Mul(p, s.num);
    return p;
  }
  Poly den() const {
    Poly p{1.0};
    for (const Section& s : sections) p = Mul(p, s.den);
    return p;
  }
  int32_t order() const { return static_cast<int32_t>(den().size()) - 1; }
};

// The difference equation of one section with s = (2/h)(z - 1)/(z + 1), in
// powers of 1/z, run in extended precision from rest.
struct Tustin {
  std::vector<long double> b, a;  // a[0] the present output's
  std::vector<long double> u, y;  // past values, newest first
  Tustin(const Section& s, double h) {
    const std::size_t m = s.den.size() - 1;
    b.assign(m + 1, 0.0L);
    a.assign(m + 1, 0.0L);
    const long double k = 2.0L / h;
    // (1 - q)^j (1 + q)^(m - j) times k^j.
    for (std::size_t j = 0; j <= m; ++j) {
      std::vector<long double> t{1.0L};
      for (std::size_t i = 0; i < m; ++i) {
        const long double sign = i < j ? -1.0L : 1.0L;
        std::vector<long double> n(t.size() + 1, 0.0L);
        for (std::size_t r = 0; r < t.size(); ++r) {
          n[r] += t[r];
          n[r + 1] += sign * t[r];
        }
        t = n;
      }
      const long double kj = std::pow(k, static_cast<long double>(j));
      for (std::size_t r = 0; r <= m; ++r) {
        if (j < s.num.size()) b[r] += s.num[j] * kj * t[r];
        a[r] += s.den[j] * kj * t[r];
      }
    }
    u.assign(m, 0.0L);
    y.assign(m, 0.0L);
  }
  long double step(long double x) {
    long double v = b[0] * x;
    for (std::size_t i = 1; i < b.size(); ++i) v += b[i] * u[i - 1] - a[i] * y[i - 1];
    v /= a[0];
    if (!u.empty()) {
      u.insert(u.begin(), x);
      u.pop_back();
      y.insert(y.begin(), v);
      y.pop_back();
    }
    return v;
  }
};

// TFDN10 in mode `mode` on the cascade's H, designed on the first step.
std::vector<double> RunTf(const Cascade& c, const std::function<double(double)>& u, int32_t steps,
                          int32_t mode = 1) {
  std::vector<double> out;
  const int32_t n = c.order();
  const std::vector<double> x0(static_cast<std::size_t>(n), 0.0);
  for (int32_t k = 0; k < steps; ++k)
    BENCH_STEP([&] {
      Poly num = c.num(), den = c.den();
      num.resize(static_cast<std::size_t>(n) + 1, 0.0);
      double y = 0.0;
      TFDN10(n, num, den, x0, mode, LTEST(RUNSTEP1) ? 1 : 0, u(TIME), y);
      out.push_back(y);
    });
  return out;
}

std::vector<Cascade> Cascades() {
  return {
      {{Lag1(3.0, 0.5, 2.0)}},
      {{Quad(6.0, 0.4, {36.0, 0.0, 0.0})}},
      {{Lag1(1.0, 0.0, 1.5), Quad(4.0, 0.3, {16.0, 2.0, 0.0}), Quad(9.0, 0.7, {0.0, 0.0, 1.0})}},
      {{Quad(2.0, 0.5, {4.0, 0.0, 0.0}), Quad(5.0, 0.2, {25.0, 1.0, 0.0}),
        Quad(8.0, 0.6, {0.0, 8.0, 0.0}), Quad(12.0, 0.35, {144.0, 0.0, 1.0}),
        Quad(20.0, 0.8, {400.0, 0.0, 0.0})}},
      // At the time scale of a converter's controls.
      {{Quad(200.0, 0.5, {4e4, 0.0, 0.0}), Quad(500.0, 0.2, {25e4, 1.0, 0.0}),
        Quad(800.0, 0.6, {0.0, 800.0, 0.0}), Quad(1200.0, 0.35, {144e4, 0.0, 1.0}),
        Quad(2000.0, 0.8, {4e6, 0.0, 0.0})},
       50.0E-6},
  };
}

// An input with a step, a ramp and two waves.
double Input(double t) {
  return (t > 0.05 ? 1.0 : 0.0) + 0.3 * t + 0.5 * std::sin(7.0 * t) + 0.2 * std::cos(31.0 * t + 1.0);
}

TEST_F(Tfdn10Test, TrapezoidalModeIsTheTustinFormOfEverySection) {
  for (const Cascade& c : Cascades()) {
    const double h = c.h;
    BENCH_SETUP({.delt = h});
    const int32_t steps = 6000;
    const std::vector<double> y = RunTf(c, Input, steps);
    std::vector<Tustin> ref;
    for (const Section& s : c.sections) ref.emplace_back(s, h);
    double worst = 0.0, top = 0.0;
    for (int32_t k = 0; k < steps; ++k) {
      long double v = Input(k * h);
      for (Tustin& t : ref) v = t.step(v);
      worst = std::max(worst, std::fabs(y[static_cast<std::size_t>(k)] - static_cast<double>(v)));
      top = std::max(top, std::fabs(static_cast<double>(v)));
    }
    EXPECT_LT(worst, 1e-9 * top) << "order " << c.order() << ": " << worst << " of " << top;
  }
}

TEST_F(Tfdn10Test, ASineSettlesAtTheResponseAtThePrewarpedFrequency) {
  for (const Cascade& c : Cascades()) {
    const double h = c.h;
    // Periods of 500 and 2000 steps, in the pass band of every cascade.
    for (double w : {2.0 * PI / (500 * h), 2.0 * PI / (2000 * h)}) {
      BENCH_SETUP({.delt = h});
      const int32_t steps = 30000;
      const std::vector<double> y = RunTf(c, [w](double t) { return std::cos(w * t); }, steps);
      Cplx got = 0.0;
      const int32_t m = 2000;  // whole periods of both
      for (int32_t k = steps - m; k < steps; ++k)
        got += y[static_cast<std::size_t>(k)] * 2.0 * std::polar(1.0, -w * k * h);
      got /= m;
      const Cplx s(0.0, (2.0 / h) * std::tan(w * h / 2.0));
      const Cplx want = Eval(c.num(), s) / Eval(c.den(), s);
      EXPECT_LT(std::abs(got - want), 1e-9 * std::abs(want)) << c.order() << " " << w;
    }
  }
}

TEST_F(Tfdn10Test, StepResponseOfALagAndTheInputModes) {
  const double t = 0.01;
  const Cascade lag{{{{1.0, 0.0}, {1.0, t}}}};
  // Trapezoidal: the first step averages the step with the zero before it,
  // so the response is the lag's half a step early, to the square of DELT.
  double worst[2] = {};
  for (int i = 0; i < 2; ++i) {
    const double h = i == 0 ? 1.0E-4 : 0.5E-4;
    BENCH_SETUP({.delt = h});
    const int32_t steps = static_cast<int32_t>(std::lround(0.05 / h));
    const std::vector<double> y = RunTf(lag, [](double) { return 1.0; }, steps);
    for (int32_t k = 0; k < steps; ++k)
      worst[i] = std::max(worst[i], std::fabs(y[static_cast<std::size_t>(k)] -
                                              (1.0 - std::exp(-(k * h + h / 2.0) / t))));
  }
  // (At the first step (DELT/T)^2 / 8, the largest.)
  EXPECT_LT(worst[0], 0.13 * (1.0E-4 / t) * (1.0E-4 / t));
  EXPECT_NEAR(worst[0] / worst[1], 4.0, 0.05);
  // Input of the present step alone: (1 - rho^(k + 1)) with the trapezoidal
  // rule's rho = (1 - h/2T)/(1 + h/2T); no input: the free response from x0.
  const double h = 1.0E-4, rho = (1.0 - h / (2.0 * t)) / (1.0 + h / (2.0 * t));
  BENCH_SETUP({.delt = h});
  const std::vector<double> y0 = RunTf(lag, [](double) { return 1.0; }, 200, 0);
  for (int32_t k = 0; k < 200; ++k)
    EXPECT_NEAR(y0[static_cast<std::size_t>(k)], 1.0 - std::pow(rho, k + 1), 1e-13) << k;
  for (double x0 : {0.0, 2.0}) {
    BENCH_SETUP({.delt = h});
    const std::vector<double> init{x0};
    for (int32_t k = 0; k < 200; ++k)
      BENCH_STEP([&] {
        Poly num{0.5, 0.25}, den{1.0, t};  // D = 25
        double y = 0.0;
        TFDN10(1, num, den, init, 2, k == 0 ? 1 : 0, 3.0, y);
        EXPECT_NEAR(y, 25.0 * 3.0 + x0 * std::pow(rho, k + 1), 1e-12) << k;
      });
  }
}

TEST_F(Tfdn10Test, DesignNormalisesTheCallersArraysAndKeepsTheStates) {
  BENCH_SETUP({.delt = 1.0E-3});
  // H = (2 + 4s)/(4 + 8s): left as (0.25, 0.5) over (1, 0.5) in descending
  // powers; D = 0.5 in its slot, the last but one.
  std::vector<double> y;
  Poly num{2.0, 4.0}, den{4.0, 8.0};
  const std::vector<double> x0{0.0};
  BENCH_STEP([&] {
    double out = 0.0;
    TFDN10(1, num, den, x0, 1, 1, 1.0, out);
  });
  EXPECT_EQ(num, (Poly{0.5, 0.25}));
  EXPECT_EQ(den, (Poly{1.0, 0.5}));
  EXPECT_EQ(STORF(TF_SLOTS(1) - 1), 0.5);
  // H = s/(1 + s): D = 1, B = -1, so its first state goes as -u through a
  // lag; a design in the middle of the run keeps the states, and the output
  // is that of the uninterrupted block.
  auto run = [&](int32_t redesign_at) {
    BENCH_SETUP({.delt = 1.0E-3});
    std::vector<double> out;
    for (int32_t k = 0; k < 300; ++k)
      BENCH_STEP([&] {
        Poly n{0.0, 1.0}, d{1.0, 1.0};
        double v = 0.0;
        TFDN10(1, n, d, x0, 1, (k == 0 || k == redesign_at) ? 1 : 0, std::sin(0.01 * k), v);
        out.push_back(v);
      });
    EXPECT_EQ(STORF(TF_SLOTS(1) - 1), 1.0);
    return out;
  };
  EXPECT_EQ(run(-1), run(150));
  // A block never designed runs on zero matrices: its output is 0.
  BENCH_SETUP({.delt = 1.0E-3});
  BENCH_STEP([&] {
    Poly n{1.0, 1.0}, d{1.0, 1.0};
    double v = 7.0;
    TFDN10(1, n, d, x0, 1, 0, 5.0, v);
    EXPECT_EQ(v, 0.0);
  });
}

TEST_F(Tfdn10Test, VariantAtANormalisedFrequency) {
  // 1/(1 + s) at W = 100 is 1/(1 + s/100), the same block as TFDN10 on it.
  const double h = 1.0E-4;
  auto run = [&](const std::function<double(int32_t)>& w) {
    BENCH_SETUP({.delt = h});
    std::vector<double> out;
    const std::vector<double> x0{0.0};
    for (int32_t k = 0; k < 400; ++k)
      BENCH_STEP([&] {
        const std::vector<double> num{1.0, 0.0}, den{1.0, 1.0};
        double y = 0.0;
        TFDN10_VAR(1, num, den, x0, 1, w(k), std::sin(300.0 * TIME), y);
        out.push_back(y);
        // The slots keep what the call was given.
        EXPECT_EQ(num, (std::vector<double>{1.0, 0.0}));
      });
    return out;
  };
  BENCH_SETUP({.delt = h});
  const std::vector<double> want = RunTf({{{{1.0, 0.0}, {1.0, 0.01}}}}, [](double t) { return std::sin(300.0 * t); }, 400);
  EXPECT_EQ(run([](int32_t) { return 100.0; }), want);
  // A move of 1e-7 is no change: the stored scale and coefficients stay and
  // the output is the same; 1e-5 is a design, which the output shows.
  EXPECT_EQ(run([](int32_t k) { return k < 200 ? 100.0 : 100.0 + 1.0E-7; }), want);
  EXPECT_EQ(STOR(23), 100.0);
  const std::vector<double> moved = run([](int32_t k) { return k < 200 ? 100.0 : 100.0 + 1.0E-5; });
  EXPECT_EQ(STOR(23), 100.0 + 1.0E-5);
  EXPECT_DOUBLE_EQ(STOR(36), 1.0 / (100.0 + 1.0E-5));
  for (int32_t k = 0; k < 200; ++k) EXPECT_EQ(moved[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)]);
  EXPECT_NE(moved[300], want[300]);
  // A start from a snapshot designs again on its first step and goes on.
  auto restarted = [&](int32_t at) {
    BENCH_SETUP({.delt = h});
    std::vector<double> out;
    const std::vector<double> x0{0.0};
    for (int32_t k = 0; k < 400; ++k) {
      if (k == at) BENCH_RESTART();
      BENCH_STEP([&] {
        const std::vector<double> num{2.0, 1.0}, den{1.0, 3.0};
        double y = 0.0;
        TFDN10_VAR(1, num, den, x0, 1, 50.0, std::sin(300.0 * TIME), y);
        out.push_back(y);
      });
    }
    return out;
  };
  EXPECT_EQ(restarted(-1), restarted(170));
  // 56 STOR slots and the transfer function's STORF slots on every path.
  BENCH_SETUP({.delt = h});
  for (int32_t k = 0; k < 3; ++k)
    BENCH_STEP([&] {
      const std::vector<double> num(11, 1.0), den(11, 1.0), x0(10, 0.0);
      double y = 0.0;
      TFDN10_VAR(10, num, den, x0, 1, k == 1 ? 3.0 : 1.0, 1.0, y);
      EXPECT_EQ(NEXC, 56);
      EXPECT_EQ(NSTORF, 1 + TF_SLOTS(10));
    });
}

TEST_F(Tfdn10Test, RecordsThatEndTheRun) {
  const std::vector<std::string> order = {
      "",
      " TRANSFER FUNCTION:",
      " ARRAY OVERFLOW: ORDER OF DENOMINATOR",
      " CANNOT BE GREATER THAN  10.",
      " TRY FACTORING THE TRANSFER FUNCTION AND",
      " USE TWO OR MORE CASCADED BLOCKS.",
  };
  const std::vector<std::string> ill = {
      " Ill conditioned coeffficient matrix in",
      " non-linear transfer function block.",
      " Denominator should be of higher order than",
      " than the order of Numerator. Do you have zero",
      " coefficients in the Denominator?",
  };
  struct Case {
    const char* what;
    int32_t n;
    int32_t redesign;
    double lead;
    const std::vector<std::string>* lines;
  };
  const Case cases[] = {
      {"order 11 on a design", 11, 1, 1.0, &order},
      {"order 11 on a step without one", 11, 0, 1.0, &order},
      {"leading coefficient 0", 2, 1, 0.0, &ill},
      {"leading coefficient below 1e-20", 3, 1, -0.99E-20, &ill},
      {"leading coefficient not a number", 1, 1, std::nan(""), &ill},
  };
  for (const Case& c : cases) {
    BENCH_SETUP({.delt = 1.0E-3});
    SETCOMPID(7, 2);
    ClearConsole();
    std::vector<double> num(12, 1.0), den(12, 1.0), x0(12, 0.0);
    den[static_cast<std::size_t>(c.n)] = c.lead;
    double y = 0.0;
    EXPECT_EQ(ExitStatus([&] { TFDN10(c.n, num, den, x0, 1, c.redesign, 1.0, y); }), 0) << c.what;
    std::vector<std::string> want = *c.lines;
    want.push_back(" TFDN10 Error: Check Non-Standard Messages[ 7 : 2 ]");
    for (const std::string& line : AbortTail("TFDN10")) want.push_back(line);
    EXPECT_EQ(ConsoleLines(), want) << c.what;
  }
  // A leading coefficient of 1e-20 is taken.
  BENCH_SETUP({.delt = 1.0E-3});
  std::vector<double> num{1.0, 0.0}, den{1.0, 1.0E-20}, x0{0.0};
  double y = 0.0;
  EXPECT_EQ(ExitStatus([&] { TFDN10(1, num, den, x0, 1, 1, 1.0, y); }), -1);
}

}  // namespace
}  // namespace kavro::test
