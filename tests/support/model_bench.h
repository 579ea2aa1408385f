// Model benches on the network harness: the initialisation and the steps of
// a run as the time-step loop makes them (the model storage pointers reset
// before each part, the output part after the network solution, the storage
// pointer checks after each step), a stiff three-phase source, and the
// three-phase source behind impedance with its set-up data. Free of the
// test framework.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kavro::test {

// The case's initialisation entries: the pointers reset, the harmonic list
// emptied, `init`, and the record of the run-time constant pointers that
// every step must meet again.
void MODEL_INIT(const std::function<void()>& init);

// One step: the dynamics part with the pointers reset, the network
// solution, the output part with the pointers of the second reset, then
// the storage pointer checks.
void MODEL_STEP(const std::function<void()>& dynamics,
                const std::function<void()>& output = {});

// The stored matrix of subsystem s follows branch b's conductance from
// `before` to its present GEQ (as the case's branch data would have it).
void STAMP_CHANGE(int32_t s, int32_t b, double before);

// Three source branches from ground to nodes n, n + 1, n + 2 of subsystem
// s, resistance r each, their EMFs set every step to a balanced set of
// line-to-line RMS voltage vll and frequency f (phase a at angle 0, b
// behind by 120 degrees).
struct Source3 {
  int32_t s = 1;
  std::array<int32_t, 3> b{};
  double peak = 0.0;  // phase peak
  double w = 0.0;     // rad/s
};
Source3 SOURCE3(int32_t s, int32_t n, double vll, double f, double r);
void SOURCE3_STEP(const Source3& src);

// The set-up data of a three-phase source behind impedance, in the order of
// ESYS65_B, with the values of a 230 kV, 60 Hz source of 10 ohm at 80
// degrees, EMF given (not from the load flow).
struct Esys65Data {
  int32_t kind = 1, ztype = 1, zform = 1, zero = 0, loadflow = 0;
  int32_t ss = 1;
  std::array<int32_t, 3> phase{};   // phase branches
  std::array<int32_t, 3> pair{};    // zero-sequence branches a-b, b-c, c-a
  double fz = 60.0, frun = 60.0, angle = 0.0, v = 230.0, p = 0.0, q = 0.0;
  double mva = 100.0, kvb = 230.0, kvm = 230.0;
  double z1 = 10.0, a1 = 80.0, qh = 2.0, rs = 0.0, rp = 0.0, l = 0.0;
  double z0 = 0.0, a0 = 0.0, r0 = 0.0, l0 = 0.0;
};
// Phase branches from ground to nodes n, n + 1, n + 2 of subsystem d.ss
// (and, with d.zero, pair branches between them), ESYS65_B on them, and
// the stored matrix following the conductances it wrote. Returns the data
// with the branch numbers.
Esys65Data ESYS65_SOURCE(Esys65Data d, int32_t n);
void ESYS65_SETUP(const Esys65Data& d);

// The per-step inputs of ESYS65_RUN besides the branches; the frequency,
// magnitude and phase are those of the set-up's run-time constants unless
// given, as the case code passes them.
struct Esys65Run {
  int32_t ssm = 1;
  std::array<int32_t, 3> meas{};  // measuring nodes
  int32_t mode = 0;
  std::optional<double> f, mag;
  double tmag = 0.0;
  std::array<double, 3> factor{1.0, 1.0, 1.0};
  std::optional<double> phase;
  double vset = 1.0, tv = 0.02, tiv = 0.05, pset = 1.0, tpq = 0.02, tip = 0.05;
};
struct Esys65Out {
  double p = 0.0, q = 0.0, mag = 0.0, phase = 0.0;
};
// ESYS65_RUN with the run-time constants at the present NRTCF.
Esys65Out ESYS65_STEP(const Esys65Data& d, const Esys65Run& r);

}  // namespace kavro::test
