// The check of the line tables before a run's first step, on which the
// unchecked walks of the per-step line routines rely.
#include <algorithm>
#include <string>

#include "lines/tlstep.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"

namespace kavro::tlstep {

namespace {

// Ends the run for a condition that has no range to quote, such as a zero pole; the caller passes
// the whole sentence.
[[noreturn]] void unfit_text(const std::string& text) {
  WRITE_LIST(OUTUNIT, {"ERROR: TLINE_STEP: The line tables do not fit their arrays:"});
  WRITE_LIST(OUTUNIT, {text});
  ABNORMAL_END("TLINE_STEP", 0);
}

// The value and its bounds are 64-bit so that running totals over all lines are tested and printed
// without wrapping.
[[noreturn]] void unfit(const std::string& what, int64_t value, int64_t lo, int64_t hi) {
  WRITE_LIST(OUTUNIT, {"ERROR: TLINE_STEP: The line tables do not fit their arrays:"});
  WRITE_LIST(OUTUNIT, {what, " is ", value, ", not within ", lo, " to ", hi});
  ABNORMAL_END("TLINE_STEP", 0);
}

// Both bounds are inclusive, and an empty range such as 1 to 0 refuses every value; several
// callers rely on that.
void within(const std::string& what, int64_t value, int64_t lo, int64_t hi) {
  if (value < lo || value > hi) unfit(what, value, lo, hi);
}

std::string at(const char* table, int64_t i) { return std::string(table) + "(" + std::to_string(i) + ")"; }

// The subsystems and nodes of one line's ends: n conductors from `base` in
// the node tables.
void ends(const char* s1name, const char* s2name, int32_t line, int32_t s1, int32_t s2,
          const FArray<int32_t, 1>& sending, const FArray<int32_t, 1>& receiving, int64_t base,
          int32_t n) {
  // A line without conductors has no nodes to look up, so its subsystem numbers are left untested.
  if (n < 1) return;
  within(at(s1name, line), s1, 1, VNODE.extent(2));
  within(at(s2name, line), s2, 1, VNODE.extent(2));
  // Tested before the loop, which reads the node tables at base + 1 to base + n.
  within(std::string("the conductors of line ") + std::to_string(line), base + n, 0,
         sending.extent(1));
  for (int32_t k = 1; k <= n; ++k) {
    within(at(sending.name(), base + k), sending(base + k), 1, VNODE.extent(1));
    within(at(receiving.name(), base + k), receiving(base + k), 1, VNODE.extent(1));
  }
}

// The modal tables are packed line after line, so the walk carries running offsets: q0 for modes,
// t0 for n by n transformation blocks, b for ring slots, g and h for the two sets of poles. Lines
// of 3 and 2 conductors take q0 to 3 and then 5, t0 to 9 and then 13.
void modal_lines() {
  int64_t q0 = 0, t0 = 0, b = 0, g = 0, h = 0;
  for (int32_t i = 1; i <= NTLINE; ++i) {
    const int32_t n = TLBASIC3(i);
    // Must come first: n sizes the offsets, the node walk and the mode loop below.
    within(at("TLBASIC3", i), n, 0, ND5);
    within("the modes of the modal lines", q0 + n, 0, ND36);
    within("the transformation entries", t0 + int64_t{n} * n, 0, ND32);
    ends("TLBASIC1", "TLBASIC2", i, TLBASIC1(i), TLBASIC2(i), TLMODE05, TLMODE04, q0, n);
    for (int32_t k = 1; k <= n; ++k) {
      const int64_t q = q0 + k;
      const int32_t L = TLMODE06(q);
      within(at("TLMODE06", q), L, 1, ND31);
      within("the travelling-wave rings", b + L, 0, ND31);
      // The position has to lie in this mode's own ring, not merely in the array: a ring of 10
      // slots accepts 1 to 10.
      within(at("TLXW01", q), TLXW01(q), 1, L);
      b += L;
      // Lines with another value here add no poles, so g and h stay where they are for the next
      // line.
      if (TLBASIC4(i) != 1) continue;
      // Each count is bounded before it is added, so a negative one cannot pull the running total
      // back into range.
      within(at("TLMODE02", q), TLMODE02(q), 0, ND34);
      within(at("TLMODE01", q), TLMODE01(q), 0, ND35);
      g += TLMODE02(q);
      h += TLMODE01(q);
      within("the propagation poles", g, 0, ND34);
      within("the surge-impedance poles", h, 0, ND35);
    }
    q0 += n;
    t0 += int64_t{n} * n;
  }
}

// The phase-domain lines: conductors, delay groups, ring slots and the
// packed tables walked in order.
void phase_lines() {
  // Sizes of the packed tables, summed over all lines. Every term added has been checked to be
  // non-negative, so the tests of the final sums after the loop cover each partial offset too.
  int64_t base = 0, rings = 0, hres = 0, yres = 0, states = 0, direct = 0;
  const int32_t wide = std::min<int32_t>(ND43, ND5);
  for (int32_t p = 1; p <= NTLPHASE; ++p) {
    const int32_t n = PHBASIC3(p);
    within(at("PHBASIC3", p), n, 0, wide);
    ends("PHBASIC1", "PHBASIC2", p, PHBASIC1(p), PHBASIC2(p), RUNIW02, RUNIW03, base, n);
    base += n;
    const int32_t groups = PHBASIC5(p);
    within(at("PHBASIC5", p), groups, 0, ND43);
    const int32_t M = TLIW04(p);
    within(at("TLIW04", p), M, 0, ND44);
    // A ring has one slot more than M. With M = 4 and 3 conductors it has 5 slots and adds 15 ring
    // entries.
    const int64_t slots = int64_t{M} + 1;
    within(at("PHBASIC4", p), PHBASIC4(p), 0, slots);
    rings += n * slots;
    for (int32_t g = 1; g <= groups; ++g) {
      // With M = 0 the range is empty, so a line that has groups needs M of at least 1.
      within(at("TLIW05 of the line", p), TLIW05(p, g), 1, M);
      within(at("TLIW06 of the line", p), TLIW06(g, p), 1, slots);
      within(at("TLIW07 of the line", p), TLIW07(g, p), 0, ND49);
      // For 3 conductors and a group of 4 poles this adds 36 residues, 12 states and 9 direct
      // terms.
      hres += int64_t{n} * n * TLIW07(g, p);
      states += int64_t{n} * TLIW07(g, p);
      direct += int64_t{n} * n;
    }
    for (int32_t j = 1; j <= n; ++j) {
      within(at("TLIW08 of the line", p), TLIW08(j, p), 0, ND49);
      yres += int64_t{n} * TLIW08(j, p);
    }
  }
  within("the phase-domain rings", rings, 0, ND44);
  within("the phase-domain direct terms", direct, 0, ND45);
  within("the phase-domain propagation residues", hres, 0, ND46);
  within("the phase-domain admittance residues", yres, 0, ND47);
  within("the phase-domain propagation states", states, 0, ND48);
}

// The MFDTD lines: conductors, segments and poles within their tables.
void mfdtd_lines() {
  int64_t base = 0;
  const int32_t wide = std::min<int32_t>(ND55, ND5);
  for (int32_t l = 1; l <= NTLMFDTD; ++l) {
    const int32_t n = MFBASIC3(l);
    within(at("MFBASIC3", l), n, 0, wide);
    ends("MFBASIC1", "MFBASIC2", l, MFBASIC1(l), MFBASIC2(l), MFNODE2, MFNODE1, base, n);
    base += n;
    if (n < 1) continue;
    // The upper bound stays one below ND57.
    within(at("TLIW02", l), TLIW02(l), 1, int64_t{ND57} - 1);
    // Bounds the pole count before the loop below reads that many entries of TLCW02.
    within(at("TLIW01", l), TLIW01(l), 0, ND56);
    // PSI_SEGMENT works with residues divided by their pole, so a zero pole would leave no finite
    // quotient.
    for (int32_t k = 1; k <= TLIW01(l); ++k)
      if (TLCW02(k, l) == Cplx{})
        unfit_text("pole " + std::to_string(k) + " of MFDTD line " + std::to_string(l) + " is 0");
  }
}

// Every line has its row, and every row names a line of its family.
void terminal_rows() {
  within("NTLTERM", NTLTERM, 0, ND58);
  int32_t count[4] = {0, 0, 0, 0};
  for (int32_t r = 1; r <= NTLTERM; ++r) {
    const int32_t type = RUNIW01(r, 1);
    within(at("RUNIW01", r), type, 0, 3);
    // Types 0 and 1 are both modal and share family 0; type 2 gives 1 and type 3 gives 2.
    const int32_t family = type <= 1 ? 0 : type - 1;
    ++count[family];
    const int32_t lines[] = {NTLINE, NTLPHASE, NTLMFDTD};
    // A row whose family has no lines fails here, because the range becomes 1 to 0.
    within(at("the line of row", r), RUNIW01(r, 2), 1, lines[family]);
  }
  // The test compares counts: 4 modal lines need at least 4 modal rows.
  within("the modal lines with a row", NTLINE, 0, count[0]);
  within("the phase-domain lines with a row", NTLPHASE, 0, count[1]);
  within("the MFDTD lines with a row", NTLMFDTD, 0, count[2]);
  // The offsets of the rows, which the line-end currents take.
  for (int32_t r = 1; r <= NTLTERM; ++r) {
    const int32_t type = RUNIW01(r, 1);
    // The first loop has already bounded this line number, so the conductor tables can be read
    // with it.
    const int32_t line = RUNIW01(r, 2);
    const int32_t n = type <= 1 ? TLBASIC3(line) : type == 2 ? PHBASIC3(line) : MFBASIC3(line);
    const int32_t size = type <= 1 ? TLMODE05.extent(1) : type == 2 ? RUNIW02.extent(1)
                                                                    : MFNODE2.extent(1);
    // Adding n to both sides tests the offset from both ends: with n = 3 and a table of 12,
    // offsets 0 to 9 pass.
    within(at("the conductors of row", r), int64_t{RUNIW01(r, 3)} + n, n, size);
  }
}

}  // namespace

// The line counts come first because the walks loop over them, and the rows last because they look
// up conductor counts that the walks have bounded.
void VALIDATE() {
  within("NTLINE", NTLINE, 0, ND6);
  within("NTLPHASE", NTLPHASE, 0, ND41);
  within("NTLMFDTD", NTLMFDTD, 0, ND53);
  modal_lines();
  phase_lines();
  mfdtd_lines();
  terminal_rows();
}

}  // namespace kavro::tlstep
