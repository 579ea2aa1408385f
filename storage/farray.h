// Engine arrays: 1-based, column-major, fixed extents after allocation,
// zero-filled, bounds-checked. An index out of range or a use before
// allocation ends the run through the abnormal termination, naming the array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace kavro {

// Reports an index out of range (or an unallocated array) and ends the run.
// Indices arrive in 64 bits, so that one computed in a wider type is
// reported as given instead of wrapping into the extents.
[[noreturn]] void FARRAY_FAULT(const char* name, int rank, const long long* index,
                               const int* extent, bool allocated);

// Test hook: when positive, the n-th following allocation fails (counts down).
extern int FARRAY_FAIL_COUNTDOWN;

namespace detail {
bool farray_should_fail();
}

template <class T, int Rank>
class FArray {
  static_assert(Rank >= 1 && Rank <= 4, "FArray rank is 1 to 4");

 public:
  using value_type = T;
  static constexpr int rank = Rank;

  constexpr explicit FArray(const char* name = "?") : name_(name) {}
  FArray(const FArray&) = delete;
  FArray& operator=(const FArray&) = delete;
  FArray(FArray&& o) noexcept
      : name_(o.name_), data_(std::move(o.data_)), ext_(o.ext_), size_(o.size_),
        alloc_(o.alloc_) {
    o.ext_ = {};
    o.size_ = 0;
    o.alloc_ = false;
  }
  FArray& operator=(FArray&& o) noexcept {
    if (this != &o) {
      name_ = o.name_;
      data_ = std::move(o.data_);
      ext_ = o.ext_;
      size_ = o.size_;
      alloc_ = o.alloc_;
      o.ext_ = {};
      o.size_ = 0;
      o.alloc_ = false;
    }
    return *this;
  }

  // Allocates with the given extents (each >= 0), zero-filled. Returns 0 on
  // success, otherwise a non-zero status (1: already allocated, 2: no memory,
  // 3: negative extent, 4: an extent above 2**31 - 1 or a size that does not
  // fit the address space); the array is then left as it was. Extents may be
  // given in any integer type, so that sizes computed in 64 bits arrive
  // unchanged.
  template <class... E>
  int allocate(E... extents) {
    static_assert(sizeof...(E) == Rank, "one extent per dimension");
    static_assert((std::is_integral_v<E> && ...), "extents are integers");
    if (alloc_) return 1;
    const long long given[Rank] = {static_cast<long long>(extents)...};
    std::array<int, Rank> e{};
    bool empty = false;
    for (int k = 0; k < Rank; ++k) {
      if (given[k] < 0) return 3;
      if (given[k] > INT32_MAX) return 4;
      e[k] = static_cast<int>(given[k]);
      if (e[k] == 0) empty = true;
    }
    // Element count, checked against the largest object the address space
    // can hold (an overflowing product never reaches the allocator).
    std::size_t n = 0;
    if (!empty) {
      const std::size_t limit = static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
      n = 1;
      for (int k = 0; k < Rank; ++k) {
        const auto ek = static_cast<std::size_t>(e[k]);
        if (n > limit / ek) return 4;
        n *= ek;
      }
    }
    if (detail::farray_should_fail()) return 2;
    T* p = new (std::nothrow) T[n == 0 ? 1 : n]();
    if (!p) return 2;
    data_.reset(p);
    ext_ = e;
    size_ = n;
    alloc_ = true;
    return 0;
  }

  // Releases the storage; does nothing when not allocated.
  void release() {
    data_.reset();
    ext_ = {};
    size_ = 0;
    alloc_ = false;
  }

  bool allocated() const { return alloc_; }
  const char* name() const { return name_; }
  // Extent of dimension k (1-based); 0 when not allocated.
  int extent(int k) const { return ext_[k - 1]; }
  std::size_t size() const { return size_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }

  void fill(const T& v) {
    for (std::size_t i = 0; i < size_; ++i) data_[i] = v;
  }

  template <class... I>
  T& operator()(I... idx) {
    return data_[offset(idx...)];
  }
  template <class... I>
  const T& operator()(I... idx) const {
    return data_[offset(idx...)];
  }

  // Zero-based linear position of an element (checked).
  template <class... I>
  std::size_t offset(I... idx) const {
    static_assert(sizeof...(I) == Rank, "one index per dimension");
    const long long ix[Rank] = {index_value(idx)...};
    if (!alloc_) FARRAY_FAULT(name_, Rank, ix, ext_.data(), false);
    std::size_t off = 0, stride = 1;
    for (int k = 0; k < Rank; ++k) {
      if (ix[k] < 1 || ix[k] > ext_[k]) FARRAY_FAULT(name_, Rank, ix, ext_.data(), true);
      off += static_cast<std::size_t>(ix[k] - 1) * stride;
      stride *= static_cast<std::size_t>(ext_[k]);
    }
    return off;
  }

  // True when every index lies within the extents (no fault raised).
  template <class... I>
  bool contains(I... idx) const {
    static_assert(sizeof...(I) == Rank, "one index per dimension");
    if (!alloc_) return false;
    const long long ix[Rank] = {index_value(idx)...};
    for (int k = 0; k < Rank; ++k)
      if (ix[k] < 1 || ix[k] > ext_[k]) return false;
    return true;
  }

 private:
  // An index as a signed 64-bit value; an unsigned one beyond that range
  // counts as -1, which no extent admits.
  template <class I>
  static long long index_value(I i) {
    static_assert(std::is_integral_v<I>, "indices are integers");
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(long long))
      return i > static_cast<I>(INT64_MAX) ? -1 : static_cast<long long>(i);
    else
      return static_cast<long long>(i);
  }

  const char* name_;
  std::unique_ptr<T[]> data_;
  std::array<int, Rank> ext_{};
  std::size_t size_ = 0;
  bool alloc_ = false;
};

// A 1-based (row, column) view over column-major elements owned elsewhere.
template <class T>
class View2 {
 public:
  View2() = default;
  View2(T* base, int rows, int cols, const char* name)
      : base_(base), rows_(rows), cols_(cols), name_(name) {}
  T& operator()(long long i, long long j) const {
    const long long ix[2] = {i, j};
    const int ext[2] = {rows_, cols_};
    if (!base_) FARRAY_FAULT(name_, 2, ix, ext, false);
    if (i < 1 || i > rows_ || j < 1 || j > cols_) FARRAY_FAULT(name_, 2, ix, ext, true);
    return base_[static_cast<std::size_t>(i - 1) +
                 static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows_)];
  }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  T* data() const { return base_; }
  bool valid() const { return base_ != nullptr; }
  const char* name() const { return name_; }

 private:
  T* base_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
  const char* name_ = "?";
};

}  // namespace kavro
