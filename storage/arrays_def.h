// How the engine arrays are declared. Every array is listed once, in a table
// macro of its owner's header, as X(element, rank, NAME, group, clearing):
//   element   double, int32_t (also the 32-bit logicals, -1/0), Cplx or Text200;
//   rank      number of dimensions (1 to 4);
//   group     the allocation group that creates it (AllocGroup) and whose
//             release routine frees it;
//   clearing  what CLEARARRAYS does to it at the start of every run
//             (ClearRule).
// From one table come the members of the owner's state struct, its visitor
// each() and the references under the design names.
#pragma once

#include <complex>
#include <cstdint>

#include "storage/farray.h"
#include "storage/fixedtext.h"

namespace kavro {

using Cplx = std::complex<double>;

// Allocation groups, in the order in which ALLOC_ALL creates them; MONTAB is
// the host's monitor tables (ALLOC_MONTAB, FREE_MONTAB).
enum class AllocGroup : int {
  COMPS,   // ALLOC_COMPS: nodes, injections, storage, channels, transformers, lines, MXINV
  NETMAT,  // ALLOC_NETMAT: factorisation structure
  BRCH1,   // ALLOC_BRCH1: switch state, Norton buses, per-subsystem settings
  CHAT,    // chatter-detector states (ALLOC_ALL itself)
  BRCH2,   // ALLOC_BRCH2: saved diagonal, short-circuit limit, ideal-branch lists
  VSOL,    // VSOL and NETRW05 (ALLOC_ALL itself)
  WDGS,    // ALLOC_WDGS: per-transformer and per-winding model values
  PERSS,   // ALLOC_PERSS: branch tables
  MAPSTO,  // ALLOC_MAPSTO: node map, page tables, signal storage, host controls
  STORX,   // ALLOC_STORX: model state and transfer storage
  BRCH3,   // ALLOC_BRCH3: solver and transformer work areas
  TXRX,    // TX and TXRX (ALLOC_ALL itself)
  RTC,     // ALLOC_RTC: run-time constants, transformer set-up work tables
  MONTAB,  // ALLOC_MONTAB: run-time monitor tables of the host
};

// What CLEARARRAYS does with an array.
enum class ClearRule : int {
  KEEP,       // left as the previous run, the allocation or its reader left it
  ZERO,       // every element set to zero (false, blank complex 0) in every run
  ZERO_RUN1,  // set to zero in the first run only
  DEFAULT,    // set to its own default value in every run (see CLEARARRAYS)
};

}  // namespace kavro

// Member, visitor and reference generators for the table macros.
#define KAVRO_ARRAY_MEMBER(T, R, NAME, GROUP, CLEAR) ::kavro::FArray<T, R> NAME{#NAME};
#define KAVRO_ARRAY_VISIT(T, R, NAME, GROUP, CLEAR) \
  f(NAME, ::kavro::AllocGroup::GROUP, ::kavro::ClearRule::CLEAR);
