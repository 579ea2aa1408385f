// The keys of the DIMENSIONS: section, one row per dimension number, shared by
// the section reader, the working-dimension rules, the sufficiency check and
// the dimensions report.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kavro {

// How a working dimension follows from its raw value.
enum class DimRule : uint8_t {
  AT_LEAST_1,   // max(raw, 1)
  AT_LEAST_10,  // max(raw, 10)
  NEXT_TEN,     // 10 x (max(raw, 1) div 10) + 10: the next multiple of ten above raw
};

struct DimKey {
  int32_t number;          // dimension number, index of the raw and working tables
  std::string_view key;    // the key as written in the section
  int32_t headroom;        // added to the value read on a start from the case files
  DimRule rule;            // working rule
  std::string_view check;  // sufficiency-check message; empty: not checked
  std::string_view check2; // second line of the message (empty: one line)
  std::string_view counts; // what the dimension counts
};

// The 58 keys, in dimension-number order.
std::span<const DimKey> DIMKEYS();
// The row of a key (compared exactly, trailing blanks ignored); null when the
// key is not a dimension.
const DimKey* DIMKEY_BY_NAME(std::string_view key);
// The row of a dimension number; null for the numbers without a key.
const DimKey* DIMKEY_BY_NUMBER(int32_t number);

// The working dimension that a raw value gives under a rule.
int32_t WORKING_VALUE(DimRule rule, int32_t raw);

}  // namespace kavro
