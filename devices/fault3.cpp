// FAULT3_INIT/FAULT3, FAULT3_ARGS and FAULT3_SAFE: the commands of the six
// breakers of a three-phase fault from its type.
#include <algorithm>
#include <array>

#include "devices/breakers.h"
#include "devices/faults.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// Commands of the breakers in their calling order A, B, C, AB, BC, CA.
using Commands = std::array<int32_t, 6>;

// Bit t of a mask is set when fault type t involves the phase.
constexpr uint32_t MASK_A = 0xbb2;
constexpr uint32_t MASK_B = 0xdd4;
constexpr uint32_t MASK_C = 0xee8;

Commands decode(int32_t type, int32_t command) {
  Commands c{};
  if (command != 1 || type < 0 || type > 31) return c;
  const uint32_t bit = 1u << type;
  const bool a = (MASK_A & bit) != 0, b = (MASK_B & bit) != 0, cc = (MASK_C & bit) != 0;
  if (type >= 1 && type <= 7) {
    c = {a, b, cc, 0, 0, 0};
  } else {
    c = {0, 0, 0, a && b, b && cc, cc && a};
  }
  return c;
}

// The six breaker calls of one fault, A, B, C, AB, BC, CA.
template <class Call>
void each_breaker(int32_t bab, int32_t bbc, int32_t bca, int32_t ba, int32_t bb, int32_t bc,
                  const Commands& c, Call call) {
  const std::array<int32_t, 6> br{ba, bb, bc, bab, bbc, bca};
  for (std::size_t k = 0; k < br.size(); ++k) call(br[k], c[k]);
}

}  // namespace

void FAULT3_INIT(double roff, double chop) {
  TAKE_RTCF() = roff;
  TAKE_RTCF() = chop;
}

void FAULT3(int32_t ss, int32_t bab, int32_t bbc, int32_t bca, int32_t ba, int32_t bb, int32_t bc,
            int32_t open_now, int32_t command, int32_t type, double ron) {
  const double roff = TAKE_RTCF();
  const double chop = TAKE_RTCF();
  const double r = std::min(0.01 * roff, ron);
  each_breaker(bab, bbc, bca, ba, bb, bc, decode(type, command), [&](int32_t b, int32_t cmd) {
    BREAKER(ss, b, r, roff, chop, open_now, cmd);
  });
}

void FAULT3_ARGS(int32_t ss, int32_t bab, int32_t bbc, int32_t bca, int32_t ba, int32_t bb,
                 int32_t bc, int32_t open_now, int32_t command, int32_t type, double chop,
                 double ron, double roff) {
  each_breaker(bab, bbc, bca, ba, bb, bc, decode(type, command), [&](int32_t b, int32_t cmd) {
    BREAKER(ss, b, ron, roff, chop, open_now, cmd);
  });
}

void FAULT3_SAFE(int32_t ss, int32_t bab, int32_t bbc, int32_t bca, int32_t ba, int32_t bb,
                 int32_t bc, double ron, double roff, int32_t open_now, int32_t command,
                 int32_t type) {
  each_breaker(bab, bbc, bca, ba, bb, bc, decode(type, command), [&](int32_t b, int32_t cmd) {
    BREAKER_SAFE(ss, b, ron, roff, open_now, cmd);
  });
}

}  // namespace kavro
