// The blocks of a snapshot after its subsystems: transformers, Bergeron and
// frequency-dependent modal lines, the line terminals and the
// harmonic-solution list (the phase-domain and MFDTD lines: snaplines.cpp).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "casefiles/snapblocks.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/harmonics.h"

namespace kavro::snapio {

namespace {

// Builds the element name shown in a check message: of("NWIND", 3) gives "NWIND(3)".
std::string of(std::string_view name, int32_t t) {
  return std::string(name) + "(" + std::to_string(t) + ")";
}

// One sequence of calls serves both writing and reading, so a call added, dropped or moved here
// changes the file layout for both sides at once.
template <class Io>
void transformer(Io& io, int32_t t) {
  io.ints({one(NWIND(t)), one(TRFSS(t))});
  // Both checks come before the values are used: the winding count sets the length of the runs
  // below, and TRFSS selects an entry of NBUS.
  io.check(NWIND(t), 0, WNDNODE1.extent(1), of("NWIND", t));
  // TRFSS may carry either sign, so its magnitude is what must lie in 1..NSS. Widening before abs
  // keeps the most negative 32-bit value from overflowing.
  io.check(std::abs(static_cast<int64_t>(TRFSS(t))), 1, NSS, of("The subsystem TRFSS", t));
  // The writer takes a negative winding count for none.
  const int32_t w = std::max(NWIND(t), 0);
  io.ints({firsts(WNDNODE1, 1, w, t)});
  io.ints({firsts(WNDNODE2, 1, w, t)});
  // Node numbers can be judged only once they have been read. The bound is the bus count of the
  // transformer's own subsystem, and 0 is accepted as well.
  if constexpr (Io::reading) {
    const int32_t ss = std::abs(TRFSS(t));
    io.check_all(firsts(WNDNODE1, 1, w, t), 0, NBUS(ss), of("A winding node of WNDNODE1", t));
    io.check_all(firsts(WNDNODE2, 1, w, t), 0, NBUS(ss), of("A winding node of WNDNODE2", t));
  }
  for (FArray<double, 2>* a : {&WNDVOLT, &WNDHIST, &WNDHISTOLD, &WNDICORE, &NETRW08, &NETRW12, &NETRW11})
    io.reals({firsts(*a, 1, w, t)});
  io.reals({one(TRFXW11(t)), one(TRFXW10(t)), one(TRFXW09(t)), one(TRFXW08(t)), one(TRFXW07(t)),
            one(TRFXW06(t)), one(TRFRW12(t)), one(TRFRW10(t))});
  io.reals({firsts(TRFRW13, 1, w, t)});
  io.reals({firsts(TRFRW11, 1, w, t)});
  // The 23 elements go out as records of 8, 8 and 7, so each fits on one line of eight reals.
  for (FArray<double, 2>* a : {&NETRW10, &NETRW09}) {
    io.reals({firsts(*a, 1, 8, t)});
    io.reals({firsts(*a, 9, 16, t)});
    io.reals({firsts(*a, 17, 23, t)});
  }
  for (FArray<double, 2>* a : {&TRFRW09, &TRFRW08}) {
    io.reals({firsts(*a, 1, 5, t)});
    io.reals({firsts(*a, 6, 10, t)});
  }
  io.ints({one(TRFXW05(t)), one(TRFXW04(t)), one(TRFXW03(t)), one(TRFXW02(t)), one(TRFSAT(t))});
  io.ints({firsts(TRFIW01, 1, 23, t)});
  // Each w by w matrix goes column by column, with the four arrays alternating inside a column: w
  // = 3 gives 12 records of three values.
  for (int32_t k = 1; k <= w; ++k)
    for (FArray<double, 3>* a : {&TRFYOLD, &TRFYNEW, &TRFRW03, &TRFRW02}) io.reals({firsts(*a, 1, w, k, t)});
}

template <class Io>
void transformers(Io& io) {
  // NTRF is not transferred here and must already be set. It is checked before it serves as a loop
  // limit and subscript.
  io.check(NTRF, 0, NWIND.extent(1), "TRAFOS");
  if (NTRF <= 0) return;
  io.heading("!*** TRANSFORMER DATA");
  for (int32_t t = 1; t <= NTRF; ++t) transformer(io, t);
}

// The six sizes share one record and are checked at once, because modal_lines uses them both as
// run lengths and to decide which sections exist.
template <class Io>
void line_counts(Io& io) {
  io.ints({one(TLIV03), one(TLIV04), one(TLIV05), one(TLIV06), one(TLIV07), one(TLIV08)});
  io.check(TLIV03, 0, TLTWBUF1.extent(1), "TLIV03, the travelling-wave buffers,");
  io.check(TLIV04, 0, TLTI.extent(1), "TLIV04, the transformation terms,");
  io.check(TLIV05, 0, TLRCTR1.extent(1), "TLIV05, the transformation poles,");
  io.check(TLIV06, 0, TLZSURG1.extent(1), "TLIV06, the surge-impedance poles,");
  io.check(TLIV07, 0, TLRCPF1.extent(1), "TLIV07, the propagation poles,");
  // The modes fill several tables, so the smallest of these extents is the limit.
  io.check(TLIV08, 0, std::min({TLMODE01.extent(1), TLMODE03.extent(1), TLRW07.extent(1)}),
           "TLIV08, the line modes,");
}

// Bergeron and frequency-dependent modal lines.
template <class Io>
void modal_lines(Io& io) {
  io.check(NTLINE, 0, TLNAME.extent(1), "TLINES");
  if (NTLINE <= 0) return;
  const int32_t nl = NTLINE;
  io.heading("!*** TRANSMISSION LINE DATA");
  io.heading("!*** Dimensions:");
  line_counts(io);
  io.heading("!*** Basic info:");
  io.names(firsts(TLNAME, 1, nl));
  for (FArray<int32_t, 1>* a : {&TLBASIC1, &TLBASIC2, &TLBASIC3, &TLBASIC4}) io.ints({firsts(*a, 1, nl)});
  io.logical_list(firsts(TLBASIC5, 1, nl));
  // This and the following optional sections appear only when their count is positive. Writer and
  // reader decide from the same counts, so an absent section needs no marker in the file.
  if (TLIV08 > 0) {
    const int32_t m = TLIV08;
    io.heading("!*** Modes:");
    for (FArray<int32_t, 1>* a : {&TLMODE01, &TLMODE02, &TLMODE03, &TLMODE04, &TLMODE05, &TLMODE06, &TLXW01})
      io.ints({firsts(*a, 1, m)});
    for (FArray<double, 1>* a :
         {&TLXW06, &TLMODE07, &TLMODE08, &TLMODE09, &TLMODE10, &TLMODE11, &TLXW05, &TLXW04, &TLXW03})
      io.reals({firsts(*a, 1, m)});
    for (FArray<double, 2>* a : {&TLRW07, &TLRW06}) {
      io.reals({firsts(*a, 1, m, 1)});
      io.reals({firsts(*a, 1, m, 2)});
    }
  }
  if (TLIV03 > 0) {
    io.heading("!*** Travelling wave buffers:");
    for (FArray<double, 1>* a : {&TLTWBUF1, &TLTWBUF2, &TLTWBUF3, &TLTWBUF4}) io.reals({firsts(*a, 1, TLIV03)});
  }
  if (TLIV04 > 0) {
    io.heading("!*** Constant transformation terms (TI):");
    io.reals({firsts(TLTI, 1, TLIV04)});
  }
  if (TLIV05 > 0) {
    io.heading("!*** Recur. conv. data for transforms:");
    for (FArray<double, 1>* a : {&TLRCTR1, &TLRCTR2, &TLRCTR3, &TLRCTR4, &TLRCTR5, &TLRCTR6, &STORW02})
      io.reals({firsts(*a, 1, TLIV05)});
  }
  // The propagation section precedes the surge-impedance one although TLIV07 follows TLIV06 in the
  // count record; the order here is the order in the file.
  if (TLIV07 > 0) {
    io.heading("!*** Recur. conv. data for prop. func.:");
    for (FArray<Cplx, 1>* a : {&TLRCPF1, &TLRCPF2, &TLRCPF3, &TLRCPF4, &TLRCPF5}) io.complexes(firsts(*a, 1, TLIV07));
  }
  if (TLIV06 > 0) {
    io.heading("!*** Fre-dep data for surge impedance:");
    for (FArray<Cplx, 1>* a : {&TLZSURG1, &TLZSURG2, &TLZSURG3, &TLZSURG4}) io.complexes(firsts(*a, 1, TLIV06));
  }
  io.heading("!*** Additional bergeron data:");
  io.reals({firsts(TLBERG1, 1, nl)});
  io.reals({seconds(TLBERG2, 1, 1, nl)});
  io.reals({seconds(TLBERG2, 2, 1, nl)});
}

// The terminal table of all line families, written at its working size.
template <class Io>
void terminals(Io& io) {
  // The test needs the counts of all three line families, so this block has to run after the
  // phase-domain and MFDTD blocks have dealt with theirs.
  if (NTLINE + NTLPHASE + NTLMFDTD <= 0 || ND58 <= 0) return;
  for (int32_t j = 1; j <= ND58; ++j) io.ints({seconds(RUNIW01, j, 1, 3)});
  if (ND5 <= 0) return;
  // With ND58 = 2 and ND5 = 3 this makes six records of three reals, after the two integer records
  // above.
  for (int32_t j = 1; j <= ND58; ++j)
    for (int32_t l = 1; l <= ND5; ++l) io.reals({firsts(TLRW01, 1, ND5, l, j)});
}

template <class Io>
void harmonics(Io& io) {
  // Unlike NTRF and NTLINE, this count is transferred here, so its record is present even when
  // there are no entries and no heading follows.
  io.ints({one(NHARM)});
  io.check(NHARM, 0, std::min(HARMMAX, HARMTYPE.extent(1)), "NHARM, the harmonic-solution entries,");
  if (NHARM <= 0) return;
  io.heading("!*** HARMONIC SOLUTION DATA");
  for (FArray<int32_t, 1>* a :
       {&HARMTYPE, &HARMINT2, &HARMINT3, &HARMINT4, &HARMINT5, &HARMINT6, &HARMINT7, &HARMINT8})
    io.ints({firsts(*a, 1, NHARM)});
  for (FArray<double, 1>* a : {&HARMVAL1, &HARMVAL2, &HARMVAL3, &HARMVAL4, &HARMVAL5})
    io.reals({firsts(*a, 1, NHARM)});
}

}  // namespace

// The order of these calls is the order of the blocks in the file. Blocks without entries may
// contribute no records at all, so the reader depends on having the same counts in place as the
// writer had.
template <class Io>
void COMPONENT_BLOCKS(Io& io) {
  transformers(io);
  modal_lines(io);
  PHASE_DOMAIN_BLOCK(io);
  MFDTD_BLOCK(io);
  terminals(io);
  harmonics(io);
}

// The template bodies are visible only in this source file, so both sides are instantiated here
// for other sources to link against.
template void COMPONENT_BLOCKS(SnapOut&);
template void COMPONENT_BLOCKS(SnapIn&);

}  // namespace kavro::snapio
