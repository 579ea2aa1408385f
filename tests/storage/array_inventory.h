// What the tests see of the engine arrays: each array by its name with its
// allocation state, extents, group and clearing rule, and helpers that fill
// an array with a marker and tell whether it still holds it.
#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "storage/storage.h"

namespace kavro::test {

struct ArrayInfo {
  bool allocated = false;
  std::vector<int> extents;
  AllocGroup group{};
  ClearRule rule{};
};

template <class A>
std::vector<int> ExtentsOf(const A& a) {
  std::vector<int> e;
  for (int k = 1; k <= std::remove_reference_t<A>::rank; ++k) e.push_back(a.extent(k));
  return e;
}

// Every array that ALLOC_ALL creates, by name.
inline std::map<std::string, ArrayInfo> EngineArrays() {
  std::map<std::string, ArrayInfo> m;
  FOR_EACH_ENGINE_ARRAY([&](auto& a, AllocGroup g, ClearRule r) {
    m[a.name()] = ArrayInfo{a.allocated(), ExtentsOf(a), g, r};
  });
  return m;
}

// A value unlike the zero of the element type.
template <class T>
T Marker() {
  if constexpr (std::is_same_v<T, Text200>)
    return Text200("marked");
  else if constexpr (std::is_same_v<T, Cplx>)
    return Cplx(1.25, -2.5);
  else if constexpr (std::is_same_v<T, double>)
    return 7.5;
  else
    return T(-3);
}

template <class A>
bool AllEqual(const A& a, const typename A::value_type& v) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a.data()[i] == v)) return false;
  return true;
}

}  // namespace kavro::test
