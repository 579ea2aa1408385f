// State of the host protocol that lasts across calls: the subscriptions,
// the pending push buttons, the numbering of the monitored buses and points,
// and the progress mark.
#pragma once

#include <cstdint>

namespace kavro {

constexpr int32_t SUBS_MAX = 2048;  // subscriptions kept
constexpr int32_t BTN_MAX = 100;    // push buttons pending at once

struct HostCmdState {
  // Subscribed identifiers, in the order of subscription; they last for the
  // whole program.
  int32_t SUBSLIST[SUBS_MAX] = {};
  int32_t SUBSCOUNT = 0;
  // Push buttons pressed since the last step, and the value each replaced.
  int32_t BTNSTACK[BTN_MAX] = {};
  double BTNOLDVAL[BTN_MAX] = {};
  int32_t BTNCOUNT = 0;
  // Numbers of the monitored buses and points as their start-up messages
  // arrive: the last bus taken, the next point to take.
  int32_t MONBUSCOUNT = 0;
  int32_t MONPTCOUNT = 1;
  // The three node-number places of the monitored buses; a bus of fewer than
  // three nodes keeps what the previous one left in the others.
  int32_t MONRING[3] = {};
  // Step at which the next percentage of the run is due (message 3).
  int32_t HOSTMARK = 0;
  // The snapshot check of a snapshot start (SNAP_OK when null); a test may
  // put its own in its place.
  void (*SNAPCHECK)(int32_t& ok, double& time) = nullptr;
};

extern HostCmdState HOSTCMD;

inline int32_t (&SUBSLIST)[SUBS_MAX] = HOSTCMD.SUBSLIST;
inline int32_t& SUBSCOUNT = HOSTCMD.SUBSCOUNT;
inline int32_t (&BTNSTACK)[BTN_MAX] = HOSTCMD.BTNSTACK;
inline double (&BTNOLDVAL)[BTN_MAX] = HOSTCMD.BTNOLDVAL;
inline int32_t& BTNCOUNT = HOSTCMD.BTNCOUNT;
inline int32_t& MONBUSCOUNT = HOSTCMD.MONBUSCOUNT;
inline int32_t& MONPTCOUNT = HOSTCMD.MONPTCOUNT;
inline int32_t& HOSTMARK = HOSTCMD.HOSTMARK;

}  // namespace kavro
