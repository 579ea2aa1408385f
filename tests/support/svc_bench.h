// The static var compensator on a stiff three-phase source: its set-up data
// (a 100 MVA, 115/10 kV compensator of four stages a group), the network
// branches the two forms need, and one step of each form with its controls.
// Free of the test framework.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kavro::test {

// The arguments of SVC in their order.
struct SvcData {
  int32_t ss = 1;
  std::array<int32_t, 3> b{};  // injection branches, ground to the phase nodes
  std::array<int32_t, 3> r{};  // damping branches
  double S = 100.0, V1 = 115.0, V2 = 10.0, Im1 = 0.5, Im2 = 0.5, Im3 = 0.5, f = 60.0;
  double x12 = 0.1, x13 = 0.1, x23 = 0.02, QL = 100.0, QC = 100.0, Q0 = 5.0;
  double R1 = 1000.0, Cs = 0.1, Ron = 0.01, Roff = 1.0E6, Rdis = 1.0E4;
  int32_t NCAP = 4, NC0 = 0;
  double Kp = 100.0, Ki = 5000.0;
  int32_t NSUB = 20, NREP = 4;
  double Xair = 0.2, knee = 5.0, H = 0.0, T = 1.0, K = 1.0;
};

// The controls of one step; request, direction and nstages come back.
struct SvcControls {
  double alpha = 2.0943951023931953;  // 120 degrees
  int32_t request = 0, enable = 1, direction = 0, nstages = 0, noPLL = 0;
};

// The damping branch resistance and capacitance (uF) that SVC makes of its
// R-C branches: 7 base ohms with a capacitor of trapezoidal resistance 0.05
// of it.
double SVC_DAMPING_R(const SvcData& d);
double SVC_DAMPING_C(const SvcData& d);

// The compensator's branches at nodes n, n + 1, n + 2 of d.ss: the
// injection branches model-defined from ground, the damping branches
// declared as the R-C branches that SVC makes of them. Returns d with the
// branch numbers.
SvcData SVC_BRANCHES(SvcData d, int32_t n);
void SVC_SETUP(SvcData& d);
void SVC_STEP(const SvcData& d, SvcControls& c);

// The winding inductance matrix of SVC's three transformers (by columns,
// primary a, b, c, delta a, b, c, star a, b, c) from the ratings, and the
// element values it derives: reactor L (H), Cstage and Cmin (uF).
struct SvcElements {
  std::array<double, 81> l9{};
  double L = 0.0, Cstage = 0.0, Cmin = 0.0;
};
SvcElements SVC_ELEMENTS(const SvcData& d);

// The eleven data records of SVC_FILE for these elements and d's valve,
// snubber and stage data, as a module data file ("DATADSD:" and the
// records); `upper` is written above the diagonal of the matrix.
std::string SVC_FILE_DATA(const SvcData& d, const SvcElements& e, double upper = 0.0);

// One step of SVC_FILE at nodes n, n + 1, n + 2 with d's arguments.
void SVC_FILE_STEP(const SvcData& d, int32_t n, SvcControls& c);

}  // namespace kavro::test
