// Six- and twelve-pulse bridges of power-electronic valves fed by
// three-phase sources behind R-L, with an R-L load on the DC side, for the
// valve tests and the valve benchmark: the fixture valve of the network
// tests, or the engine's diodes and thyristors fired at an angle past the
// natural commutation with their gate instants inside the step. Free of the
// test framework.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/valve_fixture.h"

namespace kavro::test {

enum class Valves { FIXTURE, DIODE, THYRISTOR };

struct BridgeSpec {
  int32_t mesh = 0;            // nodes of an R-L-C mesh (40 wide) beside the bridge, 0 none
  bool ideal = false;          // valves closing as ideal branches
  double ron = 1.0E-3, roff = 1.0E6;
  double dt = 50.0E-6;         // s
  double f = 0.0;              // Hz; 0: 1 / (cycle_steps dt)
  int32_t cycle_steps = 60;
  double vpeak = 1000.0;       // phase peak of the sources (kV)
  double phase = 0.0;          // phase a's angle at TIME 0, radians
  double rs = 0.05, ls = 0.5E-3;        // source impedance per phase
  double rload = 10.0, lload = 20.0E-3; // DC load
  double idc = 0.0;            // > 0: the DC side a current source of idc (kA), the limit
                               // of a large smoothing inductance, in place of the load
  Valves valves = Valves::FIXTURE;
  double alpha = 0.0;          // thyristor firing angle, degrees
  bool twelve = false;         // two bridges fed 30 degrees apart, DC sides in series
  bool inside = false;         // sources evaluated inside the step (PVSRC3), else set at TIME
};

// Per bridge: phases at nodes a to a + 2, DC plus and minus; valves k (0 to
// 2) from phase k to plus, k + 3 from minus to phase k.
struct Bridge {
  BridgeSpec spec;
  double w = 0.0;                    // rad/s
  int32_t bridges = 1;
  std::array<int32_t, 6> sources{};  // source branches, 3 per bridge
  std::array<int32_t, 12> valve{};   // valve branches, 6 per bridge
  std::array<double, 2> shift{};     // phase of each bridge's sources, radians
  std::array<FixtureValve, 12> fixture{};
  std::array<int32_t, 12> type{};    // the device type argument of each real valve
  int32_t plus = 0, minus = 0;       // the DC terminals of the load
  int32_t load = 0;                  // the DC load branch (or current source), plus to minus
  int32_t valves() const { return 6 * bridges; }
};

// Sizes and builds the network (interpolation and chatter removal on).
Bridge BRIDGE_BUILD(const BridgeSpec& spec);

// The angle after the zero of phase a at which valve k of the bridge
// starts to conduct without firing delay: where its phase becomes the
// highest (valves 0 to 2) or the lowest (3 to 5).
double NATURAL_ANGLE(const Bridge& b, int32_t k);
// The firing instant of valve k in the period that contains t (the last
// one at or before t).
double FIRING_INSTANT(const Bridge& b, int32_t k, double t);

// The models' part of one step: the sources, then the valves. The caller
// resets the storage pointers before it, as a step does.
void BRIDGE_DYNAMICS(Bridge& b);

// The DC voltage across the load.
double BRIDGE_VDC(const Bridge& b);

}  // namespace kavro::test
