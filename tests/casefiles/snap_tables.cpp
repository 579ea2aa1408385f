/*
 * Fills the engine's tables with reproducible values, runs the snapshot writer and reader over
 * them, and captures the resulting state for comparison. The two filling methods allocate first,
 * then point the shared `values` at a local generator, call the block helpers, and set it back to
 * null, so those helpers work only in between. Counts are stored before the tables they size, and
 * subsystems are filled before the transformers that look up their node counts. Write and Read
 * pass their arguments in engine globals. Save copies tables as raw bytes, and the text functions
 * at the end compare and cut out lines of text.
 */
#include "snap_tables.h"

#include <cstring>
#include <random>
#include <sstream>

#include "lines/lines.h"

namespace kavro::test {

namespace {

// Values that only 17 significant digits carry, then random bit patterns
// (finite ones).
class Values {
 public:
  // The first nine calls go through the list in order, which includes the smallest and largest
  // positive doubles and a negative zero, whose sign shows in a comparison of bytes but not with
  // ==.
  double Real() {
    static const double specials[] = {0.1 + 0.2, 1.0 / 3.0, 1e-300, -1e-300, 4.9406564584124654e-324,
                                      -0.0,      -(0.1 + 0.2), 1.7976931348623157e308, 2.0 / 3.0};
    if (k_ < std::size(specials)) return specials[k_++];
    // A pattern is drawn again when its exponent bits are all ones, meaning an infinity or NaN.
    // That is about 1 in 2048, so the loop ends quickly.
    for (;;) {
      const uint64_t b = rng_();
      double v = 0.0;
      std::memcpy(&v, &b, sizeof v);
      if (std::isfinite(v)) return v;
    }
  }
  Cplx Complex() {
    const double re = Real();
    return {re, Real()};
  }
  // Both ends can be drawn. The engine's bit sequence is fixed by the standard but the
  // distribution's method is not, so the numbers may differ between standard libraries.
  int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
  // Keeps the low 32 bits, so negative and very large numbers turn up; tables that need bounded
  // values are filled with Int instead.
  int32_t Any() { return static_cast<int32_t>(rng_()); }
  int32_t Flag() { return LVAL(rng_() & 1); }

 private:
  // The fixed seed makes each new generator repeat the same sequence, so filling twice with the
  // same sizes gives the same tables.
  std::mt19937_64 rng_{20240501};
  std::size_t k_ = 0;
};

// Not owned: it points at a local of the filling method that is running and is null otherwise. The
// helpers use it unchecked.
Values* values = nullptr;

template <class T, int R>
void fill(FArray<T, R>& a) {
  // Runs over the whole storage whatever the rank, so also entries beyond the counts in use are
  // filled.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if constexpr (std::is_same_v<T, double>)
      a.data()[i] = values->Real();
    else if constexpr (std::is_same_v<T, Cplx>)
      a.data()[i] = values->Complex();
    else
      a.data()[i] = values->Any();
  }
}
void flags(FArray<int32_t, 1>& a) {
  for (std::size_t i = 0; i < a.size(); ++i) a.data()[i] = values->Flag();
}
// Entries first..last of column j (first index running) filled.
template <class T, class... J>
void fill_col(FArray<T, sizeof...(J) + 1>& a, int32_t last, J... j) {
  // The pack j fixes the remaining indexes, so the array's rank is one more than its length. A
  // `last` of 0 writes nothing; it must not exceed the first extent.
  for (int32_t i = 1; i <= last; ++i) {
    if constexpr (std::is_same_v<T, double>)
      a(i, j...) = values->Real();
    else if constexpr (std::is_same_v<T, Cplx>)
      a(i, j...) = values->Complex();
    else
      a(i, j...) = values->Any();
  }
}
template <class... J>
void flag_col(FArray<int32_t, sizeof...(J) + 1>& a, int32_t last, J... j) {
  for (int32_t i = 1; i <= last; ++i) a(i, j...) = values->Flag();
}
template <class... J>
void ints_col(FArray<int32_t, sizeof...(J) + 1>& a, int32_t last, int32_t lo, int32_t hi, J... j) {
  // Both limits are inclusive. With lo above hi the range is invalid, which matters only when
  // `last` is at least 1.
  for (int32_t i = 1; i <= last; ++i) a(i, j...) = values->Int(lo, hi);
}

// One subsystem's block: its counts, Norton buses, node vectors, factor
// structure, mask and matrix, branches and switches.
void fill_subsystem(int32_t s, int32_t n, int32_t nbranch, const std::vector<int32_t>& nortons,
                    const std::vector<int32_t>& switches, int32_t ntrf, bool ideal) {
  NBUS(s) = n;
  NNORTON(s) = static_cast<int32_t>(nortons.size());
  NBRANCH(s) = nbranch;
  NSWBR(s) = static_cast<int32_t>(switches.size());
  NTRFSS(s) = ntrf;
  IDEALSS(s) = LVAL(ideal);
  MXINV(s) = n + 1;
  // These two vectors get values only at the listed buses, while NORTBUS keeps the list itself in
  // order.
  for (std::size_t k = 0; k < nortons.size(); ++k) {
    const int32_t m = nortons[k];
    NORTBUS(static_cast<int32_t>(k) + 1, s) = m;
    NETXW07(m, s) = values->Real();
    NETXW06(m, s) = values->Real();
  }
  for (FArray<double, 2>* a : {&VNODE, &RUNRW01, &NODECUR, &NETRW04, &TLINJ, &NETXW05}) fill_col(*a, n, s);
  // An empty subsystem must skip this, as entry n would be index 0, below the first one.
  if (n > 0) {
    ints_col(SPINFO1, n, 1, 99, s);
    ints_col(SPINFO2, n, 0, 99, s);
    ints_col(NETIW10, n, 1, 99, s);
    ints_col(NETIW09, n, 0, 99, s);
    // The last entry serves as the length of SPINFO3, so it replaces the random number just drawn
    // and must be set before that table is filled. With n = 4 it is 3, with more nodes 350.
    // NETIW09 and NETIW11 are paired likewise.
    SPINFO2(n, s) = n > 4 ? 350 : 3;
    NETIW09(n, s) = n > 4 ? 200 : 2;
    ints_col(SPINFO3, SPINFO2(n, s), 1, n, s);
    ints_col(NETIW11, NETIW09(n, s), 1, n, s);
  }
  const View2<double> gm = GET_GM(s);
  const View2<int8_t> mask = GET_SPARS(s);
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= n; ++j) {
      // The diagonal is always in the mask; any other place gets in with a chance of 1 in 100. The
      // matrix receives a value only where the mask is set.
      const bool set = i == j || values->Int(0, 99) == 0;
      mask(i, j) = LBYTE(set);
      if (set) gm(i, j) = values->Real();
    }
  }
  const int32_t b = nbranch;
  for (FArray<double, 2>* a : {&CBR, &CCBR, &CCBRD, &EBR, &EBRD, &GEQ, &GEQD, &RLG, &RCG, &RCL, &RSC,
                               &RSL, &CCL, &CCLD, &CCC, &CCCD, &G2L, &G2C, &V12L, &V20L, &BRANCH_R,
                               &BRANCH_L, &BRANCH_C})
    fill_col(*a, b, s);
  ints_col(IEF, b, 0, n, s);
  ints_col(IET, b, 0, n, s);
  // Negative values stay within the extent of RTCI and positive ones within that of STORI; 0 can
  // occur too.
  ints_col(THISBR, b, -RTCI.extent(1), STORI.extent(1), s);
  fill_col(IORV, b, s);
  for (FArray<int32_t, 2>* a :
       {&RESISTOR, &INDUCTOR, &CAPACITR, &SOURCE, &SWITCH, &IDEALBR, &OPENBR, &DEFRDBR, &FLIPIDLBR})
    flag_col(*a, b, s);
  // Must follow the random flags above, which would otherwise overwrite the SWITCH flag of a
  // listed branch.
  for (std::size_t k = 0; k < switches.size(); ++k) {
    const int32_t m = switches[k];
    SWBRNO(static_cast<int32_t>(k) + 1, s) = m;
    SWITCH(m, s) = LTRUE;
    for (FArray<double, 2>* a : {&SWBRDAT1, &SWBRDAT2, &NETRW01, &GSWON, &GSWOFF, &ISWFORCE})
      (*a)(m, s) = values->Real();
  }
}

void fill_transformer(int32_t t, int32_t w, int32_t ss) {
  NWIND(t) = w;
  TRFSS(t) = ss;
  // TRFSS keeps the sign but the node count is looked up without it: ss = -3 uses NBUS(3). That
  // subsystem has to be filled already.
  const int32_t nodes = NBUS(std::abs(ss));
  ints_col(WNDNODE1, w, 0, nodes, t);
  ints_col(WNDNODE2, w, 0, nodes, t);
  for (FArray<double, 2>* a : {&WNDVOLT, &WNDHIST, &WNDHISTOLD, &WNDICORE, &NETRW08, &NETRW12, &NETRW11,
                               &TRFRW13, &TRFRW11})
    fill_col(*a, w, t);
  for (FArray<double, 1>* a :
       {&TRFXW11, &TRFXW10, &TRFXW09, &TRFXW08, &TRFXW07, &TRFXW06, &TRFRW12, &TRFRW10})
    (*a)(t) = values->Real();
  // These row counts are fixed and do not depend on w, so even a transformer with no windings gets
  // them.
  for (FArray<double, 2>* a : {&NETRW10, &NETRW09}) fill_col(*a, 23, t);
  for (FArray<double, 2>* a : {&TRFRW09, &TRFRW08}) fill_col(*a, 10, t);
  for (FArray<int32_t, 1>* a : {&TRFXW05, &TRFXW04, &TRFXW03, &TRFXW02, &TRFSAT}) (*a)(t) = values->Any();
  fill_col(TRFIW01, 23, t);
  // A w by w square for each table; k runs over the second index and fill_col over the first.
  for (int32_t k = 1; k <= w; ++k)
    for (FArray<double, 3>* a : {&TRFYOLD, &TRFYNEW, &TRFRW03, &TRFRW02}) fill_col(*a, w, k, t);
}

void fill_modal_lines() {
  NTLINE = 2;
  TLIV03 = 5;
  TLIV04 = 4;
  TLIV05 = 3;
  TLIV06 = 2;
  TLIV07 = 3;
  TLIV08 = 4;
  TLNAME(1) = "C line one";
  // A leading "!" and a colon also mark comments and section keys in data files, so this name must
  // come back as plain text.
  TLNAME(2) = "!x:y name";
  for (FArray<int32_t, 1>* a : {&TLBASIC1, &TLBASIC2, &TLBASIC3, &TLBASIC4}) fill(*a);
  flags(TLBASIC5);
  for (FArray<int32_t, 1>* a : {&TLMODE01, &TLMODE02, &TLMODE04, &TLMODE05, &TLMODE06, &TLXW01}) fill(*a);
  // Sized by TLIV08, which therefore has to be set before this.
  fill_col(TLMODE03, TLIV08);
  for (FArray<double, 1>* a :
       {&TLXW06, &TLMODE07, &TLMODE08, &TLMODE09, &TLMODE10, &TLMODE11, &TLXW05, &TLXW04, &TLXW03})
    fill(*a);
  fill(TLRW07);
  fill(TLRW06);
  for (FArray<double, 1>* a : {&TLTWBUF1, &TLTWBUF2, &TLTWBUF3, &TLTWBUF4, &TLTI, &TLRCTR1, &TLRCTR2,
                               &TLRCTR3, &TLRCTR4, &TLRCTR5, &TLRCTR6, &STORW02, &TLBERG1})
    fill(*a);
  for (FArray<Cplx, 1>* a : {&TLRCPF1, &TLRCPF2, &TLRCPF3, &TLRCPF4, &TLRCPF5, &TLZSURG1, &TLZSURG2,
                             &TLZSURG3, &TLZSURG4})
    fill(*a);
  fill(TLBERG2);
}

// Line 1: 2 modes, 3 NG entries of 1, 0 and 2 poles, MODEPH entries of 2
// and 1; line 2: no modes, 2 NG entries; line 3: 3 modes, no NG entry.
void fill_phase_lines() {
  NTLPHASE = 3;
  TLIV01 = 4;
  PHNAME(1) = "";
  PHNAME(2) = "a:b";
  PHNAME(3) = "ph 3";
  // Modes per line, followed by the NG entries per line. The lists below must have exactly these
  // lengths, as they are indexed by them without a check.
  const int32_t a[] = {2, 0, 3};
  const int32_t m[] = {3, 2, 0};
  const int32_t tliw04[] = {1, 5, 2};
  const std::vector<std::vector<int32_t>> ng = {{1, 0, 2}, {1, 1}, {}};
  const std::vector<std::vector<int32_t>> modeph = {{2, 1}, {}, {1, 0, 2}};
  for (int32_t f = 1; f <= 3; ++f) {
    PHBASIC1(f) = values->Any();
    PHBASIC2(f) = values->Any();
    PHBASIC4(f) = values->Any();
    PHBASIC3(f) = a[f - 1];
    PHBASIC5(f) = m[f - 1];
    TLIW04(f) = tliw04[f - 1];
    TLIW03(f) = values->Flag();
    const int32_t na = a[f - 1];
    const int32_t nm = m[f - 1];
    for (int32_t i = 1; i <= nm; ++i) {
      const int32_t g = ng[f - 1][i - 1];
      TLIW06(i, f) = values->Any();
      // Here and in TLXW11 the line is the first index, the reverse of the neighbouring tables.
      TLIW05(f, i) = values->Any();
      TLIW07(i, f) = g;
      TLXW11(f, i) = values->Real();
      fill_col(TLCW05, g, i, f);
      fill_col(TLRW20, na, i, f);
      fill_col(TLRW19, na, i, f);
    }
    for (int32_t k = 1; k <= na; ++k) {
      const int32_t g = modeph[f - 1][k - 1];
      TLIW08(k, f) = g;
      for (FArray<double, 2>* x : {&TLXW10, &TLXW09, &TLXW08, &TLXW07}) (*x)(k, f) = values->Real();
      fill_col(TLRW21, na, k, f);
      for (FArray<Cplx, 3>* x : {&TLCW06, &TLCW04, &TLCW03}) fill_col(*x, g, k, f);
    }
  }
  fill_col(RUNIW03, TLIV01);
  fill_col(RUNIW02, TLIV01);
  // N1 = 12, N2 = 15, N3 = 6, N4 = 12, N5 = 13.
  fill_col(PHSPARSE1, 12);
  fill_col(PHSPARSE2, 15);
  fill_col(PHSPARSE3, 6);
  fill_col(PHSPARSE4, 6);
  fill_col(PHSPARSE5, 12);
  fill_col(PHSPARSE6, 13);
  fill_col(PHSPARSE7, 13);
}

void fill_mfdtd_lines() {
  NTLMFDTD = 2;
  TLIV02 = values->Any();
  MFNAME(1) = "Cmf";
  MFNAME(2) = "mf two";
  for (FArray<int32_t, 1>* a : {&MFBASIC1, &MFBASIC2, &MFBASIC3}) fill(*a);
  // Bounded by ND1 and with 0 allowed, unlike the basic tables above, which take any integer.
  ints_col(MFNODE1, ND54, 0, ND1);
  ints_col(MFNODE2, ND54, 0, ND1);
  flags(MFNODE3);
  for (FArray<int32_t, 1>* a : {&TLIW02, &TLIW01}) fill(*a);
  fill(TLRW08);
  for (FArray<double, 3>* a : {&TLRW16, &TLRW15, &TLRW14, &TLRW13, &TLRW12, &TLRW11, &TLRW10, &TLRW09,
                               &TLRW46, &TLRW39, &TLRW38, &TLRW37, &TLRW36})
    fill(*a);
  for (FArray<double, 2>* a : {&TLRW18, &TLRW17, &TLRW43, &TLRW42}) fill(*a);
  fill(TLCW02);
  fill(TLCW01);
  fill(TLCW14);
}

void fill_storage_and_map(int32_t nodes) {
  for (FArray<int32_t, 1>* a : {&STOL, &STORL, &RTCL, &STXFRL}) flags(*a);
  for (FArray<int32_t, 1>* a : {&STOI, &STORI, &RTCI, &STXFRI}) fill(*a);
  for (FArray<double, 1>* a : {&STOF, &STOR, &STORF, &RTCF, &STXFRF, &TX, &CX}) fill(*a);
  for (FArray<Cplx, 1>* a : {&STOC, &STORC, &RTCC, &STXFRC}) fill(*a);
  fill_col(PGB, DIMPGBS);
  // Zeros, repeated numbers and the highest node are mixed on purpose of coverage; the fixed
  // entries up to 4 assume that `nodes` is at least that large.
  const int32_t node[] = {1, 0, 1, nodes, nodes / 2, 3, 0, 2, 4};
  for (int32_t i = 1; i <= 9; ++i) NODE(i) = node[i - 1];
  // The subsystem numbers are out of order, so a table rebuilt by simple counting would not match.
  SUBS(1) = 1;
  SUBS(2) = 3;
  SUBS(3) = 2;
  TXRX(1) = 1;
  TXRX(2) = 2;
  TXRX(3) = 0;
  fill(CXMAP);
  NMPGBS = 2;
  MPGBS(1) = 2;
  MPGBS(2) = 5;
  // Includes an empty name, one with a blank inside, and ones that begin or continue like a
  // comment or a section key.
  const char* names[] = {"Current", "C phase", "!bang", "a:b", "", "two words"};
  for (int32_t k = 1; k <= 6; ++k) PGBNAME(k) = names[k - 1];
}

// The run values that WRITEPARM and the header carry.
void run_values() {
  TITLE = "Round trip of every block";
  DELT = 5.0E-5;
  PRINT_STEP = 1.0E-4;
  // This sum is 0.30000000000000004, which printed with 16 digits would come back as 0.3. It also
  // fits NSTEP * DELT, 6000 * 5.0E-5.
  TIME = 0.1 + 0.2;
  NSTEP = 6000;
  MAPFILE = "none.map";
}

}  // namespace

void SnapTest::Allocate(const std::map<int, int32_t>& raw, const std::vector<int32_t>& sizes,
                        bool per_subsystem) {
  CaseTest::Allocate(raw);
  // The sizes can be stored only once the tables are allocated, and must be there, with the
  // storage mode, before ALLOC_SSMAT uses them. An empty list leaves SUBSYSDIM as it is.
  for (std::size_t s = 0; s < sizes.size(); ++s) SUBSYSDIM(static_cast<int32_t>(s) + 1) = sizes[s];
  USE_SUBSYSDIM = LVAL(per_subsystem);
  int32_t status = 0;
  ALLOC_SSMAT(ND2, SUBSYSDIM, status);
}

void SnapTest::FillAll(int32_t nodes) {
  Allocate({{1, nodes}, {2, 3},  {3, 3},  {4, 3},  {5, 3},  {6, 2},  {7, 3},  {8, 2},  {9, 5},
            {10, 20}, {11, 2}, {12, 2}, {13, 6}, {15, 7}, {16, 2}, {17, 3}, {19, 400}, {21, 9},
            {22, 2},  {23, 2}, {24, 3}, {25, 4}, {26, 2}, {27, 2}, {28, 3}, {29, 4}, {30, 2},
            {31, 5},  {32, 4}, {33, 3}, {34, 3}, {35, 2}, {36, 4}, {37, 2}, {38, 3}, {41, 3},
            {42, 4},  {43, 3}, {44, 20}, {45, 20}, {46, 20}, {47, 20}, {48, 20}, {49, 3}, {51, 1},
            {52, 2},  {53, 2}, {54, 3}, {55, 2}, {56, 3}, {57, 4}, {58, 7}, {59, 3}, {60, 1},
            {61, 1},  {62, 2}, {63, 3}, {64, 2}},
           {nodes, 0, 4});
  Values v;
  values = &v;
  run_values();
  fill_storage_and_map(nodes);
  // The node counts repeat the sizes given to Allocate: `nodes`, 0 and 4. Subsystem 2 is the empty
  // one.
  fill_subsystem(1, nodes, 7, {2, nodes / 2, nodes}, {3, 6}, 1, true);
  fill_subsystem(2, 0, 0, {}, {}, 0, false);
  fill_subsystem(3, 4, 2, {}, {}, 2, false);
  NTRF = 3;
  // The transformers match the counts given above: one in subsystem 1, none in 2, two in 3. The
  // first has no windings and the second a negative subsystem number.
  fill_transformer(1, 0, 1);
  fill_transformer(2, 2, -3);
  fill_transformer(3, 3, 3);
  fill_modal_lines();
  fill_phase_lines();
  fill_mfdtd_lines();
  fill(RUNIW01);
  fill(TLRW01);
  NHARM = 5;
  for (FArray<int32_t, 1>* a :
       {&HARMTYPE, &HARMINT2, &HARMINT3, &HARMINT4, &HARMINT5, &HARMINT6, &HARMINT7, &HARMINT8})
    fill_col(*a, NHARM);
  for (FArray<double, 1>* a : {&HARMVAL1, &HARMVAL2, &HARMVAL3, &HARMVAL4, &HARMVAL5}) fill_col(*a, NHARM);
  // The generator is a local, so the pointer must not outlive this call.
  values = nullptr;
}

// The smallest case: no subsystem sizes, both map nodes 0, and only storage, output values and one
// name filled.
void SnapTest::FillNoSubsystems() {
  Allocate({{7, 1}, {10, 3}, {13, 2}, {21, 2}, {25, 2}}, {});
  Values v;
  values = &v;
  run_values();
  fill(STOR);
  fill(STOF);
  fill_col(PGB, 2);
  NODE(1) = 0;
  NODE(2) = 0;
  PGBNAME(1) = "Current";
  values = nullptr;
}

int SnapTest::Write(const std::string& name) {
  SNAPNAME = name;
  // Set afresh on each call, so a second write in the same test starts from the same settings.
  SNAPREPEAT = LFALSE;
  RUNIV08 = LFALSE;
  RUNIV06 = 0;
  return ExitStatus(WRITESNP);
}

// Returns -1 when READSNP comes back normally, otherwise the status with which the run ended.
int SnapTest::Read(const std::string& name, int32_t run) {
  STARTSRC = "SNAP";
  STARTFILE = name;
  NRUN = run;
  MAPUNIT = UNIT_STACK_BASE;
  return ExitStatus(READSNP);
}

// Bytes are kept instead of numbers, so a lost last digit or the sign of a zero counts as a
// difference.
SnapTest::State SnapTest::Save() {
  State st;
  FOR_EACH_ENGINE_ARRAY([&st](auto& a, AllocGroup, ClearRule) {
    using T = typename std::remove_reference_t<decltype(a)>::value_type;
    const auto* p = reinterpret_cast<const unsigned char*>(a.data());
    st[a.name()].assign(p, p + a.size() * sizeof(T));
  });
  for (int32_t s = 1; s <= NSS; ++s) {
    // Going through the views makes this work both with a block per subsystem and with common
    // matrices.
    const View2<double> gm = GET_GM(s);
    const View2<int8_t> mask = GET_SPARS(s);
    const auto* g = reinterpret_cast<const unsigned char*>(gm.data());
    const auto* m = reinterpret_cast<const unsigned char*>(mask.data());
    // The mask is copied with the same count, so it must have the extents of the matrix. A
    // subsystem of size 0 gives empty entries.
    const std::size_t n = static_cast<std::size_t>(gm.rows()) * static_cast<std::size_t>(gm.cols());
    st["GM" + std::to_string(s)].assign(g, g + n * sizeof(double));
    st["SPARS" + std::to_string(s)].assign(m, m + n);
  }
  const int32_t scalars[] = {NSS, NPGB, NTRF, NTLINE, NTLPHASE, NTLMFDTD, NHARM, NMPGBS};
  const auto* p = reinterpret_cast<const unsigned char*>(scalars);
  st["scalars"].assign(p, p + sizeof scalars);
  p = reinterpret_cast<const unsigned char*>(TLARR.TLIV);
  st["TLIV"].assign(p, p + sizeof TLARR.TLIV);
  p = reinterpret_cast<const unsigned char*>(DIMS.RAW);
  st["raw dimensions"].assign(p, p + sizeof DIMS.RAW);
  return st;
}

void ExpectSameLines(const std::string& a, const std::string& b) {
  const std::vector<std::string> la = TextLines(a), lb = TextLines(b);
  // Lines are compared first so that a failure names the first differing line; ASSERT_EQ leaves
  // the function there.
  for (std::size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
    ASSERT_EQ(la[i], lb[i]) << "line " << i + 1;
  EXPECT_EQ(la.size(), lb.size());
  // Catches what splitting into lines hides, such as a missing newline at the very end.
  EXPECT_EQ(a, b);
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final newline adds no empty line, and an empty text gives an empty list.
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<std::string> LinesBetween(const std::string& text, const std::string& first,
                                      const std::string& next) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : TextLines(text)) {
    // For a blank line the search returns npos; the minimum turns that into the line's length, so
    // substr yields an empty text instead of throwing.
    const std::string s = l.substr(std::min(l.find_first_not_of(' '), l.size()));
    // Looking backwards from position 0 can match only at the start, so this is a prefix test.
    if (!in && s.rfind(first, 0) == 0) {
      in = true;
    } else if (in && !next.empty() && s.rfind(next, 0) == 0) {
      break;
    }
    // The opening line is included, the closing one is not, and leading blanks are kept. With an
    // empty `next` the rest of the text is taken.
    if (in) out.push_back(l);
  }
  return out;
}

}  // namespace kavro::test
