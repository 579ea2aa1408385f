// Storage of the subsystem matrices, their allocation, zeroing, views and
// release.
#include <algorithm>
#include <cstddef>
#include <string>

#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"
#include "storage/storage.h"

namespace kavro {

SsMatState SSMAT;

namespace {

// Leaves the tables of both modes unallocated, so the next ALLOC_SSMAT chooses its mode afresh.
void reset_ssmat() { SSMAT = SsMatState{}; }

// No separate flag records the mode: whichever table is allocated decides it. A later change of
// USE_SUBSYSDIM therefore cannot redirect views of matrices that already exist.
bool block_mode() { return SSMATBLK.allocated(); }
bool global_mode() { return GM_ALL.allocated(); }

// Number of subsystems the matrices were made for; 0 before allocation.
int32_t matrix_count() {
  if (block_mode()) return SSMATBLK.extent(1);
  if (global_mode()) return GM_ALL.extent(3);
  return 0;
}

// Ends the run unless subsystem s has matrices to look at.
void check_subsystem(int32_t s, const char* routine) {
  // Tested before the range, since a count of 0 would otherwise report a misleading range of 1 to
  // 0.
  if (!block_mode() && !global_mode()) {
    WRITE_LIST(OUTUNIT, {"ERROR: Subsystem matrices used before allocation: ", routine,
                         " of subsystem " + std::to_string(s)});
    ABNORMAL_END(routine, 0);
  }
  const int32_t n = matrix_count();
  if (s < 1 || s > n) {
    WRITE_LIST(OUTUNIT, {"ERROR: Subsystem " + std::to_string(s) +
                             " is outside the subsystem matrices (1 to " + std::to_string(n) +
                             ") in ",
                         routine});
    ABNORMAL_END(routine, 0);
  }
}

template <class T>
View2<T> whole_view(FArray<T, 2>& m) {
  return View2<T>(m.allocated() ? m.data() : nullptr, m.extent(1), m.extent(2), m.name());
}

// Slice s of a global (ND1, ND1, ND2) array.
template <class T>
View2<T> slice_view(FArray<T, 3>& m, int32_t s) {
  if (!m.allocated()) return View2<T>(nullptr, 0, 0, m.name());
  const int n = m.extent(1);
  // Slices lie one after another, so slice s starts (s - 1) * nn elements in: with ND1 = 3, slice
  // 2 starts at offset 9. The factors are widened first because the product of two large extents
  // can exceed 32 bits.
  const auto nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(m.extent(2));
  return View2<T>(m.data() + static_cast<std::size_t>(s - 1) * nn, n, m.extent(2), m.name());
}

// The member pointer picks the matrix inside a block and global is its counterpart in the other
// mode; callers must pass a matching pair. The check comes first because both branches index with
// s.
template <class T>
View2<T> view_of(int32_t s, const char* routine, FArray<T, 2> SsBlock::*member,
                 FArray<T, 3>& global) {
  check_subsystem(s, routine);
  if (block_mode()) return whole_view(SSMATBLK(s).*member);
  return slice_view(global, s);
}

// Per-subsystem mode: the block table and, subsystem by subsystem, its four
// matrices; stops at the first failure and returns its status.
int32_t alloc_blocks(int32_t nss, const FArray<int32_t, 1>& sizes) {
  // A negative count gives an empty table and the loop is skipped. After a failure the blocks
  // already made stay allocated; the caller handles the status.
  int32_t status = SSMATBLK.allocate(std::max(nss, int32_t{0}));
  for (int32_t s = 1; s <= nss && status == 0; ++s) {
    const int32_t w = std::max(sizes(s), int32_t{0});
    SsBlock& b = SSMATBLK(s);
    status = b.TRIMAT.allocate(w, w);
    if (status == 0) status = b.GM.allocate(w, w);
    if (status == 0) status = b.SPARS.allocate(w, w);
    if (status == 0) status = b.FILLMASK.allocate(w, w);
  }
  return status;
}

// Global mode: four (ND1, ND1, ND2) arrays; stops at the first failure.
int32_t alloc_global() {
  const int32_t n = std::max(ND1, int32_t{0});
  const int32_t m = std::max(ND2, int32_t{0});
  int32_t status = TRIMAT_ALL.allocate(n, n, m);
  if (status == 0) status = GM_ALL.allocate(n, n, m);
  if (status == 0) status = SPARS_ALL.allocate(n, n, m);
  if (status == 0) status = FILL_ALL.allocate(n, n, m);
  return status;
}

void zero_blocks(int32_t nss, const FArray<int32_t, 1>& sizes) {
  // The table keeps the length of the first call, so a later, larger nss must not run past it.
  const int32_t nblocks = std::min(nss, SSMATBLK.extent(1));
  for (int32_t s = 1; s <= nblocks; ++s) {
    SsBlock& b = SSMATBLK(s);
    b.TRIMAT.fill(0.0);
    b.GM.fill(0.0);
    b.SPARS.fill(LBYTE(false));
    b.FILLMASK.fill(LBYTE(false));
    // The matrices also keep their first size: if sizes(s) is now 5 but the block is 3 x 3, only
    // three diagonal entries are set.
    const int32_t diag = std::min(sizes(s), b.SPARS.extent(1));
    for (int32_t i = 1; i <= diag; ++i) b.SPARS(i, i) = LBYTE(true);
  }
}

void zero_global() {
  TRIMAT_ALL.fill(0.0);
  GM_ALL.fill(0.0);
  SPARS_ALL.fill(LBYTE(false));
  FILL_ALL.fill(LBYTE(false));
  for (int32_t s = 1; s <= SPARS_ALL.extent(3); ++s)
    for (int32_t i = 1; i <= SPARS_ALL.extent(1); ++i) SPARS_ALL(i, i, s) = LBYTE(true);
}

// Bytes of the four matrices of every subsystem: 8 + 8 + 1 + 1 per element.
double matrix_bytes(bool blocks, int32_t nss, const FArray<int32_t, 1>& sizes) {
  // This comes to 18 bytes per element, so a subsystem of 10 nodes needs 1800 bytes besides its
  // SsBlock.
  constexpr double PER_ELEMENT = 2 * sizeof(double) + 2 * sizeof(int8_t);
  // The leading double makes the whole product floating point, so large dimensions cannot overflow
  // an integer. ND1 = 100 and ND2 = 3 give 540000 bytes.
  if (!blocks) return PER_ELEMENT * std::max(ND1, 0) * std::max(ND1, 0) * std::max(ND2, 0);
  double bytes = static_cast<double>(sizeof(SsBlock)) * std::max(nss, 0);
  for (int32_t s = 1; s <= nss; ++s) {
    const double w = std::max(sizes(s), int32_t{0});
    bytes += PER_ELEMENT * w * w;
  }
  return bytes;
}

}  // namespace

KAVRO_RESET_HOOK(reset_ssmat);

void ALLOC_SSLIST(int32_t n, int32_t& status) {
  status = SUBSYSDIM.allocate(std::max(n, int32_t{0}));
}

void ALLOC_SSMAT(int32_t nss, const FArray<int32_t, 1>& sizes, int32_t& status) {
  status = 0;
  // The mode and the sizes of the first call stay for the whole program.
  if (!block_mode() && !global_mode()) {
    const bool blocks = LTEST(USE_SUBSYSDIM);
    // The memory check has to precede the allocation, and its estimate must follow the same mode
    // and size clamping as the allocators.
    CHKMEMORY("ALLOC_SSMAT", 0, "the subsystem matrices",
              [&] { return matrix_bytes(blocks, nss, sizes); });
    status = blocks ? alloc_blocks(nss, sizes) : alloc_global();
    if (status != 0) ALLOC_ABORT("ALLOC_SSMAT", "the subsystem matrices", status);
  }
  // Asks the tables rather than USE_SUBSYSDIM, because on later calls only they tell which mode
  // was chosen. Zeroing runs on every call, so contents from an earlier call do not survive.
  if (block_mode())
    zero_blocks(nss, sizes);
  else
    zero_global();
}

View2<double> GET_GM(int32_t s) { return view_of(s, "GET_GM", &SsBlock::GM, GM_ALL); }
View2<double> GET_TRIMAT(int32_t s) {
  return view_of(s, "GET_TRIMAT", &SsBlock::TRIMAT, TRIMAT_ALL);
}
View2<int8_t> GET_SPARS(int32_t s) { return view_of(s, "GET_SPARS", &SsBlock::SPARS, SPARS_ALL); }
View2<int8_t> GET_FILLMASK(int32_t s) {
  return view_of(s, "GET_FILLMASK", &SsBlock::FILLMASK, FILL_ALL);
}

SsBlock* GET_SSBLOCK(int32_t s) {
  // Callers must test for nullptr: unlike the views, a bad subsystem number does not end the run
  // here.
  if (!block_mode() || s < 1 || s > SSMATBLK.extent(1)) return nullptr;
  return &SSMATBLK(s);
}

// The matrices inside the blocks go before the table that holds them. Afterwards neither mode is
// active, so views end the run until ALLOC_SSMAT is called again, which then reads USE_SUBSYSDIM
// anew. Views taken earlier must not be used any more.
void FREE_GMATS(int32_t& status) {
  if (SSMATBLK.allocated()) {
    for (int32_t s = 1; s <= SSMATBLK.extent(1); ++s) {
      SsBlock& b = SSMATBLK(s);
      b.TRIMAT.release();
      b.GM.release();
      b.SPARS.release();
      b.FILLMASK.release();
    }
  }
  SSMATBLK.release();
  TRIMAT_ALL.release();
  GM_ALL.release();
  SPARS_ALL.release();
  FILL_ALL.release();
  status = 0;
}

void FREE_SSMAT(int32_t& status) {
  SUBSYSDIM.release();
  FREE_GMATS(status);
}

// Needs the ground conductances still on the diagonal, so it may run only once per filling of the
// matrix. With diagonal 1 and 2 and a coupling of 3, RUNRW01 keeps 1 and 2 and the diagonal
// becomes 4 and 5. A second call would save 4 and 5 as ground values and add the coupling again.
void GM_DIAGONAL_TO_SUMS(int32_t s) {
  const int32_t n = NBUS(s);
  const View2<double> g = GET_GM(s);
  for (int32_t i = 1; i <= n; ++i) {
    RUNRW01(i, s) = g(i, i);
    double sum = 0.0;
    for (int32_t j = 1; j <= n; ++j) sum += g(j, i);
    // Written after the column is summed, since the sum includes the old diagonal; the other
    // columns do not read this element.
    g(i, i) = sum;
  }
}

}  // namespace kavro
