// ISRC_INIT / ISRC_RUN, ISRC_BRANCH and SET_NORTON: branch current sources.
#include <cmath>
#include <numbers>
#include <span>

#include "devices/branch_sources.h"
#include "network/services.h"
#include "storage/arrays.h"
#include "storage/harmonics.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr double TWOPI = 6.283185307179586;

// The current source's run-time constants.
namespace isrc {
constexpr int32_t COUNT = 5;
constexpr int32_t AMP = 0;    // amplitude
constexpr int32_t TR = 1;     // rise time, 0 for none
constexpr int32_t RATE = 2;   // amplitude / rise time, or the amplitude without a rise
constexpr int32_t OMEGA = 3;  // rad/s, 0 for a direct current
constexpr int32_t PHASE = 4;  // radians; pi/2 for a direct current
}  // namespace isrc

void define_branch(int32_t br, int32_t ss) {
  DEFRDBR(br, ss) = LTRUE;
  GEQ(br, ss) = 0.0;
  HARM_APPEND(9, {br, 0, 0, 0, 0, 0, ss});
}

}  // namespace

void ISRC_INIT(int32_t kind, double a, double f, double phase, double tr) {
  const std::span<double> c = TAKE_RTCF(isrc::COUNT);
  c[isrc::AMP] = a;
  c[isrc::TR] = tr <= 1.0E-20 ? 0.0 : tr;
  c[isrc::RATE] = tr <= 1.0E-20 ? a : a / tr;
  c[isrc::OMEGA] = kind == 1 ? TWOPI * f : 0.0;
  c[isrc::PHASE] = kind == 1 ? phase * (std::numbers::pi / 180.0) : 1.570796326794896;
  TAKE_RTCI() = kind;
}

void ISRC_RUN(int32_t br, int32_t ss) {
  const std::span<const double> c = TAKE_RTCF(isrc::COUNT);
  const int32_t kind = TAKE_RTCI();
  double& theta = TAKE_STORF();
  const bool first = LTEST(FIRSTSTEP);
  if (first) {
    theta = c[isrc::PHASE] - DELT * c[isrc::OMEGA];
    define_branch(br, ss);
  }
  double i = TIME < c[isrc::TR] ? c[isrc::RATE] * TIME : c[isrc::AMP];
  if (kind == 1) {
    theta += c[isrc::OMEGA] * DELT;
    if (theta > TWOPI) theta -= TWOPI;
    i *= std::sin(theta);
  }
  CCBR(br, ss) = i;
  if (first) CCBRD(br, ss) = i;
}

void ISRC_BRANCH(int32_t br, int32_t ss) { define_branch(br, ss); }

void SET_NORTON(int32_t br, int32_t ss, double g, double i) {
  CCBR(br, ss) = i;
  if (std::fabs(g - GEQ(br, ss)) > 1.0E-32) {
    GEQ(br, ss) = g;
    LOWER_MXINV(ss, IEF(br, ss), IET(br, ss));
  }
}

}  // namespace kavro
