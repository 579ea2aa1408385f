// P3PH3, Q3PH3 and PQ_METER.
#include "controls/pq_meter.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "controls/real_pole.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr double INVSQRT3 = 0.577350269189626;

struct Group {
  std::array<double, 3> v;  // phase voltages, 0 at ground
  std::array<double, 3> i;  // branch currents
};

// The measuring side follows the sign of b1 alone. The signs of b2 and b3 are dropped by abs, so
// they cannot turn a single phase around.
Group read_group(std::string_view name, int32_t ss, int32_t b1, int32_t b2, int32_t b3,
                 int32_t flag) {
  const std::array<int32_t, 3> a{std::abs(b1), std::abs(b2), std::abs(b3)};
  if (LTEST(FIRSTSTEP))
    for (int32_t b : a) CHK_BRANCH(name, b, ss);
  const bool to_side = (flag != 0 && b1 >= 0) || (flag == 0 && b1 < 0);
  Group g;
  for (std::size_t k = 0; k < 3; ++k) {
    const int32_t n = to_side ? IET(a[k], ss) : IEF(a[k], ss);
    g.v[k] = SSNODEV(ss, n);
    g.i[k] = CBR(a[k], ss);
  }
  return g;
}

// The smoothed value, the sign of the group applied, and the raw value in
// the slot after the lag's.
double smooth(double value, int32_t b1, double t) {
  if (b1 < 0) value = -value;
  const double out = REAL_POLE(1.0, t, value);
  // REAL_POLE has already taken its two slots, so this is the third of the group's three. Swapping
  // the two lines would move the lag's state.
  TAKE_STOR() = value;
  return out;
}

}  // namespace

double P3PH3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, double t, int32_t flag) {
  const Group g = read_group("P3PH3", ss, b1, b2, b3, flag);
  return smooth(g.v[0] * g.i[0] + g.v[1] * g.i[1] + g.v[2] * g.i[2], b1, t);
}

double Q3PH3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, double t, int32_t flag) {
  const Group g = read_group("Q3PH3", ss, b1, b2, b3, flag);
  // A voltage offset common to all three phases cancels in the differences. With v = (0, -0.866,
  // 0.866) and i = (-1, 0.5, 0.5), a current 90 degrees behind, the bracket is 2.598 and q is 1.5.
  const double q = ((g.v[1] - g.v[2]) * g.i[0] + (g.v[2] - g.v[0]) * g.i[1] +
                    (g.v[0] - g.v[1]) * g.i[2]) *
                   INVSQRT3;
  return smooth(q, b1, t);
}

void PQ_METER(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t b4, int32_t b5, int32_t b6,
              int32_t& done, double t, double& p, double& q) {
  done = 1;
  int32_t& flag = TAKE_STORI();
  if (LTEST(FIRSTSTEP)) {
    // The branches are known good before their ends are read.
    for (int32_t b : {b1, b2, b3}) CHK_BRANCH("P3PH3", std::abs(b), ss);
    const int32_t from = IEF(std::abs(b1), ss) + IEF(std::abs(b2), ss) + IEF(std::abs(b3), ss);
    // A sum of 0 is taken to mean that all three from-nodes are ground. The choice is made once,
    // kept in the STORI slot, and also used for the second group.
    flag = from == 0 ? 1 : 0;
  }
  p = P3PH3(ss, b1, b2, b3, t, flag);
  q = Q3PH3(ss, b1, b2, b3, t, flag);
  if (b4 != 0 && b5 != 0 && b6 != 0) {
    p += P3PH3(ss, b4, b5, b6, t, flag);
    q += Q3PH3(ss, b4, b5, b6, t, flag);
  } else {
    // Skips the two times three slots the second group would have taken, so the slots of whatever
    // runs next do not depend on b4 to b6.
    TAKE_STOR(6);
  }
}

}  // namespace kavro
