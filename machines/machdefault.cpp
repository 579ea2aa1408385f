// MACH_DEFAULT: a typical machine parameter set and its saturation curves,
// by rating.
#include <array>

#include "machines/satcurves.h"
#include "storage/arrays.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

struct DefaultSet {
  double s4, s5, s6, s24, s27, s28, s29, k58, s59;
  std::array<double, 20> curve1;  // points 0 to 9 as x, y
  bool measured1;                 // curve 1 in measured form
};

// The three sets: up to 10, up to 500 and above 500 of the rating.
const DefaultSet SETS[3] = {
    {0.424, 0.071, 0.311, 0.0767, 0.0799, 1.917, 0.171, 136.0, 0.01,
     {0, 1, 0.099, 1, 0.148, 0.98, 0.194, 0.978, 0.246, 0.965, 0.301, 0.941, 0.358, 0.923, 0.424,
      0.886, 0.894, 0.561, 1.219, 0.428},
     false},
    {0.105, 0.298, 0.018, 0.066, 0.046, 3.86, 0.122, 200.0, 0.008,
     {0, 1, 0.151, 1, 0.215, 0.984, 0.248, 0.975, 0.307, 0.919, 0.342, 0.88, 0.377, 0.838, 0.429,
      0.77, 0.493, 0.684, 0.555, 0.646},
     false},
    {0.0539, 0.0507, 0.0095, 0.015, 0.091, 6.319, 0.1418, 373.3, 0.0062,
     {0, 0, 0.078, 0.5, 0.111, 0.7, 0.128, 0.8, 0.159, 0.938, 0.177, 1.0, 0.195, 1.05, 0.222, 1.1,
      0.255, 1.125, 0.287, 1.197},
     true},
};

// Curve 2 of the first set, normalised, and of the others, measured with
// its end mark.
constexpr std::array<double, 20> CURVE2_A = {0,     1,     0.781, 1,     0.995, 0.951, 1.312,
                                             0.934, 1.637, 0.872, 2.094, 0.824, 2.856, 0.759,
                                             3.821, 0.7,   4.714, 0.659, 5.287, 0.642};
constexpr std::array<double, 12> CURVE2_BC = {0,   0,     1.196, 0.286, 1.82, 0.4,
                                              2.861, 0.564, 5.882, 0.981, -1, -1};

double& slot(int32_t j) { return STOR(NEXC + j); }

}  // namespace

void MACH_DEFAULT() {
  const double r = -slot(24);
  const int32_t which = r <= 10.0 ? 0 : r <= 500.0 ? 1 : 2;
  const DefaultSet& d = SETS[which];
  slot(4) = d.s4;
  slot(5) = d.s5;
  slot(6) = d.s6;
  slot(24) = d.s24;
  slot(27) = d.s27;
  slot(28) = d.s28;
  slot(29) = d.s29;
  slot(58) = d.k58 / slot(60);
  slot(59) = d.s59;
  for (int32_t j = 0; j < 20; ++j) slot(61 + j) = d.curve1[static_cast<std::size_t>(j)];
  if (which == 0) {
    for (int32_t j = 0; j < 20; ++j) slot(81 + j) = CURVE2_A[static_cast<std::size_t>(j)];
    return;
  }
  if (d.measured1) SAT_NORM();
  for (int32_t j = 0; j < 12; ++j) slot(81 + j) = CURVE2_BC[static_cast<std::size_t>(j)];
  SAT_CURVCHK(83);
}

}  // namespace kavro
