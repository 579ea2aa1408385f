// What the control blocks share: a block's slots numbered from 1 as its
// layout gives them, taken through the checked storage accessors, the run
// flags as booleans and the constants the library writes out in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/fixedtext.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

// Slots 1..n of one block.
template <class T>
class Slots {
 public:
  Slots() = default;
  explicit Slots(std::span<T> s) : s_(s) {}
  T& operator()(int32_t k) const { return s_[static_cast<std::size_t>(k - 1)]; }
  // Slots k .. k + n - 1.
  std::span<T> part(int32_t k, int32_t n) const {
    return s_.subspan(static_cast<std::size_t>(k - 1), static_cast<std::size_t>(n));
  }
  int32_t size() const { return static_cast<int32_t>(s_.size()); }

 private:
  std::span<T> s_;
};

// n + k slots of a block whose size follows its arguments, kept within the
// integers: a count beyond them reaches the storage check, which reports it.
inline int32_t SLOT_COUNT(int32_t n, int32_t k) {
  const int64_t c = int64_t{n} + k;
  return c > INT32_MAX ? INT32_MAX : static_cast<int32_t>(c);
}

// The next n slots of each storage, the pointer advanced past them.
inline Slots<double> STOR_SLOTS(int32_t n) { return Slots<double>(TAKE_STOR(n)); }
inline Slots<double> STORF_SLOTS(int32_t n) { return Slots<double>(TAKE_STORF(n)); }
inline Slots<int32_t> STORI_SLOTS(int32_t n) { return Slots<int32_t>(TAKE_STORI(n)); }
inline Slots<int32_t> STORL_SLOTS(int32_t n) { return Slots<int32_t>(TAKE_STORL(n)); }
inline Slots<double> RTCF_SLOTS(int32_t n) { return Slots<double>(TAKE_RTCF(n)); }
inline Slots<int32_t> RTCI_SLOTS(int32_t n) { return Slots<int32_t>(TAKE_RTCI(n)); }
inline Slots<int32_t> RTCL_SLOTS(int32_t n) { return Slots<int32_t>(TAKE_RTCL(n)); }

// The first step of a run from the case files, and of every run.
inline bool FIRST_STEP() { return LTEST(FIRSTSTEP); }
inline bool RUN_STEP1() { return LTEST(RUNSTEP1); }

// Constants as the library writes them.
constexpr double TWO_PI = 6.283185307179586;
constexpr double PI_VALUE = 3.141592653589793;
constexpr double HALF_PI = 1.570796326794896;
constexpr double INV_SQRT3 = 0.577350269189626;  // 1/sqrt(3)
constexpr double RAD_TO_DEG = 57.29577951308232;
constexpr double HZ_PER_RAD = 0.159154943091895;  // 1/(2 pi)

}  // namespace kavro
