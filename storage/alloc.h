// Allocation and clearing of the engine arrays. ALLOC_ALL, the one entry
// that creates them on the first run, is declared with the dimensions
// (storage/dims.h); the release routines are in storage/release.h.
#pragma once

#include <cstdint>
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
