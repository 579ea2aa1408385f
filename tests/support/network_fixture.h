// A small harness for network cases: sizes the dimensions and allocates the
// engine, builds subsystems from branch lists as the branch reader sets them
// up, and makes time steps as one step of a run does (the models' dynamics
// part, the first-step conversion of the stored matrices, the network
// solution). Free of the test framework, so that the benchmarks use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kavro::test {

struct NetDims {
  int32_t nodes = 8;            // NODES
  int32_t subsystems = 1;       // SUBSYS
  int32_t branches = 16;        // BRANCHES
  int32_t sparsity = 0;         // SPARSITY; 0 keeps n(n - 1)/2 + 1 of the node count
  bool per_subsystem = false;   // USE_SUBSYSDIM
  std::vector<int32_t> sizes = {};  // SUBSYSDIM: per subsystem; empty: `nodes` for each
  double delt = 50.0E-6;        // time step, s
  int32_t storage = 32;         // STOR, STORL, STORI and STORF, and the run-time constants
  int32_t transformers = 2;     // TRAFOS
  int32_t windings = 2;         // WINDINGS
};

// A lumped branch as a BRANCHES: line gives it: the ends within the
// subsystem (0 = ground), R in ohm, L in henry, C in microfarad (each 0 when
// absent), the source voltage E, the initial current I0; `sw` makes it a
// switch (letter S), `defined` a model-defined switch (letter D) and
// `ideal` an ideal branch (letter A, or a branch of zero impedance: no
// conductance, not stamped, the subsystem marked ideal).
struct NetBranch {
  int32_t from = 0;
  int32_t to = 0;
  double R = 0.0;
  double L = 0.0;
  double C = 0.0;
  double E = 0.0;
  bool source = false;
  double I0 = 0.0;
  bool sw = false;
  bool defined = false;
  bool ideal = false;
};

// Sizes and allocates the engine arrays and the subsystem matrices, clears
// the case arrays as a run does and sets NSS and DELT; then starts a run
// from the case files of `steps` + 1 steps (NET_STARTRUN).
void NET_SETUP(const NetDims& dims, int32_t steps = 1000000);

// Adds a branch to subsystem s: companion conductance and history
// coefficients by the trapezoidal rule, stamped into the stored matrix
// (switches and a branch with both ends at ground are not), the mask
// entries of a two-node branch, switches listed. Raises NBUS(s) to the branch's nodes. Returns the branch number.
int32_t NET_BRANCH(int32_t s, const NetBranch& b);

// An nx by ny grid of R-L branches (0.05 ohm, 0.5 mH) on nodes 1 to nx ny of
// subsystem s, row after row, each node with 2 uF to ground and every
// seventh a 50 ohm load to ground.
void NET_MESH(int32_t s, int32_t nx, int32_t ny);

// The mesh of the benchmarks, n nodes in one subsystem (100: NET_MESH of
// 10 by 10, 1000: 40 by 25, any other count 60 by 50; n must be the grid's
// node count), fed at its first row by three sources behind 1 ohm, the
// engine sized for it with room for 8 more branches (NET_SETUP). The
// sources' branches are returned; NET_BENCH_SOURCES sets them for TIME to a
// balanced 1000 V, 50 Hz set.
struct BenchMesh {
  int32_t sources[3] = {};
};
BenchMesh NET_BENCH_MESH(int32_t n, bool per_subsystem = false);
void NET_BENCH_SOURCES(const BenchMesh& mesh);

// An arrester on switch branch b of subsystem s, as a model registers one
// before the first solution: its characteristic in STOR from position P
// (the conductances and series voltages of its N segments, then the N + 1
// voltage breakpoints from 0 up), its device header at STORI position h
// pointing to an energy record at STOR position P + 3N + 2 (energy not
// accumulated); the arrester starts in segment 0, watched (event code 5).
// Needs 3N + 8 STOR slots after P and two STORI slots from h.
struct NetArrester {
  std::vector<double> g;   // segment conductances, S
  std::vector<double> e;   // segment series voltages, V
  std::vector<double> v;   // breakpoints V(1) = 0 to V(N + 1)
};
void NET_ARRESTER(int32_t s, int32_t b, int32_t P, int32_t h, const NetArrester& a);

// The start of a run from the case files: step 0 next, MXINV 1, no
// factoring yet, the chatter states fresh.
void NET_STARTRUN(int32_t steps = 1000000);

// One step: TIME, the injections of the Norton buses cleared, `dynamics`
// (the models), on the first step the stored diagonals become the column
// sums, the network solution, `output` (the models that read the
// solution); then the step count moves on.
void NET_STEP(const std::function<void()>& dynamics = {},
              const std::function<void()>& output = {});

// Bytes held by the engine arrays and the subsystem matrices.
std::size_t NET_MEMORY();

}  // namespace kavro::test
