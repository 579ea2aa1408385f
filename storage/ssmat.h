// The four square matrices of every subsystem and their storage:
//   GM        stored conductance matrix (8-byte reals): off the diagonal the
//             positive conductance joining two nodes, on the diagonal first
//             the conductance to ground, from the first step on the node's
//             total conductance;
//   TRIMAT    working matrix that ITRIANG builds and factors in place;
//   SPARS     sparsity mask (1-byte logicals, -1/0): true on the diagonal and
//             wherever two nodes can ever be coupled;
//   FILLMASK  SPARS plus the fill-in positions of the factors.
// Two storage modes, chosen by USE_SUBSYSDIM when the matrices are first
// allocated and kept for the rest of the program: one block of four
// n(s) x n(s) matrices per subsystem, n(s) from SUBSYSDIM (per-subsystem
// mode), or four ND1 x ND1 x ND2 arrays whose slice s is subsystem s's
// matrix (global mode, n(s) = ND1). Every user reaches the matrices through
// the views below, which do not depend on the mode.
#pragma once

#include <cstdint>

#include "storage/farray.h"

namespace kavro {

// The matrices of one subsystem in the per-subsystem mode.
struct SsBlock {
  FArray<double, 2> TRIMAT{"TRIMAT"};
  FArray<double, 2> GM{"GM"};
  FArray<int8_t, 2> SPARS{"SPARS"};
  FArray<int8_t, 2> FILLMASK{"FILLMASK"};
};

struct SsMatState {
  FArray<int32_t, 1> SUBSYSDIM{"SUBSYSDIM"};  // (ND2) node count of each subsystem (SUBSYSDIM:)
  FArray<SsBlock, 1> SSMATBLK{"SSMATBLK"};    // per-subsystem mode: one block per subsystem
  FArray<double, 3> TRIMAT_ALL{"TRIMAT_ALL"};  // global mode: (ND1, ND1, ND2)
  FArray<double, 3> GM_ALL{"GM_ALL"};
  FArray<int8_t, 3> SPARS_ALL{"SPARS_ALL"};
  FArray<int8_t, 3> FILL_ALL{"FILL_ALL"};
};

extern SsMatState SSMAT;
inline FArray<int32_t, 1>& SUBSYSDIM = SSMAT.SUBSYSDIM;
inline FArray<SsBlock, 1>& SSMATBLK = SSMAT.SSMATBLK;
inline FArray<double, 3>& TRIMAT_ALL = SSMAT.TRIMAT_ALL;
inline FArray<double, 3>& GM_ALL = SSMAT.GM_ALL;
inline FArray<int8_t, 3>& SPARS_ALL = SSMAT.SPARS_ALL;
inline FArray<int8_t, 3>& FILL_ALL = SSMAT.FILL_ALL;

// Allocates the per-subsystem size list SUBSYSDIM with max(n, 0) entries, all
// 0; status 0 on success, otherwise the allocation's status (and nothing
// else is done).
void ALLOC_SSLIST(int32_t n, int32_t& status);

// Allocates the matrices of nss subsystems on the first call (the mode from
// USE_SUBSYSDIM, the per-subsystem sizes from `sizes`, a size below 1 giving
// empty matrices); every call then sets all four to zero and the diagonal of
// SPARS to true (up to sizes(s) in the per-subsystem mode, the whole
// diagonal in the global mode). A failed allocation ends the run with a
// message; status is 0 on return.
void ALLOC_SSMAT(int32_t nss, const FArray<int32_t, 1>& sizes, int32_t& status);

// Views of subsystem s's matrices, (row, column) from 1 to n(s), that refer
// to the stored elements. A view asked for before the matrices exist, or for
// a subsystem outside them, ends the run with a message.
View2<double> GET_GM(int32_t s);
View2<double> GET_TRIMAT(int32_t s);
View2<int8_t> GET_SPARS(int32_t s);
View2<int8_t> GET_FILLMASK(int32_t s);
inline void GET_GM(int32_t s, View2<double>& view) { view = GET_GM(s); }
inline void GET_TRIMAT(int32_t s, View2<double>& view) { view = GET_TRIMAT(s); }
inline void GET_SPARS(int32_t s, View2<int8_t>& view) { view = GET_SPARS(s); }
inline void GET_FILLMASK(int32_t s, View2<int8_t>& view) { view = GET_FILLMASK(s); }

// From the first step of a run from the case files on, the diagonal of
// subsystem s's stored conductance matrix holds the total conductance at its
// node (the sum of its column) instead of the conductance to ground, which
// RUNRW01 keeps.
void GM_DIAGONAL_TO_SUMS(int32_t s);

// Subsystem s's block in the per-subsystem mode; none (nullptr) in the global
// mode, before allocation or for a subsystem outside the table.
SsBlock* GET_SSBLOCK(int32_t s);

// Releases SUBSYSDIM and then the matrices (each only when allocated).
void FREE_SSMAT(int32_t& status);
// Releases the matrices of both modes (each only when allocated).
void FREE_GMATS(int32_t& status);

}  // namespace kavro
