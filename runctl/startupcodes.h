// Codes of the host's start-up messages, read by HOSTSETUP and the monitor
// tables' set-up.
#pragma once

#include <cstdint>

namespace kavro {

constexpr int32_t SU_MAPFILE = 10;
constexpr int32_t SU_SNAPSTART = 11;
constexpr int32_t SU_NO_OUTPUT = 12;
constexpr int32_t SU_OUTPUT = 13;
constexpr int32_t SU_NO_SNAPS = 14;
constexpr int32_t SU_SNAPS = 15;
constexpr int32_t SU_RUNS = 16;
constexpr int32_t SU_MONTAB = 17;
constexpr int32_t SU_MONBUS = 18;
constexpr int32_t SU_END = 19;
constexpr int32_t SU_MONPOINT = 20;
constexpr int32_t SU_UNUSED = 24;

}  // namespace kavro
