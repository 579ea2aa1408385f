/*
 * Builds a three-terminal test network from its options and drives its bus during the run.
 * TERMINALS sizes the engine, presets the voltages and adds the branches, keeping their numbers in
 * the returned struct. TERMINALS_STEP uses those numbers to set the EMFs in each step.
 */
#include "terminals.h"

#include <cmath>

#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/network_fixture.h"

namespace kavro::test {

namespace {
constexpr double TWOPI3 = 2.0943951023931953;
}  // namespace

double TERMINAL_EMF(const Terminals& t, int32_t k, double time) {
  // The shift by one step makes theta the phase at time = -delt, where the presets are taken.
  return t.o.emf * std::sin(t.o.w * (time + t.o.delt) + t.o.theta - TWOPI3 * k);
}

Terminals TERMINALS(const TerminalOptions& o) {
  Terminals t;
  t.o = o;
  const int32_t nodes = 3 + static_cast<int32_t>(o.extra.size());
  // An upper bound: bus and fault are counted even when absent. One model set, one damping set and
  // no extra nodes give 3 x 4 + 3 = 15.
  const int32_t branches = 3 * (2 + o.model + o.damping) + nodes;
  NET_SETUP({.nodes = nodes, .branches = branches, .delt = o.delt, .storage = o.storage}, o.steps);
  const bool bus = o.emf != 0.0;
  const bool preset = bus && o.preset;
  for (int32_t k = 0; k < 3; ++k)
    VNODE(t.node[k], t.ss) = preset ? TERMINAL_EMF(t, k, -o.delt) : 0.0;
  if (bus)
    for (int32_t k = 0; k < 3; ++k)
      t.bus[k] = NET_BRANCH(t.ss, {.from = 0, .to = t.node[k], .R = 1.0E-4,
                                   .E = preset ? TERMINAL_EMF(t, k, -o.delt) : 0.0,
                                   .source = true});
  if (o.fault)
    for (int32_t k = 0; k < 3; ++k)
      t.fault[k] = NET_BRANCH(t.ss, {.from = t.node[k], .to = 0, .R = 1.0E-5});
  for (int32_t m = 0; m < o.model; ++m) {
    std::array<int32_t, 3> b{};
    for (int32_t k = 0; k < 3; ++k)
      b[k] = NET_BRANCH(t.ss, {.from = t.node[k], .to = 0, .defined = true});
    t.model.push_back(b);
  }
  for (int32_t m = 0; m < o.damping; ++m) {
    std::array<int32_t, 3> b{};
    for (int32_t k = 0; k < 3; ++k)
      b[k] = NET_BRANCH(t.ss, {.from = t.node[k], .to = 0, .sw = true});
    t.damping.push_back(b);
  }
  for (std::size_t k = 0; k < o.extra.size(); ++k) {
    const int32_t n = 4 + static_cast<int32_t>(k);
    t.extra.push_back(n);
    t.extra_branch.push_back(NET_BRANCH(t.ss, {.from = n, .to = 0, .R = o.extra[k]}));
  }
  return t;
}

void TERMINALS_STEP(const Terminals& t) {
  // Bus numbers stay 0 when no bus was added, so there is nothing to drive.
  if (t.bus[0] == 0) return;
  // Before energize only the EMF is zero; the branch still ties the terminal to ground through its
  // resistance.
  const bool on = NSTEP >= t.o.energize;
  for (int32_t k = 0; k < 3; ++k) EBR(t.bus[k], t.ss) = on ? TERMINAL_EMF(t, k, TIME) : 0.0;
}

}  // namespace kavro::test
