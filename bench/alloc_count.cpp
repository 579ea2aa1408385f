/*
 * Counts calls to a replacement global operator new built on malloc.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocs{0};
}  // namespace

// Zero bytes become one, since malloc(0) may return null.
void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kavro::bench {

// Frees never lower the count, so callers subtract two readings.
long ALLOCATIONS() { return g_allocs; }

}  // namespace kavro::bench
