// The check of the line tables before a run's first step, on which the
// unchecked walks of the per-step line routines rely.
#include <string>

#include "lines/tlstep.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"

namespace kavro::tlstep {

namespace {

[[noreturn]] void unfit(const std::string& what, int64_t value, int64_t lo, int64_t hi) {
  WRITE_LIST(OUTUNIT, {"ERROR: TLINE_STEP: The line tables do not fit their arrays:"});
  WRITE_LIST(OUTUNIT, {what, " is ", value, ", not within ", lo, " to ", hi});
  ABNORMAL_END("TLINE_STEP", 0);
}

void within(const std::string& what, int64_t value, int64_t lo, int64_t hi) {
  if (value < lo || value > hi) unfit(what, value, lo, hi);
}

std::string at(const char* table, int64_t i) { return std::string(table) + "(" + std::to_string(i) + ")"; }

// The subsystems and nodes of one line's ends: n conductors from `base` in
// the node tables.
void ends(const char* s1name, const char* s2name, int32_t line, int32_t s1, int32_t s2,
          const FArray<int32_t, 1>& sending, const FArray<int32_t, 1>& receiving, int64_t base,
          int32_t n) {
  if (n < 1) return;
  within(at(s1name, line), s1, 1, VNODE.extent(2));
  within(at(s2name, line), s2, 1, VNODE.extent(2));
  within(std::string("the conductors of line ") + std::to_string(line), base + n, 0,
         sending.extent(1));
  for (int32_t k = 1; k <= n; ++k) {
    within(at(sending.name(), base + k), sending(base + k), 1, VNODE.extent(1));
    within(at(receiving.name(), base + k), receiving(base + k), 1, VNODE.extent(1));
  }
}

void modal_lines() {
  int64_t q0 = 0, t0 = 0, b = 0, g = 0, h = 0;
  for (int32_t i = 1; i <= NTLINE; ++i) {
    const int32_t n = TLBASIC3(i);
    within(at("TLBASIC3", i), n, 0, ND5);
    within("the modes of the modal lines", q0 + n, 0, ND36);
    within("the transformation entries", t0 + int64_t{n} * n, 0, ND32);
    ends("TLBASIC1", "TLBASIC2", i, TLBASIC1(i), TLBASIC2(i), TLMODE05, TLMODE04, q0, n);
    for (int32_t k = 1; k <= n; ++k) {
      const int64_t q = q0 + k;
      const int32_t L = TLMODE06(q);
      within(at("TLMODE06", q), L, 1, ND31);
      within("the travelling-wave rings", b + L, 0, ND31);
      within(at("TLXW01", q), TLXW01(q), 1, L);
      b += L;
      if (TLBASIC4(i) != 1) continue;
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

void other_lines() {
  int64_t base = 0;
  for (int32_t i = 1; i <= NTLPHASE; ++i) {
    const int32_t n = PHBASIC3(i);
    within(at("PHBASIC3", i), n, 0, ND5);
    ends("PHBASIC1", "PHBASIC2", i, PHBASIC1(i), PHBASIC2(i), RUNIW02, RUNIW03, base, n);
    base += n;
  }
  base = 0;
  for (int32_t i = 1; i <= NTLMFDTD; ++i) {
    const int32_t n = MFBASIC3(i);
    within(at("MFBASIC3", i), n, 0, ND5);
    ends("MFBASIC1", "MFBASIC2", i, MFBASIC1(i), MFBASIC2(i), MFNODE2, MFNODE1, base, n);
    base += n;
  }
}

// Every line has its row, and every row names a line of its family.
void terminal_rows() {
  within("NTLTERM", NTLTERM, 0, ND58);
  int32_t count[4] = {0, 0, 0, 0};
  for (int32_t r = 1; r <= NTLTERM; ++r) {
    const int32_t type = RUNIW01(r, 1);
    within(at("RUNIW01", r), type, 0, 3);
    const int32_t family = type <= 1 ? 0 : type - 1;
    ++count[family];
    const int32_t lines[] = {NTLINE, NTLPHASE, NTLMFDTD};
    within(at("the line of row", r), RUNIW01(r, 2), 1, lines[family]);
  }
  within("the modal lines with a row", NTLINE, 0, count[0]);
  within("the phase-domain lines with a row", NTLPHASE, 0, count[1]);
  within("the MFDTD lines with a row", NTLMFDTD, 0, count[2]);
  // The offsets of the rows, which the line-end currents take.
  for (int32_t r = 1; r <= NTLTERM; ++r) {
    const int32_t type = RUNIW01(r, 1);
    const int32_t line = RUNIW01(r, 2);
    const int32_t n = type <= 1 ? TLBASIC3(line) : type == 2 ? PHBASIC3(line) : MFBASIC3(line);
    const int32_t size = type <= 1 ? TLMODE05.extent(1) : type == 2 ? RUNIW02.extent(1)
                                                                    : MFNODE2.extent(1);
    within(at("the conductors of row", r), int64_t{RUNIW01(r, 3)} + n, n, size);
  }
}

}  // namespace

void VALIDATE() {
  within("NTLINE", NTLINE, 0, ND6);
  within("NTLPHASE", NTLPHASE, 0, ND41);
  within("NTLMFDTD", NTLMFDTD, 0, ND53);
  modal_lines();
  other_lines();
  terminal_rows();
}

}  // namespace kavro::tlstep
