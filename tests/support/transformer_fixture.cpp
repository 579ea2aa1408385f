#include "transformer_fixture.h"

#include <cmath>
#include <fstream>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "network_fixture.h"
#include "storage/storage.h"
#include "transformers/transformers.h"

namespace kavro::test {

int TRF_READ(const std::string& records, int32_t base, const std::string& name,
             const std::string& end) {
  {
    std::ofstream f(name, std::ios::binary);
    f << "TRANSFORMERS:\n" << records << end;
  }
  DATAFILE = name;
  MAPUNIT = UNIT_STACK_BASE;
  try {
    OPENFILE();
    RDCMNT();
    DSMINT(base);
  } catch (const EngineExit& e) {
    return e.status;
  }
  return -1;
}

int32_t SINE_SOURCE(int32_t s, int32_t node, double r) {
  return NET_BRANCH(s, {.from = 0, .to = node, .R = r, .source = true});
}

void SINE_SET(int32_t s, int32_t br, double amp, double omega, double phase) {
  EBR(br, s) = amp * std::sin(omega * TIME + phase);
}

void Fundamental::add(double t, double x) {
  sum_ += x * std::exp(std::complex<double>(0.0, -omega_ * t));
  ++n_;
}

std::complex<double> Fundamental::phasor() const {
  return n_ == 0 ? std::complex<double>{} : sum_ * (2.0 / n_);
}

}  // namespace kavro::test
