// The check of the storage that the working dimensions ask for against the
// memory that the engine may take, before the arrays are made: on Linux a
// huge allocation succeeds and only the zero-filling of its pages fails,
// which ends the process from outside with no message.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#if __has_include(<unistd.h>)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "storage/alloc.h"
#include "storage/dimkeys.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

double MEMORY_LIMIT_STATED = 0.0;

namespace {

void reset_limit() { MEMORY_LIMIT_STATED = 0.0; }

// Where the physical memory cannot be asked for, this much is taken.
constexpr double FALLBACK_LIMIT = 8.0 * 1024 * 1024 * 1024;

struct Limit {
  double bytes;
  const char* what;
};

Limit memory_limit() {
  if (MEMORY_LIMIT_STATED > 0.0) return {MEMORY_LIMIT_STATED, "the stated limit"};
  Limit l{FALLBACK_LIMIT, "the engine's limit"};
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0) l = {static_cast<double>(pages) * static_cast<double>(page),
                                  "the physical memory of this machine"};
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit r{};
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) continue;
    if (static_cast<double>(r.rlim_cur) < l.bytes)
      l = {static_cast<double>(r.rlim_cur), "the memory limit of this process"};
  }
#endif
  return l;
}

// Bytes as MiB with one decimal.
std::string mib(double bytes) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, bytes / 1048576.0, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr) + " MiB";
}

// What one dimension weighs: the bytes that go when it is at its least
// (its working value for a raw value of 0).
struct Weight {
  const DimKey* key;
  double bytes;
};

}  // namespace

KAVRO_RESET_HOOK(reset_limit);

double MEMORY_LIMIT() { return memory_limit().bytes; }

void CHKMEMORY(std::string_view routine, int32_t code, std::string_view more,
               const std::function<double()>& more_bytes) {
  const auto total = [&more_bytes] { return ENGINE_BYTES() + (more_bytes ? more_bytes() : 0.0); };
  const double need = total();
  const Limit limit = memory_limit();
  if (need <= limit.bytes) return;
  // Beyond any address space a named part is refused as its allocation
  // would refuse it. The engine arrays are reported as any other excess:
  // they are made one by one, and those before the one that cannot be
  // addressed would be zero-filled first.
  if (more_bytes && need > static_cast<double>(PTRDIFF_MAX)) ALLOC_ABORT(routine, more, 4);

  std::vector<Weight> weights;
  for (const DimKey& k : DIMKEYS()) {
    int32_t& nd = DIMS.ND[k.number];
    const int32_t value = nd;
    nd = WORKING_VALUE(k.rule, 0);
    const double rest = total();
    nd = value;
    // The dimensions that weigh next to nothing are left out.
    if (need - rest >= 0.01 * need) weights.push_back({&k, need - rest});
  }
  std::stable_sort(weights.begin(), weights.end(),
                   [](const Weight& a, const Weight& b) { return a.bytes > b.bytes; });
  if (weights.size() > 3) weights.resize(3);

  WRITE_LIST(OUTUNIT, {"ERROR: The dimensions ask for " + mib(need) + " of storage, more than " +
                       mib(limit.bytes) + ", " + limit.what});
  if (!weights.empty()) WRITE_LIST(OUTUNIT, {"The dimensions whose storage weighs most:"});
  for (const Weight& w : weights)
    WRITE_LIST(OUTUNIT, {"  " + std::string(w.key->key) + " = " +
                         std::to_string(DIMS.ND[w.key->number]) + ": " + mib(w.bytes)});
  if (more_bytes) WRITE_LIST(OUTUNIT, {"Of the total, " + std::string(more) + " take " + mib(more_bytes())});
  ABNORMAL_END(routine, code);
}

}  // namespace kavro
