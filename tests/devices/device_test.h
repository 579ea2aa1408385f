// Common ground of the device tests: a clean engine with the network
// harness and the model benches.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "controls/controls.h"
#include "devices/devices.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/model_bench.h"
#include "support/network_fixture.h"

namespace kavro::test {

inline constexpr double PI = 3.14159265358979323846;

class DeviceTest : public EngineTest {
 public:
  static void Interpolate(bool on) {
    for (int32_t s = 1; s <= NSS; ++s) INTERPOLATE(s) = LVAL(on);
  }
  // The stored conductance matrix of subsystem s, row-major.
  static std::vector<double> Matrix(int32_t s) {
    const View2<double> gm = GET_GM(s);
    const int32_t n = NBUS(s);
    std::vector<double> m;
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c <= n; ++c) m.push_back(gm(r, c));
    return m;
  }
  // The console text written by f.
  std::string Written(const std::function<void()>& f) {
    const std::size_t from = Console().size();
    f();
    return Console().substr(from);
  }
};

// Watches the switch branches of subsystem 1 pass by pass in the network
// solution: the instant (TPREV) at which each changed state, and the node
// voltages and branch currents of the last pass before the change (the
// solution taken to the instant).
struct SwitchChange {
  int32_t branch;
  double at;                  // TPREV when the new state was first solved
  bool opened;
  std::vector<double> vnode;  // VNODE(1..NBUS) of the pass before
  std::vector<double> cbr;    // CBR(1..NBRANCH) of the pass before
};
struct SwitchWatch {
  std::vector<int32_t> branches;
  std::vector<int32_t> state;
  std::vector<double> vnode, cbr;
  std::vector<SwitchChange> changes;
};
inline SwitchWatch WATCH;
inline void WatchPass(const SOLCTX& ctx, double, double, bool) {
  if (ctx.ISUB != 1) return;
  for (std::size_t k = 0; k < WATCH.branches.size(); ++k) {
    const int32_t b = WATCH.branches[k];
    if (OPENBR(b, 1) != WATCH.state[k]) {
      WATCH.state[k] = OPENBR(b, 1);
      WATCH.changes.push_back({b, TPREV, LTEST(OPENBR(b, 1)), WATCH.vnode, WATCH.cbr});
    }
  }
  WATCH.vnode.clear();
  for (int32_t j = 1; j <= NBUS(1); ++j) WATCH.vnode.push_back(VNODE(j, 1));
  WATCH.cbr.clear();
  for (int32_t b = 1; b <= NBRANCH(1); ++b) WATCH.cbr.push_back(CBR(b, 1));
}
// Starts watching the branches from their present states.
inline void WatchSwitches(std::vector<int32_t> branches) {
  WATCH = SwitchWatch{};
  WATCH.branches = std::move(branches);
  for (int32_t b : WATCH.branches) WATCH.state.push_back(OPENBR(b, 1));
  NETSOLVE_STATE.PASSHOOK = WatchPass;
}

}  // namespace kavro::test
