// Common ground of the compensator tests: the compensator on a stiff 60 Hz
// source, its block slots, and the fundamental of a sampled waveform.
#pragma once

#include <algorithm>
#include <complex>
#include <vector>

#include "device_test.h"
#include "support/svc_bench.h"

namespace kavro::test {

inline constexpr double SVC_W = 2.0 * PI * 60.0;
inline constexpr double SVC_DEG = PI / 180.0;
// Three cycles of 60 Hz at 50 us.
inline constexpr int32_t SVC_CYCLES3 = 1000;

// The fundamental of samples x taken every DELT from time t0: x is about
// |c| cos(w t + arg c).
inline std::complex<double> Fundamental(const std::vector<double>& x, double t0) {
  std::complex<double> c;
  for (std::size_t n = 0; n < x.size(); ++n)
    c += x[n] * std::exp(std::complex<double>(0.0, -SVC_W * (t0 + static_cast<double>(n) * DELT)));
  return c * (2.0 / static_cast<double>(x.size()));
}

class SvcTest : public DeviceTest {
 protected:
  Source3 src;
  SvcData d;
  int32_t rtc0 = 0, rti0 = 0;  // the compensator's first RTCF and RTCI slots
  double delt = 50.0E-6;       // the time step of the next Build

  // The compensator at nodes 1 to 3 on a source of vll kV behind r ohm;
  // room for `more` branches and nodes.
  void Build(const SvcData& data, double vll = 115.0, double r = 0.01) {
    NET_SETUP({.nodes = 6, .branches = 16, .delt = delt, .storage = 1200});
    SETCOMPID(3, 4);
    src = SOURCE3(1, 1, vll, 60.0, r);
    d = SVC_BRANCHES(data, 1);
    MODEL_INIT([&] {
      rtc0 = NRTCF;
      rti0 = NRTCI;
      SVC_SETUP(d);
    });
  }
  // A source that rises to its voltage over `ramp` seconds (0: at once),
  // so that the capacitors start without a DC offset.
  double ramp = 0.0;
  Source3 Now() const {
    Source3 s = src;
    if (ramp > 0.0) s.peak *= std::min(1.0, TIME / ramp);
    return s;
  }
  void Step(SvcControls& c) {
    MODEL_STEP([&] {
      SOURCE3_STEP(Now());
      SVC_STEP(d, c);
    });
  }
  void Steps(SvcControls& c, int32_t n) {
    for (int32_t k = 0; k < n; ++k) Step(c);
  }
  // Steps until no switching is under way (at most n steps), `each` after
  // every step; true when done.
  bool Settle(SvcControls& c, int32_t n, const std::function<void()>& each = {}) {
    for (int32_t k = 0; k < n; ++k) {
      Step(c);
      if (each) each();
      if (c.direction == 0) return true;
    }
    return false;
  }
  // Group k's voltage (1-6) from the block.
  static double GroupVoltage(int32_t k) {
    if (k <= 3) return Slot(116 + k - 1);
    const int32_t next = k == 6 ? 4 : k + 1;
    return Slot(116 + next - 1) - Slot(116 + k - 1);
  }
  // Stages conducting in group k, and the voltage held by its stage j.
  static int32_t Stages(int32_t k) { return static_cast<int32_t>(Slot(140 + k - 1)); }
  static double StageVoltage(int32_t k, int32_t j) { return Slot(45 + 10 * k + j); }
  // Slot B + n of the compensator's block (the first model of the step).
  static double Slot(int32_t n) { return STOR(2 + n); }
  double Rtc(int32_t k) const { return RTCF(rtc0 + k); }
  // The current that the compensator draws from phase node k (0-2): its
  // injection branch and its damping branch.
  double Drawn(int32_t k) const {
    const std::size_t i = static_cast<std::size_t>(k);
    return -CBR(d.b[i], 1) + CBR(d.r[i], 1);
  }
};

}  // namespace kavro::test
