// Text conversions between blank-padded and NUL-ended texts, loads and stores
// by kind, and bit fields of identifiers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runctl/runctl.h"

namespace kavro {
namespace {

using namespace std::string_literals;

// Bytes that no conversion may touch.
constexpr char GUARD = '#';

TEST(TextConversion, C2fstrPadsWithBlanksAndStopsAtTheNul) {
  const struct {
    std::string src;
    int n;
    std::string want;  // the bytes written, nothing beyond them
  } cases[] = {
      {"abc", 6, "abc   "},
      {"abcdef", 4, "abcd"},
      {"ab\0cd"s, 5, "ab   "},   // the source ends at its NUL
      {"", 3, "   "},
      {"abc", 0, "abc\0"s},      // plain copy with the NUL
      {"ab\0cd"s, -1, "ab\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src + "/" + std::to_string(c.n));
    char dest[16];
    std::memset(dest, GUARD, sizeof dest);
    C2FSTR(dest, c.src, c.n);
    EXPECT_EQ(std::string(dest, c.want.size()), c.want);
    EXPECT_EQ(dest[c.want.size()], GUARD);
  }
}

TEST(TextConversion, F2cstrDropsTrailingBlanksOnlyWhenAllCharactersWereCopied) {
  const struct {
    std::string src;
    int n;
    std::string want;
  } cases[] = {
      {"abc   ", 6, "abc"},
      {"abcdef", 3, "abc"},
      {"      ", 6, ""},
      {"a b   ", 6, "a b"},       // inner blanks stay
      {"ab\0  x"s, 6, "ab"},
      {"ab  \0x"s, 6, "ab  "},    // stopped at the NUL: blanks kept
      {"abc  \0zz"s, 0, "abc  "}, // n below 1: up to the NUL
      {"abc  ", -3, "abc  "},     // n below 1, no NUL: the whole source
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + ":" + c.want);
    char dest[16];
    std::memset(dest, GUARD, sizeof dest);
    F2CSTR(dest, c.src, c.n);
    EXPECT_EQ(std::string(dest), c.want);
    EXPECT_EQ(dest[c.want.size() + 1], GUARD);
  }
}

TEST(TextConversion, RoundTripThroughAFixedText) {
  Text34 name;
  C2FSTR(name.data(), "case.map", Text34::length);
  EXPECT_EQ(name.str(), "case.map" + std::string(26, ' '));
  char back[Text34::length + 1];
  F2CSTR(back, name.view(), Text34::length);
  EXPECT_STREQ(back, "case.map");
}

template <typename T>
struct KindCase {
  int32_t kind;
  T value;
  int bytes;  // bytes the store may touch
  T load;     // read back with the same kind
};

// Stores each value by its kind into guarded memory, checks that nothing
// beyond its bytes changed, and loads it back.
template <typename T, std::size_t N>
void CheckKinds(const KindCase<T> (&cases)[N], void (*store)(void*, int32_t, T),
                T (*load)(const void*, int32_t)) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.value));
    unsigned char mem[12];
    std::memset(mem, 0xAA, sizeof mem);
    store(mem, c.kind, c.value);
    for (int i = c.bytes; i < 12; ++i) EXPECT_EQ(mem[i], 0xAA) << i;
    EXPECT_EQ(load(mem, c.kind), c.load);
  }
}

TEST(LoadStore, IntegersOfKindTwoAreSixteenBits) {
  const KindCase<int32_t> cases[] = {
      {2, 4464, 2, 4464},
      {2, 70000, 2, 4464},  // 70000 = 0x11170: the low 16 bits
      {2, -2, 2, -2},
      {2, 0xFFFF, 2, -1},   // read back signed
      {2, 32767, 2, 32767},
      {4, -70000, 4, -70000},
      {1, 70000, 4, 70000},
      {0, -1, 4, -1},
  };
  CheckKinds(cases, &STOREINT, &LOADINT);
}

TEST(LoadStore, RealsOfKindFourAreThirtyTwoBits) {
  const KindCase<double> cases[] = {
      {4, 0.1, 4, static_cast<double>(0.1f)},
      {4, -2.5, 4, -2.5},
      {8, 0.1, 8, 0.1},
      {0, 1e300, 8, 1e300},
  };
  CheckKinds(cases, &STOREREAL, &LOADREAL);
}

TEST(BitField, FieldsOfAnIdentifier) {
  const struct {
    int32_t x, p, n, want;
  } cases[] = {
      {0x09030005, 24, 7, 9},
      {0x09030005, 0, 16, 5},
      {0x09030005, 16, 8, 3},
      {0x09030005, 0, 24, 0x030005},
      {-1, 28, 8, 0xFF},                     // the sign is copied in
      {INT32_MIN, 31, 1, 1},
      {-1, 0, 31, 0x7FFFFFFF},
      {0x09030005, 32 + 24, 7, 9},           // position modulo 32
      {0x09030005, 0, 32, 0},                // a length of 32 is 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.p) + "," + std::to_string(c.n));
    EXPECT_EQ(BITFIELD(c.x, c.p, c.n), c.want);
  }
}

}  // namespace
}  // namespace kavro
