// The magnetic circuits of the core types as the tests draw them, solved by
// plain nodal analysis: the node potentials from flux conservation at every
// node, each branch's flux from its permeance and the force across it. It
// gives the branch fluxes of given winding currents and the inductance
// matrix of the windings, against which the core model is checked; and
// data of each core type with ratios other than 1.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/dense_solve.h"
#include "support/transformer_fixture.h"

namespace kavro::test {

// The branches of each core type, "first-second" (0 the reference node):
// windings, their leakage paths, then the paths that close the circuit.
inline std::vector<std::pair<int, int>> CoreBranches(int32_t type) {
  static const char* const drawn[6] = {
      // three units: limbs, leakages, return paths of units 1, 2, 3
      "1-2 2-0 3-4 4-0 5-6 6-0 2-1 0-2 4-3 0-4 6-5 0-6 0-1 0-3 0-5",
      // three limbs: ..., yokes 3-1 and 3-5, zero-sequence paths
      "1-2 2-0 3-4 4-0 5-6 6-0 2-1 0-2 4-3 0-4 6-5 0-6 3-1 3-5 0-1 0-3 0-5",
      // five limbs: ..., yokes, outer limb 1, zero sequence 2, outer limb 3,
      // zero sequence 1 and 3
      "1-2 2-0 3-4 4-0 5-6 6-0 2-1 0-2 4-3 0-4 6-5 0-6 3-1 3-5 0-1 0-3 0-5 0-1 0-5",
      "1-2 2-0 2-1 0-2 0-1",
      "1-2 2-3 3-0 2-1 3-2 0-3 0-1",
      "1-2 2-3 3-4 4-0 2-1 3-2 4-3 0-4 0-1"};
  std::vector<std::pair<int, int>> out;
  std::istringstream in(drawn[type]);
  std::string b;
  while (in >> b) out.emplace_back(b[0] - '0', b[2] - '0');
  return out;
}

// Data of each core type with ratios other than 1 and turns of every
// winding its own; windings from nodes 1 .. n to ground.
inline CoreRecord CoreData(int32_t type) {
  static const double turns[6] = {230.0, 66.4, 221.0, 63.5, 240.0, 69.0};
  static const double leak[6] = {2.1e-6, 1.7e-6, 2.4e-6, 1.9e-6, 2.2e-6, 1.6e-6};
  CoreRecord r;
  r.type = type;
  const int n = type <= 2 ? 6 : type - 1;
  for (int i = 0; i < n; ++i) {
    r.nodes.emplace_back(i + 1, 0);
    r.turns.push_back(turns[i]);
    r.leakage.push_back(leak[i]);
  }
  r.aw = 1.3;
  r.lw = 0.9;
  r.ay = 0.8;
  r.ly = 1.7;
  // As the single-phase models leave them: no outer limbs, no zero-sequence
  // paths.
  r.ao = type == 2 ? 0.6 : 0.0;
  r.lo = type == 2 ? 1.4 : 0.0;
  r.pz = type == 1 || type == 2 ? 3.0e-5 : 0.0;
  r.p0 = 0.012;
  return r;
}

struct CoreCircuit {
  int n = 0;                               // windings = magnetic nodes
  std::vector<std::pair<int, int>> br;     // branches
  std::vector<double> P;                   // branch permeances
  std::vector<double> N;                   // turns
};

// The unsaturated circuit of a core record's data.
inline CoreCircuit CircuitOf(const CoreRecord& r) {
  CoreCircuit c;
  c.br = CoreBranches(r.type);
  c.n = static_cast<int>(r.turns.size());
  c.N = r.turns;
  c.P.assign(c.br.size(), 0.0);
  const double pw = r.aw / r.lw * r.p0, py = r.ay / r.ly * r.p0;
  for (int i = 0; i < c.n; ++i) {
    c.P[static_cast<std::size_t>(i)] = pw;
    c.P[static_cast<std::size_t>(c.n + i)] = r.leakage[static_cast<std::size_t>(i)];
  }
  auto set = [&](int branch, double p) { c.P[static_cast<std::size_t>(branch - 1)] = p; };
  switch (r.type) {
    case 0: for (int b : {13, 14, 15}) set(b, py); break;
    case 1:
      for (int b : {13, 14}) set(b, py);
      for (int b : {15, 16, 17}) set(b, r.pz);
      break;
    case 2:
      for (int b : {13, 14}) set(b, py);
      for (int b : {15, 17}) set(b, r.ao / r.lo * r.p0);
      for (int b : {16, 18, 19}) set(b, r.pz);
      break;
    default: set(static_cast<int>(c.br.size()), py); break;
  }
  return c;
}

// The branch fluxes of the winding currents i (kA): winding j drives the
// force 1000 N(j) i(j) in its branch; with the potentials u of the nodes, a
// branch from node a to node b carries P (F - u(a) + u(b)), and the fluxes
// leaving every node add up to zero.
inline std::vector<double> BranchFluxes(const CoreCircuit& c, const std::vector<double>& i) {
  const std::size_t n = static_cast<std::size_t>(c.n), nb = c.br.size();
  std::vector<double> force(nb, 0.0);
  for (std::size_t j = 0; j < n; ++j) force[j] = 1000.0 * c.N[j] * i[j];
  // Sum over branches of (flux leaving node k) = 0, flux = P (F - u(a) + u(b)).
  std::vector<double> a(n * n, 0.0), rhs(n, 0.0);
  for (std::size_t j = 0; j < nb; ++j) {
    const int f = c.br[j].first, t = c.br[j].second;
    const double p = c.P[j];
    for (const auto& [node, sign] : {std::pair<int, double>{f, 1.0}, {t, -1.0}}) {
      if (node == 0) continue;
      const std::size_t k = static_cast<std::size_t>(node - 1);
      rhs[k] -= sign * p * force[j];
      if (f != 0) a[k * n + static_cast<std::size_t>(f - 1)] -= sign * p;
      if (t != 0) a[k * n + static_cast<std::size_t>(t - 1)] += sign * p;
    }
  }
  const std::vector<double> u = DenseSolve(a, rhs);
  auto pot = [&](int node) { return node == 0 ? 0.0 : u[static_cast<std::size_t>(node - 1)]; };
  std::vector<double> phi(nb);
  for (std::size_t j = 0; j < nb; ++j)
    phi[j] = c.P[j] * (force[j] - pot(c.br[j].first) + pot(c.br[j].second));
  return phi;
}

// The inductance matrix of the windings (H, row-major): column j holds the
// linkages N PHI / 1000 of a unit current in winding j.
inline std::vector<double> Inductances(const CoreCircuit& c) {
  const std::size_t n = static_cast<std::size_t>(c.n);
  std::vector<double> L(n * n);
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<double> i(n, 0.0);
    i[j] = 1.0;
    const std::vector<double> phi = BranchFluxes(c, i);
    for (std::size_t r = 0; r < n; ++r) L[r * n + j] = c.N[r] * phi[r] / 1000.0;
  }
  return L;
}

}  // namespace kavro::test
