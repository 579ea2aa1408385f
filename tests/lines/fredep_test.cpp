// The frequency-dependent modal line in a run: its fitted propagation
// function shapes the arriving wave, its fitted surge impedance the line
// end, each by recursive convolution; with both constant it is the Bergeron
// line.
#include <cmath>
#include <string>
#include <vector>

#include "line_test.h"

namespace kavro::test {
namespace {

constexpr double E = 100.0;
constexpr double DT = 50.0E-6;
constexpr double ZC = 400.0;
constexpr double P = 2000.0;  // pole of the propagation function, rad/s


// A one-mode line through a constants-file header, from node 1 of
// subsystem 1 to node 1 of subsystem 2, with the model records `model`.
LineCase HeaderLine(const std::string& model) {
  LineCase c;
  c.nodes = {1, 1};
  c.global_lines =
      "MERIX Line Constants\n 1 0\n 1 1\n 2 1\nTLINE-INPUT-DATA  fitted line\n"
      "TLINE-OUTPUT-DATA fd.tlo\n";
  c.files = {{"fd.tlo", model}};
  return c;
}

// Constants-file records: a fitted block of a constant term and at most
// one real pole p with residue r (term r / (s + p)).
std::string FileFit(double k0, double p = 0.0, double r = 0.0) {
  if (p == 0.0) return " 0 " + Num(k0) + " 0.0\n";
  return " 1 " + Num(k0) + " 0.0\n " + Num(-p) + "\n 0.0\n " + Num(r) + "\n 0.0\n";
}

// The model of one mode in a constants file: travel time tau (ms), surge
// impedance, propagation function; the transformation entry 1.
std::string FileModel(double tau, const std::string& surge, const std::string& prop,
                      const std::string& options = "") {
  return "FRE-DEP 1 0 0 0\n" + options + " 0 0 " + Num(tau) + "\n" + surge + prop + FileFit(1.0);
}

// The same as an inline block: zeros and poles, gain of the normalised form.
std::string InlineLine(double tau, const std::string& surge, const std::string& prop) {
  return "FRE-DEP 1 0 1 2\n 1 1 " + Num(tau) + "\n" + surge + prop + " 0 0 1.0\n";
}

void Terminate(LineCase& c, double rs, double rl) {
  c.branches = {" 0 1 RE " + Num(rs) + " " + Num(E) + "\n",
                rl > 0.0 ? " 1 0 R " + Num(rl) + "\n" : ""};
}

class FreDepTest : public LineTest {
 protected:
  // Both end voltages of every step.
  static std::vector<double> Both(int32_t last) {
    std::vector<double> v;
    Run(last, [&](int32_t) {
      v.push_back(VNODE(1, 1));
      v.push_back(VNODE(1, 2));
    });
    return v;
  }
};

TEST_F(FreDepTest, ConstantSurgeImpedanceAndNoAttenuationIsTheBergeronLine) {
  for (double steps : {10.0, 10.4, 1.0, 1.3}) {
    SCOPED_TRACE(steps);
    const double tau = steps * DT * 1000.0;
    ENGINE_RESET();
    LineCase berg;
    berg.nodes = {1, 1};
    Terminate(berg, 100.0, 0.0);
    berg.global_lines = BergeronLine(1, 1, 2) + BergeronMode(tau, ZC);
    ASSERT_TRUE(Read(berg));
    const std::vector<double> want = Both(200);
    ENGINE_RESET();
    LineCase fd = HeaderLine(FileModel(tau, FileFit(ZC), FileFit(1.0)));
    Terminate(fd, 100.0, 0.0);
    ASSERT_TRUE(Read(fd));
    const std::vector<double> got = Both(200);
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << k;
  }
}

TEST_F(FreDepTest, AttenuationFilterShapesTheArrivingStep) {
  // Matched at both ends: the receiving end takes the propagation
  // function's response to the step E/2, its input taken linear over each
  // step.
  const double x = P * DT;
  auto response = [&](int32_t n) {
    return E / 2.0 * (1.0 - std::exp(-P * n * DT) * (1.0 - std::exp(-x)) / x);
  };
  EXPECT_NEAR(response(0), 2.41871, 5e-6);
  EXPECT_NEAR(response(1), 6.94667, 5e-6);
  const double tau = 10.0 * DT * 1000.0;
  LineCase file = HeaderLine(FileModel(tau, FileFit(ZC), FileFit(0.0, P, P)));
  Terminate(file, ZC, ZC);
  ASSERT_TRUE(Read(file));
  const std::vector<double> v = Voltages(1, 2, 60);
  for (int32_t k = 0; k <= 60; ++k)
    EXPECT_NEAR(v[static_cast<std::size_t>(k)], k < 10 ? 0.0 : response(k - 10), 1e-9) << k;

  // The inline twin: K (1 + s/z)/(1 + s/p) with no zeros and K = 1.
  ENGINE_RESET();
  LineCase twin;
  twin.nodes = {1, 1};
  Terminate(twin, ZC, ZC);
  twin.global_lines = InlineLine(tau, " 0 0 " + Num(ZC) + "\n", " 0 1 1.0\n " + Num(P) + "\n");
  ASSERT_TRUE(Read(twin));
  const std::vector<double> w = Voltages(1, 2, 60);
  for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(w[k], v[k], 1e-12) << k;
}

TEST_F(FreDepTest, InfinitelyLongLineIsItsSurgeImpedance) {
  // A DC current into the sending end of an infinitely long line whose
  // surge impedance is k0 + r/(s + p): the voltage is the impedance's step
  // response, the current held over each step.
  const double k0 = 300.0, r = 2.0E5, I = 1.0;
  LineCase c = HeaderLine(FileModel(0.5, FileFit(k0, P, r), FileFit(0.0, P, P), "INFLENGTH\n"));
  ASSERT_TRUE(Read(c));
  EXPECT_TRUE(LTEST(TLBASIC5(1)));
  const std::vector<double> v = Voltages(1, 1, 40, [&] { GINJ(1, 1) = I; });
  for (int32_t n = 0; n <= 40; ++n)
    EXPECT_NEAR(v[static_cast<std::size_t>(n)],
                I * (k0 + r / P * (1.0 - std::exp(-P * (n + 1) * DT))), 1e-9)
        << n;
  // The far end sees nothing.
  EXPECT_EQ(VNODE(1, 2), 0.0);

  // An infinitely long Bergeron line is its end conductance.
  ENGINE_RESET();
  LineCase berg;
  berg.nodes = {1, 1};
  berg.global_lines = BergeronLine(1, 1, 2) + "INFLENGTH\n" + BergeronMode(0.5, ZC);
  ASSERT_TRUE(Read(berg));
  const std::vector<double> u = Voltages(1, 1, 40, [&] { GINJ(1, 1) = I; });
  for (const double x : u) EXPECT_NEAR(x, I * ZC, 1e-9);
  // A ring of one step, never written.
  EXPECT_EQ(TLMODE06(1), 1);
  EXPECT_EQ(TLXW01(1), 1);
  EXPECT_EQ(TLTWBUF1(1), 0.0);
  EXPECT_EQ(TLTWBUF2(1), 0.0);
}

}  // namespace
}  // namespace kavro::test
