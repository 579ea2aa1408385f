/*
 * Sets up the engine's global arrays, fills them branch by branch and runs time steps on them.
 * NET_SETUP goes first, since it allocates and clears the arrays and sets DELT, from which
 * NET_BRANCH derives its conductances; the branches follow, then the steps. Until the first step,
 * the stored matrix holds branches between two nodes off the diagonal, with a plus sign, and
 * grounded ones on it. That step turns the diagonals into sums just before the solution.
 */
#include "network_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro::test {

void NET_SETUP(const NetDims& d, int32_t steps) {
  // Clears the dimensions not set below as well, so no size survives from an earlier set-up.
  for (int32_t& v : DIMS.RAW) v = 0;
  DIMNODES = d.nodes;
  DIMSUBSYS = d.subsystems;
  DIMBRANCHES = d.branches;
  // The 64-bit type keeps n (n - 1) from overflowing beyond about 46000 nodes. For 8 nodes the
  // default is 8 * 7 / 2 + 1 = 29.
  const int64_t n = d.nodes;
  DIMSPARSITY = d.sparsity > 0 ? d.sparsity : static_cast<int32_t>(n * (n - 1) / 2 + 1);
  DIMUMEC = 5;
  DIMSTOR = DIMSTORL = DIMSTORI = DIMSTORF = d.storage;
  DIMRTCL = DIMRTCI = DIMRTCF = DIMRTCC = d.storage;
  DIMTRAFOS = d.transformers;
  DIMWINDINGS = d.windings;
  int32_t fail = 0;
  ALLOC_ALL(fail);
  int32_t status = 0;
  ALLOC_SSLIST(ND2, status);
  // A list of sizes that is not empty needs an entry for each subsystem, as it is indexed up to
  // ND2 - 1.
  for (int32_t s = 1; s <= ND2; ++s)
    SUBSYSDIM(s) = d.sizes.empty() ? d.nodes : d.sizes[static_cast<std::size_t>(s - 1)];
  USE_SUBSYSDIM = LVAL(d.per_subsystem);
  NRUN = 1;
  CLEARARRAYS();
  ALLOC_SSMAT(ND2, SUBSYSDIM, status);
  // Must be set before NET_STARTRUN, which loops over NSS subsystems.
  NSS = d.subsystems;
  DELT = d.delt;
  NET_STARTRUN(steps);
}

int32_t NET_BRANCH(int32_t s, const NetBranch& b) {
  const int32_t br = ++NBRANCH(s);
  const int32_t f = b.from, t = b.to;
  NBUS(s) = std::max({NBUS(s), f, t});
  IEF(br, s) = f;
  IET(br, s) = t;
  if (f != 0 && t != 0) {
    const View2<int8_t> sp = GET_SPARS(s);
    sp(t, f) = sp(f, t) = LBYTE(true);
  }
  const bool has_r = b.R != 0.0, has_l = b.L != 0.0, has_c = b.C != 0.0;
  RESISTOR(br, s) = LVAL(has_r);
  INDUCTOR(br, s) = LVAL(has_l);
  CAPACITR(br, s) = LVAL(has_c);
  SOURCE(br, s) = LVAL(b.source);
  SWITCH(br, s) = LVAL(b.sw || b.defined);
  DEFRDBR(br, s) = LVAL(b.defined);
  BRANCH_R(br, s) = b.R;
  BRANCH_L(br, s) = b.L;
  BRANCH_C(br, s) = b.C * 1.0E-6;
  // Trapezoidal companion impedances, 2L/dt and dt/(2C), with C still in microfarad. At 50 us, 0.5
  // mH gives 20 ohm and 2 uF gives 12.5 ohm.
  const double zl = has_l ? 2.0 * b.L / DELT : 0.0;
  const double zc = has_c ? 5.0E5 * DELT / b.C : 0.0;
  G2L(br, s) = std::fabs(zl) > 1.0E-20 ? 1.0 / zl : 0.0;
  G2C(br, s) = std::fabs(zc) > 1.0E-20 ? 1.0 / zc : 0.0;
  const double z = zl + b.R + zc;
  // An ideal branch or a vanishing impedance gets zero instead of a division by zero. A mesh
  // branch of 0.05 ohm and 0.5 mH gives 1 / 20.05 = 0.0499 S.
  const double g = !b.ideal && std::fabs(z) > 1.0E-20 ? 1.0 / z : 0.0;
  IDEALBR(br, s) = LVAL(b.ideal);
  if (b.ideal) IDEALSS(s) = LTRUE;
  if (b.sw || b.defined) SWBRNO(++NSWBR(s), s) = br;
  SWBRDAT1(br, s) = 1.5;
  GEQ(br, s) = GEQD(br, s) = GSWON(br, s) = GSWOFF(br, s) = g;
  // An absent L or C has zero impedance here, so the history factors that contain it drop out by
  // themselves.
  RLG(br, s) = zl * g;
  RCG(br, s) = zc * g;
  RCL(br, s) = zl * zc * g;
  RSC(br, s) = zl * (b.R + zc) * g;
  RSL(br, s) = zc * (b.R + zl) * g;
  CBR(br, s) = b.I0;
  // Node voltages preset before this call enter the history terms; later presets do not.
  const double v = BRVOLT(s, br);
  V12L(br, s) = v * RLG(br, s);
  V20L(br, s) = v * RCG(br, s);
  EBR(br, s) = EBRD(br, s) = SWBRDAT2(br, s) = NETRW01(br, s) = b.E;
  if (!b.sw && !b.defined && !b.ideal && f + t != 0) {
    const View2<double> gm = GET_GM(s);
    // With one end at ground, f + t is the number of the other end.
    if (f == 0 || t == 0) {
      gm(f + t, f + t) += g;
    } else {
      gm(t, f) += g;
      gm(f, t) = gm(t, f);
    }
  }
  return br;
}

void NET_MESH(int32_t s, int32_t nx, int32_t ny) {
  // Nodes count from 1 along the rows: in a grid 10 wide, x = 3 and y = 2 is node 24.
  auto node = [&](int32_t x, int32_t y) { return y * nx + x + 1; };
  for (int32_t y = 0; y < ny; ++y)
    for (int32_t x = 0; x < nx; ++x) {
      const int32_t k = node(x, y);
      // Linking only to the next node in the row and in the column adds each grid branch once.
      if (x + 1 < nx) NET_BRANCH(s, {.from = k, .to = node(x + 1, y), .R = 0.05, .L = 0.5e-3});
      if (y + 1 < ny) NET_BRANCH(s, {.from = k, .to = node(x, y + 1), .R = 0.05, .L = 0.5e-3});
      NET_BRANCH(s, {.from = k, .to = 0, .C = 2.0});
      if (k % 7 == 0) NET_BRANCH(s, {.from = k, .to = 0, .R = 50.0});
    }
}

BenchMesh NET_BENCH_MESH(int32_t n, bool per_subsystem) {
  const int32_t nx = n == 100 ? 10 : (n == 1000 ? 40 : 60);
  const int32_t ny = n / nx;
  NetDims d;
  d.nodes = n;
  // A node adds at most four branches: two links, the capacitor and the load.
  d.branches = 4 * n + 8;
  d.per_subsystem = per_subsystem;
  d.sparsity = n * (nx + 2) + 1;
  NET_SETUP(d);
  NET_MESH(1, nx, ny);
  BenchMesh m;
  for (int32_t k = 0; k < 3; ++k)
    m.sources[k] =
        NET_BRANCH(1, {.from = 0, .to = k * (nx / 3) + 1, .R = 1.0, .E = 0.0, .source = true});
  return m;
}

void NET_BENCH_SOURCES(const BenchMesh& mesh) {
  const double w = 2.0 * M_PI * 50.0;
  for (int32_t k = 0; k < 3; ++k)
    EBR(mesh.sources[k], 1) = 1000.0 * std::sin(w * TIME + k * 2.0 * M_PI / 3.0);
}

void NET_ARRESTER(int32_t s, int32_t b, int32_t P, int32_t h, const NetArrester& a) {
  const int32_t n = static_cast<int32_t>(a.g.size());
  for (int32_t g = 0; g < n; ++g) {
    STOR(P + g + 1) = a.g[static_cast<std::size_t>(g)];
    STOR(P + n + g + 1) = a.e[static_cast<std::size_t>(g)];
  }
  for (int32_t g = 0; g <= n; ++g) STOR(P + 2 * n + g + 1) = a.v[static_cast<std::size_t>(g)];
  // The energy record follows the 3n + 1 values of the curve. With P = 0 and n = 2 the curve fills
  // slots 1 to 7, k is 8 and the last slot used is 14.
  const int32_t k = P + 3 * n + 2;
  STOR(k + 1) = k + 6;  // the energy triple k + 4 to k + 6, unused while the flag is 0
  STOR(k + 2) = 0.0;
  STOR(k + 3) = 0.0;
  STORI(h) = 0;
  STORI(h + 1) = k;
  THISBR(b, s) = h;
  GSWOFF(b, s) = P;
  NETRW01(b, s) = n;
  ISWFORCE(b, s) = 0.0;
  IORV(b, s) = 5;
  // Segment 0 is the starting state, so its conductance is the present one; the list of segments
  // must not be empty.
  GSWON(b, s) = GEQ(b, s) = GEQD(b, s) = a.g[0];
  SWBRDAT2(b, s) = 0.0;
  EBR(b, s) = EBRD(b, s) = 0.0;
  SOURCE(b, s) = LFALSE;
  OPENBR(b, s) = LFALSE;
  IDEALBR(b, s) = LFALSE;
  LOWER_MXINV(s, IEF(b, s), IET(b, s));
}

void NET_STARTRUN(int32_t steps) {
  NSTEP = 0;
  NSTEPS = steps;
  NSTEPFIN = steps;
  FIRSTSTEP = LTRUE;
  RUNSTEP1 = LTRUE;
  ENDSTEPFLAG = LFALSE;
  NHARM = 0;
  for (int32_t s = 1; s <= NSS; ++s) SUBSYSTEM_RUNSTART(s);
}

void NET_STEP(const std::function<void()>& dynamics, const std::function<void()>& output) {
  TIME = NSTEP * DELT;
  TPREV = (NSTEP - 1) * DELT;
  LASTTHISBR = 1;
  for (int32_t s = 1; s <= NSS; ++s) {
    // The dynamics part counts its branches up from zero again in each step.
    NBRCH(s) = 0;
    for (int32_t j = 1; j <= NNORTON(s); ++j) {
      const int32_t k = NORTBUS(j, s);
      GINJ(k, s) = 0.0;
      CURINJ(k, s) = 0.0;
    }
  }
  NETIV01 = LTRUE;
  if (dynamics) dynamics();
  if (NSS > 0) {
    // Runs after the dynamics, so that conductances stamped there in the first step are included,
    // and only once, as a second pass would sum the sums.
    if (LTEST(FIRSTSTEP))
      for (int32_t s = 1; s <= NSS; ++s) GM_DIAGONAL_TO_SUMS(s);
    NETSOLVE();
  }
  NETIV01 = LTRUE;
  if (output) output();
  // Moves on after the output, which therefore still sees this step's number and flags.
  ++NSTEP;
  FIRSTSTEP = LFALSE;
  RUNSTEP1 = LFALSE;
  // Compares the number already raised, so the flag is up during step NSTEPFIN: a run of 1000 has
  // steps 0 to 1000.
  ENDSTEPFLAG = LVAL(NSTEP == NSTEPFIN);
}

std::size_t NET_MEMORY() {
  std::size_t bytes = 0;
  auto add = [&](auto& a) {
    // Counts elements times their size, without the containers' own overhead.
    bytes += a.size() * sizeof(typename std::remove_reference_t<decltype(a)>::value_type);
  };
  FOR_EACH_ENGINE_ARRAY([&](auto& a, AllocGroup, ClearRule) { add(a); });
  add(TRIMAT_ALL);
  add(GM_ALL);
  add(SPARS_ALL);
  add(FILL_ALL);
  for (std::size_t k = 1; k <= SSMATBLK.size(); ++k) {
    SsBlock& b = SSMATBLK(static_cast<int>(k));
    add(b.TRIMAT);
    add(b.GM);
    add(b.SPARS);
    add(b.FILLMASK);
  }
  return bytes;
}

}  // namespace kavro::test
