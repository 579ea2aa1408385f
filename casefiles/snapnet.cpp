// The block of one subsystem in a snapshot: everything its network solution
// needs to go on without rebuilding anything.
#include <algorithm>
#include <cstdint>
#include <string>

#include "casefiles/snapblocks.h"
#include "storage/ssmat.h"
#include "storage/arrays.h"
#include "storage/dims.h"

namespace kavro::snapio {

namespace {

// "NAME(s)" for the reader's reports.
std::string of(std::string_view name, int32_t s) {
  // The call of("NBUS", 2) gives "NBUS(2)". The string is built when writing too, where the check
  // ignores it.
  return std::string(name) + "(" + std::to_string(s) + ")";
}

// A branch array under its tag, branches 1 to b of subsystem s.
template <class Io>
void branch_reals(Io& io, std::string_view tag, FArray<double, 2>& a, int32_t b, int32_t s) {
  // With b = 20 the writer puts the values on three lines, 8 to a line, and the reader takes them
  // back in one read.
  io.heading(tag);
  io.reals({firsts(a, 1, b, s)});
}
template <class Io>
void branch_ints(Io& io, std::string_view tag, FArray<int32_t, 2>& a, int32_t b, int32_t s) {
  io.heading(tag);
  io.ints({firsts(a, 1, b, s)});
}
template <class Io>
void branch_flags(Io& io, std::string_view tag, FArray<int32_t, 2>& a, int32_t b, int32_t s) {
  io.heading(tag);
  io.logicals(firsts(a, 1, b, s));
}

// Expects NBRANCH(s) and n to have been checked by SUBSYSTEM_BLOCK, since they bound the runs and
// the node numbers. The order of the tags is the file's layout: moving one makes the reader refuse
// snapshots already written.
template <class Io>
void branches(Io& io, int32_t s, int32_t n) {
  const int32_t b = NBRANCH(s);
  io.heading("!*** Branch data");
  branch_reals(io, "!CBR", CBR, b, s);
  branch_reals(io, "!CCBR", CCBR, b, s);
  branch_reals(io, "!CCBRD", CCBRD, b, s);
  branch_reals(io, "!EBR", EBR, b, s);
  branch_reals(io, "!EBRD", EBRD, b, s);
  branch_reals(io, "!GEQ", GEQ, b, s);
  branch_reals(io, "!GEQD", GEQD, b, s);
  branch_reals(io, "!RLG", RLG, b, s);
  branch_reals(io, "!RCG", RCG, b, s);
  branch_reals(io, "!RCL", RCL, b, s);
  branch_reals(io, "!RSC", RSC, b, s);
  branch_reals(io, "!RSL", RSL, b, s);
  branch_reals(io, "!CCL", CCL, b, s);
  branch_reals(io, "!CCLD", CCLD, b, s);
  branch_reals(io, "!CCC", CCC, b, s);
  branch_reals(io, "!CCCD", CCCD, b, s);
  branch_reals(io, "!G2L", G2L, b, s);
  branch_reals(io, "!G2C", G2C, b, s);
  branch_reals(io, "!V12L", V12L, b, s);
  branch_reals(io, "!V20L", V20L, b, s);
  branch_reals(io, "!BRANCH_R", BRANCH_R, b, s);
  branch_reals(io, "!BRANCH_L", BRANCH_L, b, s);
  branch_reals(io, "!BRANCH_C", BRANCH_C, b, s);
  branch_ints(io, "!IEF", IEF, b, s);
  // 0 is accepted beside the bus numbers 1 to n.
  io.check_all(firsts(IEF, 1, b, s), 0, n, "A from-node of IEF");
  branch_ints(io, "!IET", IET, b, s);
  io.check_all(firsts(IET, 1, b, s), 0, n, "A to-node of IET");
  // A device header in STORI, or minus the run-time constants of a
  // user-defined switch.
  branch_ints(io, "!THISBR", THISBR, b, s);
  io.check_all(firsts(THISBR, 1, b, s), -RTCI.extent(1), STORI.extent(1), "An entry of THISBR");
  // The range of the check leaves out just INT32_MIN, whose magnitude does not fit in an int32_t.
  branch_ints(io, "!IORV", IORV, b, s);
  // The solution takes the magnitude of an event code; codes it does not
  // know watch nothing.
  io.check_all(firsts(IORV, 1, b, s), -INT32_MAX, INT32_MAX, "An event code of IORV");
  branch_flags(io, "!RESISTOR", RESISTOR, b, s);
  branch_flags(io, "!INDUCTOR", INDUCTOR, b, s);
  branch_flags(io, "!CAPACITR", CAPACITR, b, s);
  branch_flags(io, "!SOURCE", SOURCE, b, s);
  branch_flags(io, "!SWITCH", SWITCH, b, s);
  branch_flags(io, "!IDEALBR", IDEALBR, b, s);
  branch_flags(io, "!OPENBR", OPENBR, b, s);
  branch_flags(io, "!DEFRDBR", DEFRDBR, b, s);
  branch_flags(io, "!FLIPIDLBR", FLIPIDLBR, b, s);
}

// The switches, each at the branch number its line gives; reading one marks
// that branch a switch.
template <class Io>
void switches(Io& io, int32_t s) {
  io.heading("!*** SWITCHING BRANCH DATA");
  for (int32_t k = 1; k <= NSWBR(s); ++k) {
    // A local copy takes the number from the file, so that it is checked before it serves as a
    // subscript; when writing, the same value is stored back.
    int32_t b = SWBRNO(k, s);
    io.index(b);
    io.check(b, 1, NBRANCH(s), of("A switch branch of SWBRNO", s));
    SWBRNO(k, s) = b;
    // The values are kept by branch, not by k: if the second switch is branch 7, they go to
    // SWBRDAT1(7, s) and its companions.
    io.reals({one(SWBRDAT1(b, s)), one(SWBRDAT2(b, s)), one(NETRW01(b, s)), one(GSWON(b, s)),
              one(GSWOFF(b, s)), one(ISWFORCE(b, s))});
    if constexpr (Io::reading) SWITCH(b, s) = LTRUE;
  }
}

}  // namespace

// Writes or reads subsystem s in one fixed order: counts first, then the node data, sparsity and
// matrix they size, then branches and switches. Each count is checked as soon as it is read,
// because later bounds and runs are taken from it.
template <class Io>
void SUBSYSTEM_BLOCK(Io& io, int32_t s) {
  const View2<double> gm = GET_GM(s);
  const View2<int8_t> mask = GET_SPARS(s);
  io.heading_fmt("(/,'!*** SUBSYSTEM: ',I3)", "!*** SUBSYSTEM: ", s);
  io.count(NBUS(s), " / Busses");
  // n subscripts the node arrays as well as gm and mask, so the smaller of the two sizes is the
  // limit.
  io.check(NBUS(s), 0, std::min(ND1, gm.rows()), of("NBUS", s));
  const int32_t n = NBUS(s);
  io.count(NNORTON(s), " / Norton buses");
  io.check(NNORTON(s), 0, n, of("NNORTON", s));
  io.count(NBRANCH(s), " / Branches");
  io.check(NBRANCH(s), 0, ND15, of("NBRANCH", s));
  io.count(NSWBR(s), " / Switches");
  io.check(NSWBR(s), 0, NBRANCH(s), of("NSWBR", s));
  io.count(NTRFSS(s), " / Transformers");
  io.check(NTRFSS(s), 0, ND4, of("NTRFSS", s));
  io.logical_count(IDEALSS(s), " / Ideal Subsystem?");
  io.count(MXINV(s), " / Start Node for Triang.");

  if (NNORTON(s) > 0) {
    io.heading("!*** Norton buses");
    // Each Norton bus is a line with its number m and a line with two values, stored under m
    // rather than k.
    for (int32_t k = 1; k <= NNORTON(s); ++k) {
      int32_t m = NORTBUS(k, s);
      io.index(m);
      io.check(m, 1, n, of("A Norton bus of NORTBUS", s));
      NORTBUS(k, s) = m;
      io.reals({one(NETXW07(m, s)), one(NETXW06(m, s))});
    }
  }

  io.heading("!*** General node data");
  io.reals({firsts(VNODE, 1, n, s)});
  io.reals({firsts(RUNRW01, 1, n, s)});
  io.reals({firsts(NODECUR, 1, n, s)});
  io.reals({firsts(NETRW04, 1, n, s)});
  io.reals({firsts(TLINJ, 1, n, s)});
  io.reals({firsts(NETXW05, 1, n, s)});

  io.heading("!*** Sparsity information");
  io.ints({firsts(SPINFO1, 1, n, s), firsts(SPINFO2, 1, n, s)});
  // The last bus's entry gives the length of SPINFO3, so it can be used only after the read above:
  // SPINFO2(n, s) = 7 means entries 1 to 7 follow. Without buses there is no such entry, and the
  // length is 0.
  const int32_t lower = n > 0 ? SPINFO2(n, s) : 0;
  io.check(lower, 0, SPINFO3.extent(1), "SPINFO2(NBUS, " + std::to_string(s) + "), the last lower entry,");
  io.ints({firsts(SPINFO3, 1, lower, s)});
  io.ints({firsts(NETIW10, 1, n, s), firsts(NETIW09, 1, n, s)});
  const int32_t upper = n > 0 ? NETIW09(n, s) : 0;
  io.check(upper, 0, NETIW11.extent(1), "NETIW09(NBUS, " + std::to_string(s) + "), the last upper entry,");
  io.ints({firsts(NETIW11, 1, upper, s)});

  io.heading("!*** Sparsity matrix");
  // The mask must come before the conductances, as it alone tells the reader which of them follow.
  for (int32_t i = 1; i <= n; ++i) io.digits(mask, i, n);
  // The conductances where the mask is set, one to a line.
  io.heading("!*** Node conductances [GM]");
  // No row or column is written with a value; both sides find the place by the same walk. Mask
  // rows 101, 010, 101 give five lines: (1,1), (1,3), (2,2), (3,1), (3,3).
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j)
      if (LTEST8(mask(i, j))) io.reals({one(gm(i, j))});

  // With a count of 0 the section is left out, heading included; the reader knows this from the
  // counts above.
  if (NBRANCH(s) > 0) branches(io, s, n);
  if (NSWBR(s) > 0) switches(io, s);
}

// The template's body is visible only here, so both sides are instantiated for the callers in
// other files.
template void SUBSYSTEM_BLOCK(SnapOut&, int32_t);
template void SUBSYSTEM_BLOCK(SnapIn&, int32_t);

}  // namespace kavro::snapio
