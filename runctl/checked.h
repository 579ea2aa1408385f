// Elements of engine arrays at indexes that come from outside (the host, or
// tables the host filled): an index outside the array reads as zero.
#pragma once

#include <cstdint>

#include "storage/farray.h"

namespace kavro {

// True when the indexes (taken in 64 bits) lie within the array's extents.
template <class T, int R, class... I>
bool IN_ARRAY(const FArray<T, R>& a, I... idx) {
  static_assert(sizeof...(I) == R, "one index per dimension");
  const int64_t ix[] = {static_cast<int64_t>(idx)...};
  for (int64_t i : ix)
    if (i < 1 || i > INT32_MAX) return false;
  return a.contains(static_cast<int>(idx)...);
}

// The element, or zero when the indexes lie outside the array.
template <class T, int R, class... I>
T ELEMENT_OR_ZERO(const FArray<T, R>& a, I... idx) {
  return IN_ARRAY(a, idx...) ? a(static_cast<int>(idx)...) : T{};
}

}  // namespace kavro
