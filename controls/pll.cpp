#include "controls/pll.h"

#include <algorithm>
#include <cmath>

#include "controls/crossings.h"
#include "controls/slots.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// PHASE_MEAS: STORI started, started by a, started by b, the arm latch;
// STORF the start instant and the last angle.
constexpr int32_t STARTED = 1;
constexpr int32_t BY_A = 2;
constexpr int32_t BY_B = 3;
constexpr int32_t ARMED = 4;
constexpr int32_t START = 1;
constexpr int32_t LAST = 2;

}  // namespace

void REF60_ANGLES(int32_t unit, std::span<double, 6> angles) {
  const double step = unit != 0 ? 60.0 : 1.047197551196598;
  const double period = unit != 0 ? 360.0 : TWO_PI;
  if (unit != 0) angles[0] *= RAD_TO_DEG;
  for (std::size_t k = 1; k < 6; ++k) {
    angles[k] = angles[k - 1] - step;
    if (angles[k] < 0.0) angles[k] += period;
  }
}

void PHASE_MEAS(double a, double b, double& angle, int32_t arm, double f, int32_t& done) {
  Slots<double> prev = STOR_SLOTS(2);
  Slots<int32_t> i = STORI_SLOTS(4);
  Slots<double> s = STORF_SLOTS(2);
  if (FIRST_STEP()) {
    for (int32_t k = 1; k <= 4; ++k) i(k) = 0;
    s(START) = 0.0;
    s(LAST) = 0.0;
  }
  const bool a_falls = CROSSING(a, prev(1)).dir < 0.0;
  const bool b_rises = CROSSING(b, prev(2)).dir > 0.0;
  if (arm >= 1) i(ARMED) = 1;
  angle = s(LAST);
  done = 0;
  if (i(ARMED) == 0) return;
  if (a_falls && i(STARTED) == 0 && !b_rises) {
    s(START) = TIME;
    i(BY_A) = 1;
    i(STARTED) = 1;
  } else if (!a_falls && i(STARTED) == 0 && b_rises) {
    s(START) = TIME;
    i(BY_B) = 1;
    i(STARTED) = 1;
  }
  if (i(BY_A) != 0 && b_rises) {
    angle = (TIME - s(START)) * 360.0 * f;
    i(BY_A) = 0;
  } else if (i(BY_B) != 0 && a_falls) {
    angle = -(TIME - s(START)) * 360.0 * f;
    i(BY_B) = 0;
  } else {
    return;
  }
  done = 1;
  i(STARTED) = 0;
  i(ARMED) = 0;
  s(LAST) = angle;
}

}  // namespace kavro
