// The pieces of the three-phase source behind impedance that its forms
// share: the impedance model from its data, the trapezoidal companion
// constants, and one step of the source (EMFs, source currents,
// measurements, controllers). The pair ESYS65_B / ESYS65_RUN keeps the
// constants in its run-time constants, the all-in-one forms ESYS65_B2 and
// ESYS65 in their own STOR block. Internal to devices/.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavro::esys65 {

inline constexpr double TWOPI = 6.283185307179586;

// Positive sequence: Rs in series with Rp parallel L.
struct Elements {
  double rs = 0.0, rp = 0.0, l = 0.0;
};

// Rs + (Rp parallel L) that has the impedance z at the angle th (radians)
// at w and the same angle at q w. At th = 0 the limit: a resistance.
Elements FIT(double z, double th, double q, double w);

// The zero-sequence R0 parallel L0 of the magnitude z0 at a0 degrees; an
// angle at 90 (0) degrees leaves R0 (L0) a million times z0 (z0 / w).
void ZERO_FROM_POLAR(double z0, double a0, double w, double& r0, double& l0);

// The source's constants, as its set-up computes them.
struct Constants {
  double g = 0.0;    // companion conductance of Rs + (Rp parallel L)
  double z3 = 0.0;   // 3 (G + 1/(1/G0 - 1/G)) with the zero sequence, else 0
  double g0 = 0.0;   // companion conductance of R0 parallel L0
  double gm = 0.0;   // -G^2 / z3, the mutual conductance
  double a = 0.0, b = 0.0, rs = 0.0;  // history factors of the parallel part, Rs
  double a0 = 0.0, b0 = 0.0;          // the same of the zero sequence
  double invkvb = 0.0, invkvm = 0.0, invmva = 0.0;
  bool zs = false;   // zero sequence in use
};

// The companion constants of the elements for the step DELT. Without a
// parallel part G is 1 / Rs; a resistance below 1e-6 ohm gives 1e6 S when
// `floor` is set, and a resistance of 0 always does. The zero sequence is
// taken when `zero` holds and R0 and L0 are both at least 1e-6.
Constants COMPANION(const Elements& el, bool zero, double r0, double l0, bool floor);

// How the source meets the network: the branch forms write CCBR of their
// phase branches (with pair branches between the phases for the zero
// sequence) and measure their currents from CBR; the node form injects its
// currents at its phase nodes and a neutral, its conductances being in the
// stored matrix. `present[k]`: phase k exists (its EMF is 0 otherwise).
enum class Form { BRANCH, ALLINONE, NODE };
struct Ports {
  int32_t ss = 0;
  std::array<int32_t, 3> br{};    // phase branches (branch forms)
  std::array<int32_t, 3> pair{};  // zero-sequence branches a-b, b-c, c-a
  std::array<int32_t, 3> node{};  // phase nodes, 0 for none
  int32_t neutral = 0;
  std::array<bool, 3> present{};
};

// The phase node of a source branch: its to-node, or its from-node when
// that is ground; 0 for an absent branch (a number below 1). The neutral is
// the from-node of branch a when branch a's to-node is not ground.
Ports BRANCH_PORTS(int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
                   int32_t bca);

// The branch forms' network side, set up once: the phase branches and,
// with the zero sequence, the pair branches as branches whose current the
// model defines, at their companion conductances, and the source's entry
// in the harmonic-solution list (type 3 with the zero sequence, else 4).
void SET_BRANCHES(const Ports& at, const Constants& c, const Elements& el, double r0,
                  double l0);

// The set-up of the all-in-one forms on the first step, under the routine
// name `name`: the node checks, the checks of the five impedance values
// (each failing one ends the run), the elements and the companion
// constants (the node form without the 1e6 S floor), which it stores in
// the STOR block at n + 1.
struct AllInOne {
  Elements el;
  double r0 = 0.0, l0 = 0.0;
  Constants c;
};
AllInOne SETUP_ALLINONE(Form form, std::string_view name, int32_t n, const Ports& at,
                        const std::array<double, 5>& z, double fz, double kvb, double mva,
                        double kvm, int32_t zero);
// The constants as the all-in-one forms keep them in their block.
Constants LOAD_CONSTANTS(int32_t n);

// The per-step inputs (units as ESYS65_RUN takes them).
struct Inputs {
  int32_t ssm = 0;
  std::array<int32_t, 3> meas{};
  int32_t mode = 0;
  double f = 0.0, mag = 0.0, tmag = 0.0;
  std::array<double, 3> factor{};
  double phase = 0.0;
  double vset = 0.0, tv = 0.0, tiv = 0.0, pset = 0.0, tpq = 0.0, tip = 0.0;
};
struct Outputs {
  double p = 0.0, q = 0.0, mag = 0.0, phase = 0.0;
  std::array<double, 3> cur{};  // the node form's measured phase currents
};

// One step on the source's STOR block at n + 1 to n + 65 (n the NEXC value
// at the call, the block already taken): the first-step values, the EMFs,
// the source currents for the next solution, the measurements and the
// controllers. The all-in-one branch form runs the controller of a mode
// with one controller through ESYS_INTEG on its own slots.
void STEP(Form form, int32_t n, const Constants& c, const Ports& at, const Inputs& in,
          Outputs& out);

}  // namespace kavro::esys65
