// DSMINT: the TRANSFORMERS: section. Each record declares one set of
// mutually coupled windings, turns its data into the trapezoidal companion
// (admittance Y and history coefficients) and adds Y to the stored
// conductance matrix of the transformer's subsystem.
#include "transformers/dsmint.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "casefiles/linereader.h"
#include "casefiles/nodemap.h"
#include "casefiles/records.h"
#include "storage/parameters.h"
#include "storage/ssmat.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "transformers/bhcheck.h"
#include "transformers/trfwork.h"
#include "transformers/umec.h"

namespace kavro {

namespace {

constexpr std::string_view KEY = "TRANSFORMERS:";
const Text34 RNAME34("DSMINT");

// A pivot below this magnitude makes the winding data unusable.
constexpr double TINY_PIVOT = 1.0E-20;

// The repeat record: a new transformer equal to the previous one.
constexpr int32_t REPEAT = 888;

[[noreturn]] void stop() { ABNORMAL_END(RNAME34.view(), 1); }

[[noreturn]] void fail(const FmtArgs& line) {
  WRITE_LIST(OUTUNIT, line);
  stop();
}

// A terminating numbered message with the last data line; it ends the run.
[[noreturn]] void message(int32_t number, int32_t i1, int32_t i2 = 0) {
  OUTMSG(number, i1, i2, 0, 0.0, 0.0, LASTLINE().view());
  stop();
}

// The end of a read: message 4 at end of file, 24 on a bad value.
void check_read(int status, int32_t ss) {
  if (status == IO_END) message(4, 0);
  if (status != IO_OK) message(24, ss);
}

// Moves to the next line of the record being read; a key line other than
// the section's own ends the run.
void next_line() {
  if (NEXT_RECORD(KEY)) return;
  fail({"Abrupt end of data in trafo section "});
}

void set_pair(FArray<double, 2>& m, int32_t k, int32_t d, double v) { m(k, d) = m(d, k) = v; }
void set_pair(FArray<double, 3>& m, int32_t k, int32_t d, int32_t tr, double v) {
  m(k, d, tr) = m(d, k, tr) = v;
}

// The data forms of a record.
enum class Form {
  RL,       // N > 0: resistance and inductance pairs
  GAMMA,    // N < 0, T = 0: inverse inductances alone
  R_GAMMA,  // N < 0, T = -1: resistance and inverse-inductance pairs
  CORE,     // T = 1: turns and leakage permeance, then the core lines
};

struct Record {
  int32_t tr = 0;     // transformer number
  int32_t n = 0;      // winding count
  int32_t type = 0;   // type code
  Form form = Form::RL;
  int32_t ss = 0;     // subsystem, from the first winding
};

// The nodes of one winding line (page nodes p1, p2 mapped through the page
// at `base`), checked against the subsystem of the transformer's first
// winding (0 while that is being read). Returns the winding's subsystem.
int32_t winding_nodes(int32_t base, int32_t p1, int32_t p2, int32_t first_ss, int32_t& n1,
                      int32_t& n2) {
  KAVRO_NODE(base, p1, n1);
  KAVRO_NODE(base, p2, n2);
  const int32_t s1 = p1 == 0 ? 0 : SSNUM(base, p1);
  const int32_t s2 = p2 == 0 ? 0 : SSNUM(base, p2);
  if (s1 != 0 && s2 != 0 && s1 != s2) fail({"Xfmr Nodes are in different SS:", s1, ":", s2});
  if (s1 == 0 && s2 == 0) fail({"SS for the Xfmr Nodes are not defined."});
  const int32_t ss = std::max(s1, s2);
  // Every winding of a transformer lies in one subsystem: its stamp goes
  // into one matrix.
  if (first_ss != 0 && ss != first_ss) fail({"Xfmr Nodes are in different SS:", first_ss, ":", ss});
  return ss;
}

// Stores winding d's nodes after the node checks against subsystem ss.
void store_nodes(int32_t tr, int32_t d, int32_t ss, int32_t n1, int32_t n2) {
  // A node must be one of the subsystem's nodes and a row of its matrix.
  const int32_t limit = std::min(NBUS(ss), GET_GM(ss).rows());
  if (n1 > limit || n2 > limit) message(28, ss);
  if (n1 < 0 || n2 < 0 || n1 == n2) message(29, ss);
  WNDNODE1(d, tr) = n1;
  WNDNODE2(d, tr) = n2;
}

// The matrix elements (k, d), k = 1 .. d, of winding line d, from the values
// after its nodes in TRFRW01.
void winding_values(const Record& r, int32_t d) {
  const int32_t tr = r.tr;
  if (r.form == Form::CORE) {
    TRFRW13(d, tr) = TRFRW01(1);
    TRFRW11(d, tr) = TRFRW01(2);
    return;
  }
  for (int32_t k = 1; k <= d; ++k) {
    switch (r.form) {
      case Form::CORE:
        break;
      case Form::RL: {
        const double R = TRFRW01(2 * k - 1);
        const double x = 2.0 * TRFRW01(2 * k) / DELT;
        set_pair(TRFRW07, k, d, R);
        set_pair(TRFRW02, k, d, tr, R);
        set_pair(TRFRW06, k, d, R + x);
        set_pair(TRFRW04, k, d, R + x);
        set_pair(TRFRW03, k, d, tr, x);
        break;
      }
      case Form::GAMMA: {
        const double c = TRFRW01(k);
        const double g = DELT / 2.0 * c;
        TRFRW06(k, d) = c;
        set_pair(TRFRW07, k, d, 0.0);
        set_pair(TRFRW02, k, d, tr, 0.0);
        set_pair(TRFRW04, k, d, g);
        set_pair(TRFRW03, k, d, tr, g);
        break;
      }
      case Form::R_GAMMA: {
        const double R = TRFRW01(2 * k - 1);
        set_pair(TRFRW07, k, d, R);
        set_pair(TRFRW02, k, d, tr, R);
        set_pair(TRFRW06, k, d, DELT / 2.0 * TRFRW01(2 * k));
        break;
      }
    }
  }
  if (r.form != Form::R_GAMMA || d != r.n) return;
  // The last element is in: Y = G (I + R G)^-1, and the transformer keeps G.
  if (trfwork::RG_ADMITTANCE(r.n, TINY_PIVOT) != 0) message(24, r.ss);
  for (int32_t j = 1; j <= r.n; ++j)
    for (int32_t i = 1; i <= r.n; ++i) TRFRW03(i, j, tr) = TRFRW06(i, j);
}

// A new transformer number; beyond the dimension TRAFOS the run ends.
int32_t next_transformer() {
  NTRF += 1;
  if (NTRF > ND4) message(27, ND4);
  return NTRF;
}

// The companion of the record's windings in place (Y in TRFRW04, R in
// TRFRW07): Z inverted when the data were impedances, then the history
// coefficients and the stamp with the mask.
void finish(int32_t tr, int32_t n, int32_t ss, bool invert) {
  if (invert && trfwork::INVERT_IN_ORDER(TRFRW04, n, TINY_PIVOT) != 0) message(24, ss);
  trfwork::SET_HISTORY(tr, n);
  const View2<double> gm = GET_GM(ss);
  const View2<int8_t> mask = GET_SPARS(ss);
  trfwork::STAMP(tr, n, gm, &mask, [](int32_t k, int32_t j) { return TRFRW04(k, j); });
}

void read_record_windings(int32_t base, Record& r) {
  for (int32_t d = 1; d <= r.n; ++d) {
    // A core winding line holds two values, the others one value or one
    // pair per element (d, 1) .. (d, d).
    const int32_t values = r.form == Form::CORE ? 2 : (r.form == Form::GAMMA ? 1 : 2) * d;
    next_line();
    int32_t p1 = 0, p2 = 0;
    check_read(READ_LIST(MAPUNIT, {p1, p2, std::span<double>(&TRFRW01(1), values)}), r.ss);
    int32_t n1 = 0, n2 = 0;
    const int32_t ss = winding_nodes(base, p1, p2, r.ss, n1, n2);
    if (d == 1) {
      if (r.n > ND3) message(25, ND3, ss);
      r.ss = ss;
      NTRFSS(ss) += 1;
      NWIND(r.tr) = r.n;
      TRFSAT(r.tr) = r.type;
      // Inverse-inductance and core data are marked by a negative number.
      TRFSS(r.tr) = r.form == Form::RL ? ss : -ss;
    }
    store_nodes(r.tr, d, ss, n1, n2);
    winding_values(r, d);
  }
}

// The four core lines of a core record: the area and length ratios and the
// zero-sequence permeance; the base permeance and the saturation flag; the
// ten B-H points (force, flux); three integers, the last two the branch
// count and the core type.
void read_core_lines(const Record& r) {
  const int32_t tr = r.tr;
  next_line();
  double ratios[7] = {};
  check_read(READ_LIST(MAPUNIT, {std::span<double>(ratios, 7)}), r.ss);
  TRFXW11(tr) = ratios[0];
  TRFXW10(tr) = ratios[1];
  TRFXW09(tr) = ratios[2];
  TRFXW08(tr) = ratios[3];
  TRFXW07(tr) = ratios[4];
  TRFXW06(tr) = ratios[5];
  TRFRW10(tr) = ratios[6];
  next_line();
  check_read(READ_LIST(MAPUNIT, {TRFRW12(tr), TRFXW05(tr)}), r.ss);
  next_line();
  double points[20] = {};
  check_read(READ_LIST(MAPUNIT, {std::span<double>(points, 20)}), r.ss);
  for (int32_t i = 1; i <= 10; ++i) {
    TRFRW09(i, tr) = points[2 * i - 2];
    TRFRW08(i, tr) = points[2 * i - 1];
  }
  next_line();
  check_read(READ_LIST(MAPUNIT, {TRFXW04(tr), TRFXW03(tr), TRFXW02(tr)}), r.ss);
}

// The B-H table of a core record with saturation on, and its warnings.
void check_curve(int32_t tr) {
  switch (BH_CHECK(tr)) {
    case BhCheck::KEPT:
      return;
    case BhCheck::NO_DATA:
      NONSTD_MSG(0, 0, 1, "Saturation disabled in one transformer due to lack of data");
      WRITE_LIST(OUTUNIT, {"WARNING: Transformer BH curve has no data"});
      WRITE_LIST(OUTUNIT, {"Saturation has been disabled. Trafo#", NTRF});
      return;
    case BhCheck::DROPPED:
      NONSTD_MSG(0, 0, 1, "Some T/F B-H data points ignored due to being unrealistic");
      WRITE_LIST(OUTUNIT, {"WARNING:Transformer BH curve has unrealistic"});
      WRITE_LIST(OUTUNIT, {"data points. Trafo#", NTRF});
      WRITE_LIST(OUTUNIT, {"Some points were ignored."});
      return;
  }
}

// The core of a core record: its lines, the curve, and its winding matrix
// from the magnetic circuit, (DELT/2) GAMMA, as the admittance.
void read_core(const Record& r) {
  const int32_t tr = r.tr;
  read_core_lines(r);
  if (TRFXW05(tr) == 1) check_curve(tr);
  UMEC_ADMITTANCE(tr);
  for (int32_t k = 1; k <= r.n; ++k)
    for (int32_t j = 1; j <= k; ++j) {
      set_pair(TRFRW07, j, k, 0.0);
      set_pair(TRFRW02, j, k, tr, 0.0);
    }
}

// A record of N mutually coupled windings (header already read).
void read_record(int32_t base, int32_t n, int32_t type) {
  Record r;
  r.type = type;
  // The most negative count has no magnitude in an int; it is refused as
  // too many windings, as any count beyond the dimension is.
  r.n = n == INT32_MIN ? INT32_MAX : std::abs(n);
  if (n == 0) message(26, 0);
  if (type == 1) {
    // A core record takes its winding count by its magnitude.
    r.form = Form::CORE;
  } else if (n < 0) {
    // Only the types 0 and -1 define an inverse-inductance form.
    if (type != 0 && type != -1) message(24, 0);
    r.form = type == 0 ? Form::GAMMA : Form::R_GAMMA;
  }
  r.tr = next_transformer();
  TRFRW06.fill(0.0);
  TRFRW01.fill(0.0);
  TRFRW07.fill(0.0);
  read_record_windings(base, r);
  if (r.form == Form::CORE) read_core(r);
  finish(r.tr, r.n, r.ss, r.form == Form::RL);
}

// The repeat record: the previous transformer's windings, form and matrices
// at new nodes in the same subsystem. The work arrays still hold the
// previous record's matrices (Z in TRFRW06 and R in TRFRW07 for impedance
// data, Y in TRFRW04 for the inverse forms).
void read_repeat(int32_t base) {
  if (NTRF == 0) message(24, 0);
  const int32_t prev = NTRF;
  const int32_t ss = std::abs(TRFSS(prev));
  // A core transformer's copy would lack its core: no turns, no curve.
  if (TRFSAT(prev) == 1) message(24, ss);
  const bool inverse = TRFSS(prev) < 0;
  const int32_t n = NWIND(prev);
  const int32_t tr = next_transformer();
  NTRFSS(ss) += 1;
  NWIND(tr) = n;
  TRFSAT(tr) = TRFSAT(prev);
  TRFSS(tr) = inverse ? -ss : ss;
  for (int32_t d = 1; d <= n; ++d) {
    next_line();
    int32_t p1 = 0, p2 = 0;
    check_read(READ_LIST(MAPUNIT, {p1, p2}), ss);
    int32_t n1 = 0, n2 = 0;
    winding_nodes(base, p1, p2, ss, n1, n2);
    store_nodes(tr, d, ss, n1, n2);
    for (int32_t k = 1; k <= d; ++k) {
      set_pair(TRFRW02, k, d, tr, TRFRW02(k, d, prev));
      set_pair(TRFRW03, k, d, tr, TRFRW03(k, d, prev));
      if (!inverse) set_pair(TRFRW04, k, d, TRFRW06(k, d));
    }
  }
  finish(tr, n, ss, !inverse);
}

}  // namespace

void DSMINT(int32_t nodebase) {
  while (NEXT_RECORD(KEY)) {
    // The companions need the time step.
    if (!(DELT > 0.0)) {
      WRITE_LIST(OUTUNIT, {"Transformer data need the time step, which is not known yet:"});
      WRITE_LIST(OUTUNIT, {"TIME_STEP must be given in the PARAMETERS: section."});
      stop();
    }
    int32_t n = 0, type = 0;
    check_read(READ_LIST(MAPUNIT, {n, type}), 0);
    if (n == REPEAT)
      read_repeat(nodebase);
    else
      read_record(nodebase, n, type);
  }
}

}  // namespace kavro
