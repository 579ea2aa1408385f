// Allocation of a group of engine arrays, one after the other, as the
// allocation routines need it (used inside storage/ only).
#pragma once

#include <cstdint>

namespace kavro {

// While ALLOC_TALLY points to a total, every AllocSeq adds to it the bytes
// that each allocation would take and allocates nothing: the allocation
// routines then count what they would allocate (ENGINE_BYTES).
extern double* ALLOC_TALLY;

// seq(A, e1, e2, ...) allocates A with the given extents unless an earlier
// allocation of the sequence has failed. Extents are taken in 64 bits, so
// that one computed from working dimensions (2 x ND3) cannot wrap; a
// negative extent counts as 0, one that does not fit 32 bits fails.
class AllocSeq {
 public:
  template <class A, class... E>
  AllocSeq& operator()(A& array, E... extents) {
    if (ALLOC_TALLY) {
      *ALLOC_TALLY += (static_cast<double>(floor0(static_cast<long long>(extents))) * ... *
                       static_cast<double>(sizeof(typename A::value_type)));
      return *this;
    }
    if (status_ == 0) status_ = array.allocate(floor0(static_cast<long long>(extents))...);
    return *this;
  }
  int32_t status() const { return status_; }

 private:
  static long long floor0(long long e) { return e < 0 ? 0 : e; }
  int32_t status_ = 0;
};

}  // namespace kavro
