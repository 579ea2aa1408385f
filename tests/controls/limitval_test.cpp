// The limiter: the upper limit applies first, so the lower one wins when
// the two cross.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/controls.h"

namespace kavro::test {
namespace {

TEST(LimitvalTest, LimitsInOrder) {
  struct Case {
    double lo, hi, x, want;
  } cases[] = {
      {-1.0, 1.0, 0.25, 0.25}, {-1.0, 1.0, 3.0, 1.0},  {-1.0, 1.0, -3.0, -1.0},
      {-1.0, 1.0, 1.0, 1.0},   {-1.0, 1.0, -1.0, -1.0},
      // Crossed limits: above hi gives hi, anything else lo.
      {2.0, 1.0, 1.5, 1.0},    {2.0, 1.0, 0.5, 2.0},
      // The magnetising current of the saturable branch, per unit.
      {1.0E-5, 0.99, 0.0, 1.0E-5}, {1.0E-5, 0.99, 1.5, 0.99}, {1.0E-5, 0.99, 0.02, 0.02},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LIMITVAL(c.lo, c.hi, c.x), c.want) << c.lo << " " << c.hi << " " << c.x;
  // A value that is not a number is held at the lower limit.
  EXPECT_EQ(LIMITVAL(-1.0, 1.0, std::nan("")), -1.0);
}

}  // namespace
}  // namespace kavro::test
