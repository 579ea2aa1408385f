#include "storage/bindings.h"

#include <algorithm>
#include <cstring>

namespace kavro {

namespace {
// The source up to its first NUL.
std::string_view up_to_nul(std::string_view s) {
  const std::size_t z = s.find('\0');
  return z == std::string_view::npos ? s : s.substr(0, z);
}

// Copies n characters; an empty source may have no storage at all.
void copy_chars(char* dest, const char* src, std::size_t n) {
  if (n > 0) std::memcpy(dest, src, n);
}

// The source up to its first NUL, then a NUL.
void copy_to_nul(char* dest, std::string_view src) {
  src = up_to_nul(src);
  copy_chars(dest, src.data(), src.size());
  dest[src.size()] = '\0';
}

// A value of the short or the long type at the address, widened to the long
// one; and its store, narrowed to the short type when asked.
template <typename Short, typename Long>
Long load_kind(const void* address, bool short_kind) {
  if (short_kind) {
    Short v;
    std::memcpy(&v, address, sizeof v);
    return v;
  }
  Long v;
  std::memcpy(&v, address, sizeof v);
  return v;
}

template <typename Short, typename Long>
void store_kind(void* dest, bool short_kind, Long value) {
  if (short_kind) {
    const auto v = static_cast<Short>(value);
    std::memcpy(dest, &v, sizeof v);
    return;
  }
  std::memcpy(dest, &value, sizeof value);
}
}  // namespace

void C2FSTR(char* dest, std::string_view src, int n) {
  if (n < 1) {
    copy_to_nul(dest, src);
    return;
  }
  src = up_to_nul(src);
  const std::size_t k = std::min<std::size_t>(src.size(), static_cast<std::size_t>(n));
  copy_chars(dest, src.data(), k);
  std::memset(dest + k, ' ', static_cast<std::size_t>(n) - k);
}

void F2CSTR(char* dest, std::string_view src, int n) {
  if (n < 1) {
    copy_to_nul(dest, src);
    return;
  }
  const std::size_t limit = std::min<std::size_t>(src.size(), static_cast<std::size_t>(n));
  const std::string_view part = up_to_nul(src.substr(0, limit));
  std::size_t k = part.size();
  if (k == static_cast<std::size_t>(n))
    while (k > 0 && part[k - 1] == ' ') --k;
  copy_chars(dest, part.data(), k);
  dest[k] = '\0';
}

int32_t LOADINT(const void* address, int32_t kind) {
  return load_kind<int16_t, int32_t>(address, kind == 2);
}

void STOREINT(void* dest, int32_t kind, int32_t value) {
  store_kind<int16_t, int32_t>(dest, kind == 2, value);
}

double LOADREAL(const void* address, int32_t kind) {
  return load_kind<float, double>(address, kind == 4);
}

void STOREREAL(void* dest, int32_t kind, double value) {
  store_kind<float, double>(dest, kind == 4, value);
}

int32_t BITFIELD(int32_t x, int32_t p, int32_t n) {
  const int shift = p & 31;
  const int width = n & 31;
  const uint32_t mask = width == 0 ? 0u : ((1u << width) - 1u);
  return static_cast<int32_t>(static_cast<uint32_t>(x >> shift) & mask);
}

}  // namespace kavro
