// Heap allocations of the process, counted by the benchmarks' own global
// operator new, to show that a step makes none.
#pragma once

namespace kavro::bench {

// The number of allocations made so far.
long ALLOCATIONS();

}  // namespace kavro::bench
