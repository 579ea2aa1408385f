// Three machine terminals in one subsystem, for the tests and benchmarks of
// the node- and branch-coupled machines: optionally a stiff three-phase bus
// (an EMF behind 1e-4 ohm per phase), a bolted fault (1e-5 ohm to ground),
// branches from each terminal to ground that a model writes (letter D) and
// switch branches that a model makes series R-C (letter S), and further
// nodes with a resistance to ground each. Free of the test framework.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kavro::test {

struct TerminalOptions {
  double delt = 50.0E-6;
  int32_t steps = 1000;    // steps of the run after step 0
  double emf = 0.0;        // bus EMF amplitude, kV (0: no bus)
  double w = 376.99111843077515;  // its angular frequency, rad/s
  double theta = 0.0;      // its phase one step before time zero, rad
  bool preset = true;      // the terminals start at the bus EMFs (false: at 0)
  int32_t energize = 0;    // the bus EMFs are 0 before this step
  bool fault = false;      // the terminals shorted to ground from the start
  int32_t model = 0;       // sets of three model-written branches to ground
  int32_t damping = 0;     // sets of three R-C switch branches to ground
  std::vector<double> extra = {};  // further nodes, each with this resistance to ground (ohm)
  int32_t storage = 400;   // STOR, STORF, ... and the run-time constants
};

struct Terminals {
  TerminalOptions o;
  int32_t ss = 1;
  std::array<int32_t, 3> node = {1, 2, 3};
  std::array<int32_t, 3> bus = {};    // bus branches (0: none)
  std::array<int32_t, 3> fault = {};  // fault branches (0: none)
  std::vector<std::array<int32_t, 3>> model, damping;
  std::vector<int32_t> extra;         // the further nodes, from 4 on
  std::vector<int32_t> extra_branch;  // their resistances
};

// The bus EMF of phase k (0 to 2) at time t, kV:
// emf sin(w (t + DELT) + theta - 2 pi k/3).
double TERMINAL_EMF(const Terminals& t, int32_t k, double time);

// Sizes the engine for the run (NET_SETUP), presets the terminal voltages to
// the bus EMFs one step before time zero and adds the branches.
Terminals TERMINALS(const TerminalOptions& o);

// The network side of a step: the bus EMFs for TIME.
void TERMINALS_STEP(const Terminals& t);

}  // namespace kavro::test
