// Fixed-length, blank-padded texts and the logical values kept in the
// engine's integer arrays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kavro {

// Logicals inside engine arrays: 32-bit, true = -1, false = 0, bit 0 tested.
constexpr int32_t LTRUE = -1;
constexpr int32_t LFALSE = 0;
inline constexpr bool LTEST(int32_t v) { return (v & 1) != 0; }
inline constexpr int32_t LVAL(bool b) { return b ? LTRUE : LFALSE; }
// 1-byte masks hold -1 and 0 as well.
inline constexpr int8_t LBYTE(bool b) { return b ? int8_t{-1} : int8_t{0}; }
inline constexpr bool LTEST8(int8_t v) { return (v & 1) != 0; }

// Trailing blanks removed.
inline std::string_view rtrim_view(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// Texts equal when they differ only in trailing blanks.
inline bool text_equal(std::string_view a, std::string_view b) {
  return rtrim_view(a) == rtrim_view(b);
}

template <int N>
class FixedText {
  static_assert(N > 0, "FixedText needs a positive length");

 public:
  static constexpr int length = N;

  FixedText() { std::memset(c_, ' ', N); }
  FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit by design
  FixedText(const char* s) { assign(std::string_view(s)); }  // NOLINT
  template <int M>
  FixedText(const FixedText<M>& o) { assign(o.view()); }  // NOLINT

  // Copies s, cut to N characters or padded with blanks.
  void assign(std::string_view s) {
    const std::size_t n = std::min<std::size_t>(s.size(), N);
    // An empty view may carry no pointer at all; memcpy must not see it.
    if (n > 0) std::memcpy(c_, s.data(), n);
    std::memset(c_ + n, ' ', N - n);
  }
  FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  FixedText& operator=(const char* s) {
    assign(std::string_view(s));
    return *this;
  }
  template <int M>
  FixedText& operator=(const FixedText<M>& o) {
    assign(o.view());
    return *this;
  }

  void blank() { std::memset(c_, ' ', N); }

  // All N characters.
  std::string_view view() const { return std::string_view(c_, N); }
  // Without trailing blanks.
  std::string_view trimmed() const { return rtrim_view(view()); }
  std::string str() const { return std::string(c_, N); }
  std::string trim_str() const { return std::string(trimmed()); }
  // Number of characters without trailing blanks.
  int len_trim() const { return static_cast<int>(trimmed().size()); }
  bool is_blank() const { return trimmed().empty(); }

  // Characters by 1-based position; substring (i:j) inclusive, 1-based.
  char& at(int i) { return c_[i - 1]; }
  char at(int i) const { return c_[i - 1]; }
  std::string_view sub(int i, int j) const {
    if (i < 1) i = 1;
    if (j > N) j = N;
    if (j < i) return std::string_view();
    return std::string_view(c_ + i - 1, static_cast<std::size_t>(j - i + 1));
  }
  char* data() { return c_; }
  const char* data() const { return c_; }

  friend bool operator==(const FixedText& a, std::string_view b) {
    return text_equal(a.view(), b);
  }
  friend bool operator==(const FixedText& a, const char* b) {
    return text_equal(a.view(), std::string_view(b));
  }
  template <int M>
  friend bool operator==(const FixedText& a, const FixedText<M>& b) {
    return text_equal(a.view(), b.view());
  }

 private:
  char c_[N];
};

using Text72 = FixedText<72>;
using Text34 = FixedText<34>;
using Text12 = FixedText<12>;
using Text200 = FixedText<200>;
using Text255 = FixedText<255>;

}  // namespace kavro
