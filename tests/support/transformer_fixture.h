// Builders for the transformer tests and benchmarks: a TRANSFORMERS:
// section read as the map reader reads one, sinusoidal sources on the
// network fixture, and the fundamental of a sampled waveform. Free of the
// test framework.
#pragma once

#include <complex>
#include <cstdint>
#include <string>

namespace kavro::test {

// Writes `records` (the lines after the key) as the TRANSFORMERS: section of
// the data file `name` in the working folder, followed by `end`, and
// reads it with DSMINT at the key, with node base `base` (0: the page nodes
// are the subsystem's nodes). Returns the engine's exit status, or -1 when
// the section was read (CURLINE then holds the key that ended it).
int TRF_READ(const std::string& records, int32_t base = 0, const std::string& name = "trf.dta",
             const std::string& end = "ENDPAGE\n");

// A source branch from ground to node `node` of subsystem s behind the
// resistance r (ohm), to be driven by SINE_SET; returns the branch.
int32_t SINE_SOURCE(int32_t s, int32_t node, double r);
// Sets the source voltage of branch br of subsystem s to
// amp sin(omega TIME + phase), as a source model does every step.
void SINE_SET(int32_t s, int32_t br, double amp, double omega, double phase);

// The fundamental of a waveform sampled at t_n = t0 + n dt over a whole
// number of its periods: x(t) ~ Re(P e^(j omega t)) with P the phasor
// (amplitude and phase).
class Fundamental {
 public:
  explicit Fundamental(double omega) : omega_(omega) {}
  void add(double t, double x);
  std::complex<double> phasor() const;
  int samples() const { return n_; }

 private:
  double omega_;
  std::complex<double> sum_{};
  int n_ = 0;
};

}  // namespace kavro::test
