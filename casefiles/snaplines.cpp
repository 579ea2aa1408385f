// The phase-domain and MFDTD line blocks of a snapshot, whose tables vary in
// size from line to line or are carried at their full working dimensions.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "casefiles/snapblocks.h"
#include "storage/arrays.h"
#include "storage/dims.h"

namespace kavro::snapio {

namespace {

// The sizes of the phase-domain sparse tables, summed over the lines as the
// blocks are walked.
struct SparseSizes {
  int64_t n1 = 0;  // NG entries times modes squared: PHSPARSE1
  int64_t n2 = 0;  // MODEPH entries times modes: PHSPARSE2
  int64_t n3 = 0;  // NG entries times modes: PHSPARSE3, PHSPARSE4
  int64_t n4 = 0;  // NG count times modes squared: PHSPARSE5
  int64_t n5 = 0;  // modes times (TLIW04 + 1): PHSPARSE6, PHSPARSE7
};

// acc += a * b * c, held at the largest value when it would overflow (only
// counts read from a damaged file come near it, and they are refused).
void add_product(int64_t& acc, int64_t a, int64_t b, int64_t c) {
  int64_t p = 0;
  if (__builtin_mul_overflow(a, b, &p) || __builtin_mul_overflow(p, c, &p) ||
      __builtin_add_overflow(acc, p, &acc))
    acc = INT64_MAX;
}

template <class Io>
void phase_line(Io& io, int32_t f, SparseSizes& z) {
  const int32_t a = PHBASIC3(f);
  const int32_t m = PHBASIC5(f);
  io.heading("!*** Data for Line: ", f);
  if (m > 0) {
    io.heading("!*** NG Parameters");
    io.ints({firsts(TLIW06, 1, m, f)});
    io.ints({seconds(TLIW05, f, 1, m)});
    io.ints({firsts(TLIW07, 1, m, f)});
    io.check_all(firsts(TLIW07, 1, m, f), 0, TLCW05.extent(1), "An NG size of TLIW07");
    io.reals({seconds(TLXW11, f, 1, m)});
  }
  if (a > 0) {
    io.heading("!*** MODEPH Parameters");
    io.ints({firsts(TLIW08, 1, a, f)});
    io.check_all(firsts(TLIW08, 1, a, f), 0, TLCW06.extent(1), "A MODEPH size of TLIW08");
    for (FArray<double, 2>* x : {&TLXW10, &TLXW09, &TLXW08, &TLXW07}) io.reals({firsts(*x, 1, a, f)});
    std::vector<Run<double>> matrix;
    for (int32_t k = 1; k <= a; ++k) matrix.push_back(firsts(TLRW21, 1, a, k, f));
    io.reals(matrix);
  }
  for (int32_t i = 1; i <= m; ++i) {
    const int32_t g = TLIW07(i, f);
    if (g > 0) io.complexes(firsts(TLCW05, 1, g, i, f));
    if (a > 0) {
      io.reals({firsts(TLRW20, 1, a, i, f)});
      io.reals({firsts(TLRW19, 1, a, i, f)});
    }
    add_product(z.n1, g, a, a);
    add_product(z.n3, g, a, 1);
    add_product(z.n4, a, a, 1);
  }
  for (int32_t k = 1; k <= a; ++k) {
    const int32_t g = TLIW08(k, f);
    if (g > 0)
      for (FArray<Cplx, 3>* x : {&TLCW06, &TLCW04, &TLCW03}) io.complexes(firsts(*x, 1, g, k, f));
    add_product(z.n2, g, a, 1);
  }
  add_product(z.n5, a, int64_t{TLIW04(f)} + 1, 1);
}

// The sparse tables, after the sizes that the writer derived from the lines
// (and that the reader must find the same).
template <class Io>
void sparse_tables(Io& io, const SparseSizes& z) {
  io.heading("!*** Sparse Stored Parameters");
  const auto narrow = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  int32_t n[5] = {narrow(z.n1), narrow(z.n2), narrow(z.n3), narrow(z.n4), narrow(z.n5)};
  io.ints({one(n[0]), one(n[1]), one(n[2]), one(n[3]), one(n[4])});
  io.agree(n[0], z.n1, "N1, the size of PHSPARSE1,");
  io.agree(n[1], z.n2, "N2, the size of PHSPARSE2,");
  io.agree(n[2], z.n3, "N3, the size of PHSPARSE3 and PHSPARSE4,");
  io.agree(n[3], z.n4, "N4, the size of PHSPARSE5,");
  io.agree(n[4], z.n5, "N5, the size of PHSPARSE6 and PHSPARSE7,");
  io.check(n[0], 0, PHSPARSE1.extent(1), "N1, the size of PHSPARSE1,");
  io.check(n[1], 0, PHSPARSE2.extent(1), "N2, the size of PHSPARSE2,");
  io.check(n[2], 0, std::min(PHSPARSE3.extent(1), PHSPARSE4.extent(1)), "N3, the size of PHSPARSE3,");
  io.check(n[3], 0, PHSPARSE5.extent(1), "N4, the size of PHSPARSE5,");
  io.check(n[4], 0, std::min(PHSPARSE6.extent(1), PHSPARSE7.extent(1)), "N5, the size of PHSPARSE6,");
  if (n[0] > 0) io.complexes(firsts(PHSPARSE1, 1, n[0]));
  if (n[1] > 0) io.complexes(firsts(PHSPARSE2, 1, n[1]));
  if (n[2] > 0) {
    io.complexes(firsts(PHSPARSE3, 1, n[2]));
    io.complexes(firsts(PHSPARSE4, 1, n[2]));
  }
  if (n[3] > 0) io.reals({firsts(PHSPARSE5, 1, n[3])});
  if (n[4] > 0) {
    io.reals({firsts(PHSPARSE6, 1, n[4])});
    io.reals({firsts(PHSPARSE7, 1, n[4])});
  }
}

struct Tagged3 {
  std::string_view tag;
  FArray<double, 3>* x;
};

template <class Io>
void mfdtd_line(Io& io, int32_t e) {
  const int32_t nm = ND55;  // modes
  const int32_t np = ND56;  // poles
  const int32_t ni = ND57;  // increments
  io.heading("!*** Static Data for Line:", e);
  io.ints({one(TLIW02(e))});
  io.ints({one(TLIW01(e))});
  io.reals_e({one(TLRW08(e))});
  // Mode-by-mode matrices, row after row.
  const Tagged3 matrices[] = {{"!Zeta1:", &TLRW16}, {"!Xhi1:", &TLRW15}, {"!Zp^-1:", &TLRW14},
                              {"!Zm:", &TLRW13},    {"!Yp:", &TLRW12},   {"!Yp^-1:", &TLRW11},
                              {"!Ym:", &TLRW10},    {"!Yh:", &TLRW09}};
  for (const Tagged3& m : matrices) {
    io.heading(m.tag);
    for (int32_t a = 1; a <= nm; ++a) io.reals_e({seconds(*m.x, a, 1, nm, e)});
  }
  io.heading("!Zeta2:");
  io.reals_e({firsts(TLRW18, 1, np, e)});
  io.heading("!Xhi2:");
  io.reals_e({firsts(TLRW17, 1, np, e)});
  io.heading("!Alpha:");
  for (int32_t k = 1; k <= np; ++k) io.complexes(one(TLCW02(k, e)));
  io.heading("!Ai:");
  for (int32_t i = 1; i <= nm; ++i)
    for (int32_t j = 1; j <= nm; ++j)
      for (int32_t k = 1; k <= np; ++k) io.complexes(one(TLCW01(i, j, k, e)));

  io.heading("!*** Dynamic Data for Line:", e);
  io.heading("!ISH:");
  io.reals_e({firsts(TLRW43, 1, nm, e)});
  io.heading("!ILH:");
  io.reals_e({firsts(TLRW42, 1, nm, e)});
  // Histories per mode and increment, increment after increment.
  const Tagged3 histories[] = {{"!History Voltage Array:", &TLRW46},
                               {"!History Current 1 Array:", &TLRW39},
                               {"!History Current 2 Array:", &TLRW38},
                               {"!History Current 3 Array:", &TLRW37},
                               {"!Current Array:", &TLRW36}};
  for (const Tagged3& h : histories) {
    io.heading(h.tag);
    for (int32_t k = 1; k <= ni; ++k) io.reals_e({firsts(*h.x, 1, nm, k, e)});
  }
  // The pole states per mode, increment and pole, as they are kept:
  // increments outermost, then poles, then modes.
  io.heading("!History Psi:");
  for (int32_t k = 1; k <= ni; ++k)
    for (int32_t l = 1; l <= np; ++l)
      for (int32_t i = 1; i <= nm; ++i) io.complexes(one(TLCW14(i, k, l, e)));
}

}  // namespace

template <class Io>
void PHASE_DOMAIN_BLOCK(Io& io) {
  io.ints({one(NTLPHASE)});
  io.check(NTLPHASE, 0, PHNAME.extent(1), "NTLPHASE, the phase-domain lines,");
  if (NTLPHASE <= 0) return;
  const int32_t nl = NTLPHASE;
  io.heading("!*** PHASE DOMAIN TRANSMISSION LINE DATA");
  io.heading("!*** Basic Information:");
  io.names(firsts(PHNAME, 1, nl));
  io.ints({one(TLIV01)});
  io.check(TLIV01, 0, std::min(RUNIW03.extent(1), RUNIW02.extent(1)), "TLIV01, the phase-domain modes,");
  for (FArray<int32_t, 1>* x : {&PHBASIC1, &PHBASIC2, &PHBASIC3, &PHBASIC4, &PHBASIC5, &TLIW04})
    io.ints({firsts(*x, 1, nl)});
  io.logical_list(firsts(TLIW03, 1, nl));
  // The per-line counts size the tables of the lines.
  io.check_all(firsts(PHBASIC3, 1, nl), 0, std::min({TLIW08.extent(1), TLRW21.extent(2), TLRW20.extent(1)}),
               "A MODEPH count of PHBASIC3");
  io.check_all(firsts(PHBASIC5, 1, nl), 0,
               std::min({TLIW06.extent(1), TLIW05.extent(2), TLXW11.extent(2), TLRW20.extent(2)}),
               "An NG count of PHBASIC5");
  if (TLIV01 > 0) {
    io.ints({firsts(RUNIW03, 1, TLIV01)});
    io.ints({firsts(RUNIW02, 1, TLIV01)});
  }
  SparseSizes z;
  for (int32_t f = 1; f <= nl; ++f) phase_line(io, f, z);
  sparse_tables(io, z);
}

template <class Io>
void MFDTD_BLOCK(Io& io) {
  io.ints({one(NTLMFDTD)});
  io.check(NTLMFDTD, 0, MFNAME.extent(1), "NTLMFDTD, the MFDTD lines,");
  if (NTLMFDTD <= 0) return;
  const int32_t nl = NTLMFDTD;
  io.heading("!*** MFDTD TRANSMISSION LINE DATA");
  io.heading("!*** Basic Data:");
  io.names(firsts(MFNAME, 1, nl));
  io.ints({one(TLIV02)});
  for (FArray<int32_t, 1>* x : {&MFBASIC1, &MFBASIC2, &MFBASIC3}) io.ints({firsts(*x, 1, nl)});
  io.heading("!Node Numbers (All MFDTD Lines):");
  for (int32_t k = 1; k <= ND54; ++k) {
    io.ints({one(MFNODE2(k)), one(MFNODE1(k))});
    io.check(MFNODE2(k), 0, ND1, "A node of MFNODE2");
    io.check(MFNODE1(k), 0, ND1, "A node of MFNODE1");
  }
  io.logical_list(firsts(MFNODE3, 1, nl));
  for (int32_t e = 1; e <= nl; ++e) mfdtd_line(io, e);
}

template void PHASE_DOMAIN_BLOCK(SnapOut&);
template void PHASE_DOMAIN_BLOCK(SnapIn&);
template void MFDTD_BLOCK(SnapOut&);
template void MFDTD_BLOCK(SnapIn&);

}  // namespace kavro::snapio
