// The example case examples/rl_circuit run through the engine with its own
// code and files, its two channels against the closed form of the R-L
// circuit in steady state.
#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "runctl/runctl.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

using C = std::complex<double>;

struct Record {
  double t, v, i;
};

class RlCircuitTest : public EngineTest {
 protected:
  // Runs the example on a copy of its files; the records of its output file.
  std::vector<Record> Run() {
    const std::string dir = std::string(KAVRO_EXAMPLES) + "/rl_circuit/";
    for (const char* f : {"rl.map", "rl.dta"}) WriteFile(f, ReadFile(dir + f));
    REGISTER_STUDY_CASE(KAVRO_CASE_ENTRIES());
    KEYBOARD_SCRIPT(ReadFile(dir + "answers"));
    EXPECT_EQ(ExitStatus([] { ENGINE_MAIN(false, false); }), -1) << Console();
    std::istringstream out(ReadFile("rl_01.out"));
    std::string title;
    std::getline(out, title);
    std::vector<Record> r;
    for (Record x{}; out >> x.t >> x.v >> x.i;) r.push_back(x);
    return r;
  }
};

// The fundamental of x over samples that span whole periods: the phasor X
// of x(t) = Im(X exp(j w t)), so that A sin(w t + p) gives A exp(j p).
C Phasor(const std::vector<Record>& r, double Record::*x, double w) {
  C sum = 0.0;
  for (const Record& s : r) sum += s.*x * std::exp(C(0.0, -w * s.t));
  return sum * C(0.0, 2.0 / static_cast<double>(r.size()));
}

TEST_F(RlCircuitTest, ChannelsAreTheNodeVoltageAndTheLoadCurrentOfTheClosedForm) {
  // rl.map and rl.dta: E = 100 V at 50 Hz behind 0.1 ohm, load 10 ohm and
  // 50 mH; 50 us steps, a record every 0.2 ms up to 0.1 s.
  const double E = 100.0, w = 2.0 * std::numbers::pi * 50.0, Rs = 0.1, R = 10.0, L = 0.05;
  const std::vector<Record> all = Run();
  ASSERT_EQ(all.size(), 501u);
  // The last cycle, 0.08 s to 0.1 s: the transient has decayed by
  // exp(-0.08 / 4.95 ms), below 1e-7.
  const std::vector<Record> cycle(all.end() - 100, all.end());
  ASSERT_NEAR(cycle.front().t, 0.0802, 1e-12);

  const C Z(R, w * L);
  const C I = E / (Rs + Z);  // the source's phasor is E: E sin(w t)
  const C V = I * Z;
  const C v = Phasor(cycle, &Record::v, w);
  const C i = Phasor(cycle, &Record::i, w);
  // The trapezoidal rule sees the inductance larger by (w dt)^2 / 12, 2e-5.
  EXPECT_NEAR(std::abs(v) / std::abs(V), 1.0, 2e-4);
  EXPECT_NEAR(std::arg(v), std::arg(V), 2e-4);  // node 1 in phase with E, not against it
  EXPECT_NEAR(std::abs(i) / std::abs(I), 1.0, 2e-4);
  // The load current lags the node voltage by atan(w L / R), its amplitude
  // that voltage's over |R + j w L|.
  EXPECT_NEAR(std::arg(v / i), std::atan(w * L / R), 2e-4);
  EXPECT_NEAR(std::abs(v) / std::abs(i), std::abs(Z), 2e-4 * std::abs(Z));
}

}  // namespace
}  // namespace kavro::test
