// Allocation and clearing of the engine arrays. ALLOC_ALL, the one entry
// that creates them on the first run, is declared with the dimensions
// (storage/dims.h); the release routines are in storage/release.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace kavro {

// The allocation groups that ALLOC_ALL calls, in its order. Each allocates
// its arrays from the working dimensions in a fixed order, stops at the
// first allocation that fails and returns its status (0: all allocated).
int32_t ALLOC_COMPS();   // nodes, injections, storage, channels, transformers, lines, MXINV
int32_t ALLOC_NETMAT();  // factorisation structure
int32_t ALLOC_BRCH1();   // switch state, Norton buses, per-subsystem settings
int32_t ALLOC_BRCH2();   // saved diagonal, short-circuit limit, ideal-branch lists
int32_t ALLOC_WDGS();    // per-transformer and per-winding model values
int32_t ALLOC_PERSS();   // branch tables
int32_t ALLOC_MAPSTO();  // node map, page tables, signal storage, host controls
int32_t ALLOC_STORX();   // model state and transfer storage
int32_t ALLOC_BRCH3();   // solver and transformer work areas
int32_t ALLOC_RTC();     // run-time constants and the transformer set-up work tables

// The bytes that ALLOC_ALL allocates from the present working dimensions,
// counted without allocating anything.
double ENGINE_BYTES();

// The memory that the engine's storage may take, in bytes: the physical
// memory of the machine, or less where the process is held to less (its
// address-space or data limit). A limit stated in MEMORY_LIMIT_STATED
// (bytes; 0 for none) takes its place, as a test states one.
double MEMORY_LIMIT();
extern double MEMORY_LIMIT_STATED;

// Ends the run through ABNORMAL_END(routine, code) before anything is
// allocated when the engine arrays of the present working dimensions,
// together with the bytes of `more` (what more_bytes gives, from the working
// dimensions too where they size it; none when empty), need more than MEMORY_LIMIT(). Its
// lines name the total, the limit and the dimensions whose storage weighs
// most. A total that no address space holds is left to the allocation,
// which refuses it with its own message.
void CHKMEMORY(std::string_view routine, int32_t code, std::string_view more = "",
               const std::function<double()>& more_bytes = {});

// The most entries that one count of start-up command 17, or the product of
// the point count with a per-node count (branches, winding pairs, line-end
// pairs), may ask of the monitor tables. A host shows a few hundred monitored
// values; at this bound the eight tables together take at most 29 MiB (28
// bytes a bus, 28 a point, 12 a branch entry, 24 a winding-pair or line-end
// entry, each of the last three per point), so that one message cannot take
// the machine's memory.
inline constexpr int32_t MONTAB_MAX_ENTRIES = 262144;

// The host's monitor tables, sized by the five counts of start-up command 17
// (buses, points, branches, winding pairs and line-end pairs). Stores the
// counts in RUNIV01..RUNIV05 and the extents (each at least 1) in ND50 and
// ND65..ND68; tables that exist already are released first. A failed
// allocation ends the run.
void ALLOC_MONTAB(int32_t nbus, int32_t npoint, int32_t nbranch, int32_t nwind,
                  int32_t nline);

// Replaces PGB by a zeroed array of at least max(length, 0) channels and never
// fewer than ND13, the size that the channel names, the multiple-run list and
// the dimension check assume. When that is more than ND13, PGBNAME and MPGBS
// grow to the same size (keeping their entries; new names are "PGB") and
// ND13 becomes the new size. A failed allocation ends the run.
void ALLOC_PGB(int32_t length);

// Gives the case arrays, the per-subsystem settings and the channel names
// their starting values for a new run (after RDDIM, before RDPARM).
void CLEARARRAYS();

// Ends the run after an allocation that could not be made: a console line
// naming what was being allocated and why, then ABNORMAL_END under the
// routine's name. `status` is the failed allocation's status.
[[noreturn]] void ALLOC_ABORT(std::string_view routine, std::string_view what,
                              int32_t status);

}  // namespace kavro
