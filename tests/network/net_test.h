// Common ground of the network tests: a clean engine with the network
// harness, and small helpers to read the solution.
#pragma once

#include <functional>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"

namespace kavro::test {

class NetTest : public EngineTest {
 public:
  // Interpolation and chatter removal of every subsystem on or off.
  static void Options(bool interpolate, bool remove_chatter) {
    for (int32_t s = 1; s <= NSS; ++s) {
      INTERPOLATE(s) = LVAL(interpolate);
      REMOVE_CHATTER(s) = LVAL(remove_chatter);
    }
  }
  static SOLCTX Ctx(int32_t s) {
    SOLCTX c;
    c.ISUB = s;
    return c;
  }
  // The factors of subsystem s as a dense copy, row-major (r - 1) * n + c - 1.
  static std::vector<double> Trimat(int32_t s) {
    const View2<double> t = GET_TRIMAT(s);
    const int32_t n = NBUS(s);
    std::vector<double> out(static_cast<std::size_t>(n) * n);
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c <= n; ++c) out[static_cast<std::size_t>((r - 1) * n + c - 1)] = t(r, c);
    return out;
  }
  static std::vector<double> Vsol(int32_t n) {
    std::vector<double> v;
    for (int32_t j = 1; j <= n; ++j) v.push_back(VSOL(j));
    return v;
  }
};

}  // namespace kavro::test
