// Builders for the transformer tests and benchmarks: a TRANSFORMERS:
// section read as the map reader reads one, sinusoidal sources on the
// network fixture, and the fundamental of a sampled waveform. Free of the
// test framework.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavro::test {

// The study case's transformer data: three single-phase units of a third
// of 120 MVA, 13.8 kV / 230/sqrt(3) kV, and the saturable branch on their
// 13.8 kV side; the time step of the case.
namespace study {
constexpr double MVA = 39.99999999999996;
constexpr double F = 60.0;
constexpr double V1 = 13.8;
constexpr double V2 = 132.79056191361397;
constexpr double X = 0.005;    // leakage, per unit
constexpr double IM = 2.0;     // magnetising current, percent
constexpr double XA = 0.2;     // air-core reactance of the saturable branch, per unit
constexpr double KNEE = 1.17;  // per unit of rated voltage
constexpr double DT = 50.0E-6;
}  // namespace study

// Writes `records` (the lines after the key) as the TRANSFORMERS: section of
// the data file `name` in the working folder, followed by `end`, and
// reads it with DSMINT at the key, with node base `base` (0: the page nodes
// are the subsystem's nodes). Returns the engine's exit status, or -1 when
// the section was read (CURLINE then holds the key that ended it).
int TRF_READ(const std::string& records, int32_t base = 0, const std::string& name = "trf.dta",
             const std::string& end = "ENDPAGE\n");

// Declares a transformer of subsystem 1 whose windings join the node pairs
// (first, second) of `windings`, with data that its model's set-up then
// replaces; NBUS(1) is raised to its nodes as a mapped page would. Returns
// the engine's exit status, or -1 when the record was read.
int TRF_DECLARE(const std::vector<std::pair<int32_t, int32_t>>& windings);

// A magnetic-core record of the TRANSFORMERS: section: the windings' node
// pairs with their turns and leakage permeances, the area and length ratios
// of the winding limbs (aw, lw), the yokes and return paths (ay, ly) and the
// outer limbs (ao, lo), the zero-sequence permeance pz, the base permeance
// p0, the saturation flag, up to ten B-H points (force, flux) and the core
// type; the branch count is the type's unless `branches` gives one.
struct CoreRecord {
  int32_t type = 3;
  std::vector<std::pair<int32_t, int32_t>> nodes;
  std::vector<double> turns;
  std::vector<double> leakage;
  double aw = 1.0, lw = 1.0, ay = 1.0, ly = 1.0, ao = 0.0, lo = 0.0, pz = 0.0;
  double p0 = 0.0;
  int32_t saturation = 0;
  std::vector<std::pair<double, double>> bh;
  int32_t branches = 0;
};
// The record's lines, every real with 17 significant digits.
std::string CORE_RECORD(const CoreRecord& r);
// The magnetic branch count of a core type (15, 17, 19, 5, 7, 9).
int32_t CORE_BRANCHES(int32_t type);
// A real with 17 significant digits, as a record holds it.
std::string NUM17(double x);

// A source branch from ground to node `node` of subsystem s behind the
// resistance r (ohm), to be driven by SINE_SET; returns the branch.
int32_t SINE_SOURCE(int32_t s, int32_t node, double r);
// Sets the source voltage of branch br of subsystem s to
// amp sin(omega TIME + phase), as a source model does every step.
void SINE_SET(int32_t s, int32_t br, double amp, double omega, double phase);

// The fundamental of a sampled waveform over a whole number of its periods:
// the least-squares fit of x(t) = a + b t + Re(P e^(j omega t)), so that an
// offset, and one that drifts slowly, stays out of the phasor P.
class Fundamental {
 public:
  explicit Fundamental(double omega) : omega_(omega) {}
  void add(double t, double x);
  std::complex<double> phasor() const;
  int samples() const { return static_cast<int>(x_.size()); }

 private:
  double omega_;
  std::vector<double> t_, x_;
};

}  // namespace kavro::test
