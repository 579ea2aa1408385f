// TLINEDIM: the line sizing of the first run's case scan. Each line section
// is read as the line reader will read it, the constants files included, and
// only counted: the line tables are then sized from what the case holds. The
// scan also finds the travel times shorter than a step, on which the line
// reader later reports.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "casefiles/linereader.h"
#include "lines/lines.h"
#include "lines/tlread.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/linestate.h"
#include "storage/messages.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/units.h"

namespace kavro {

TlScanState TLSCAN;

namespace {

using namespace tlread;

// The most conductors the scan takes a line to have: beyond it a count is
// taken as a fault of the file rather than a line.
constexpr int32_t MOST_CONDUCTORS = 10000;

// Sums and maxima of the scan beyond the line counters, over all sections.
struct ScanTotals {
  int64_t maxmodes = 0, maxpoles = 0;
  int64_t nummodes_ph = 0, maxmodes_ph = 0, maxpoles_ph = 0, ycserc_ph = 0, xhk_ph = 0,
          hserc_ph = 0, prop_ph = 0, travwaves_ph = 0;
  int64_t nummodes_mf = 0, maxmodes_mf = 0, maxpoles_mf = 0, maxinc_mf = 0;
};
ScanTotals TOTALS;

void reset_scan() {
  TLSCAN = TlScanState{};
  TOTALS = ScanTotals{};
}
KAVRO_RESET_HOOK(reset_scan);

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }
void raise(int64_t& to, int64_t v) { to = std::max(to, v); }
void add32(int32_t& to, int64_t v) { to = clamp32(int64_t{to} + v); }

// One line of the scan.
struct ScanLine {
  Block block;
  int32_t header_n = 0;  // the conductors a header gives (0 inline)
  std::string name;  // the header's constants file name, for "Line Name:"
  bool interp = true;
  bool inflength = false;
};

void message(int32_t number, int32_t i1, int32_t i2 = 0) {
  OUTMSG(number, i1, i2, 0, 0.0, 0.0, LASTLINE().view());
}

// A conductor count that no line can have.
void check_count(const ScanLine& l, int32_t n, int32_t line) {
  if (n >= 0 && n <= MOST_CONDUCTORS) return;
  WRITE_LIST(OUTUNIT, {"Line Name:", l.name});
  message(31, n < 0 ? DIMMAXMODES : MOST_CONDUCTORS, line);
}

void pass_values(const Block& b, int64_t count) {
  for (int64_t k = 0; k < count; ++k) REAL_VALUE(b);
}
void pass_complex(const Block& b, int64_t count) {
  for (int64_t k = 0; k < count; ++k) COMPLEX_VALUE(b);
}

// A travel time of s steps: the advice on very long ones, and the short ones
// counted for the line reader.
void travel_steps(double s, bool count_short) {
  if (s > 1.0E6) {
    NONSTD_MSG(0, 0, 3, "Very large travelling wave buffer requested by " + DATAFILE.trim_str());
    NONSTD_MSG(0, 0, 0, ". This can lead to memory allocation problems and can be ");
    NONSTD_MSG(0, 0, -1, "mitigated by increasing the time step");
  }
  if (!count_short || !(s < 1.0)) return;
  ++TL_NSHORT;
  if (s < 0.5) TL_DTABORT = LTRUE;
}

void long_travel(double tau, double limit) {
  if (tau >= limit)
    NONSTD_MSG(0, 0, 1, "Very large travel time observed in " + DATAFILE.trim_str());
}

// The ring length of s steps.
int32_t ring_of(const ScanLine& l, double s) {
  if (s < 1.0 || l.inflength) return 1;
  int32_t whole = 0;
  double fraction = 0.0;
  RING_OF(s, l.interp, whole, fraction);
  return whole;
}

// A fitted block of a "FRE-DEP" mode; its pole count.
int32_t fitted_poles(const ScanLine& l) {
  const FittedHead h = FITTED_HEAD(l.block, l.block.header);
  FITTED_VALUES(l.block, l.block.header, h, {});
  raise(TOTALS.maxpoles, h.np);
  return h.np;
}

// A Bergeron or "FRE-DEP" line; its keyword record has just been read.
void scan_modal(ScanLine& l, int32_t type, int32_t header_ss1, int32_t header_ss2) {
  const int32_t line = NTLINE;
  int32_t n = 0, unused = 0, ss1 = 0, ss2 = 0;
  if (type == BERGERON) {
    double flow = 0.0, fhigh = -1.0, length = 0.0, tau1 = 0.0, tau2 = 0.0;
    LIST_AGAIN(l.block, {n, unused, ss1, ss2, flow, fhigh, length, tau1, tau2});
  } else {
    FixedText<8> keyword;
    LIST_AGAIN(l.block, {keyword, n, unused, ss1, ss2});
  }
  // A constants file's record holds no subsystems: the header gave them.
  if (l.block.header) {
    ss1 = header_ss1;
    ss2 = header_ss2;
  }
  if (ss1 < 0) message(32, line);
  if (ss2 < 0) message(33, line);
  check_count(l, n, line);
  OPTIONS(l.interp, l.inflength);

  std::vector<double> column(static_cast<std::size_t>(n));
  for (int32_t k = 1; k <= n; ++k) {
    add32(TLIV08, 1);
    int32_t a = 0, b = 0;
    double tau = 0.0;
    if (type == BERGERON) {
      double zc = 0.0, r1 = 0.0, r2 = 0.0;
      LIST_RECORD(l.block, {a, b, tau, zc, r1, r2, std::span<double>(column)});
    } else {
      LIST_RECORD(l.block, {a, b, tau});
    }
    long_travel(tau, 1000.0);
    const double s = STEPS_OF(tau);
    travel_steps(s, true);
    add32(TLIV03, ring_of(l, s));
    add32(TLIV04, n);
    if (type == FREDEP) {
      add32(TLIV06, fitted_poles(l));
      add32(TLIV07, fitted_poles(l));
      for (int32_t m = 1; m <= n; ++m) fitted_poles(l);
    }
  }
  raise(TOTALS.maxmodes, n);
}

// The model block of a "FRE-PHASE" line after its options: every value a
// record of its own.
void scan_phase(const ScanLine& l) {
  const Block& b = l.block;
  LABEL(b);
  LABEL(b);
  const int32_t n = INT_VALUE(b);
  check_count(l, n, NTLPHASE);
  LABEL(b);
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t p = std::max(INT_VALUE(b), 0);
    raise(TOTALS.maxpoles_ph, p);
    TOTALS.ycserc_ph += int64_t{n} * p;
    for (int32_t k = 1; k <= p; ++k) pass_values(b, 2 + 2 * int64_t{n});
  }
  pass_values(b, int64_t{n} * n);
  LABEL(b);
  LABEL(b);
  const int32_t groups = std::max(INT_VALUE(b), 0);
  LABEL(b);
  std::vector<double> tau;
  for (int32_t g = 1; g <= groups; ++g) {
    tau.push_back(REAL_VALUE(b));
    long_travel(tau.back(), 1.0);
  }
  LABEL(b);
  std::vector<int32_t> poles;
  for (int32_t g = 1; g <= groups; ++g) {
    poles.push_back(std::max(INT_VALUE(b), 0));
    raise(TOTALS.maxpoles_ph, poles.back());
    TOTALS.xhk_ph += int64_t{n} * poles.back();
    pass_values(b, 2 * int64_t{poles.back()});
  }
  LABEL(b);
  for (const int32_t p : poles) {
    TOTALS.hserc_ph += int64_t{n} * n * p;
    pass_values(b, 2 * int64_t{n} * n * p);
  }
  int64_t longest = 0;
  for (const double t : tau) {
    const double s = t / DELT;
    // An infinitely long line takes one step for every group, short or not.
    travel_steps(s, !l.inflength);
    int32_t q = 1;
    if (!l.inflength) {
      double fraction = 0.0;
      RING_OF(s, l.interp, q, fraction);
      q = std::max(q, 1);
    }
    longest = std::max<int64_t>(longest, q);
    TOTALS.prop_ph += int64_t{n} * n;
  }
  TOTALS.travwaves_ph += int64_t{n} * (longest + 1);
  // The reader keeps the header's conductors, and reads the file's before
  // it finds that they differ; the group tables are as long as the
  // conductor tables are wide.
  const int64_t conductors = std::max(n, l.header_n);
  TOTALS.nummodes_ph += conductors;
  raise(TOTALS.maxmodes_ph, std::max<int64_t>(conductors, groups));
}

// An "MFDTD" line: the counts of its keyword record, then its model block
// after the options, every value a record of its own.
void scan_mfdtd(const ScanLine& l, const Text200& keyword) {
  const Block& b = l.block;
  int32_t n = 0, np = 0;
  // The conductor count must be there, as the reader requires it; the pole
  // count may be left blank.
  const int status = READ_LIST_TEXT(keyword.sub(7, 8), {n});
  if (status != IO_OK) READ_FAILED(b, status);
  READ_LIST_TEXT(keyword.sub(10, 11), {np});
  check_count(l, n, NTLMFDTD);
  const double v = REAL_VALUE(b);
  const double length = REAL_VALUE(b);
  const int64_t triangle = int64_t{n} * (n + 1) / 2;
  pass_values(b, 4 * triangle);
  const int32_t poles = std::max(INT_VALUE(b), 0);
  for (int32_t k = 1; k <= poles; ++k) pass_complex(b, 1 + triangle);
  const int64_t conductors = std::max(n, l.header_n);
  TOTALS.nummodes_mf += conductors;
  raise(TOTALS.maxmodes_mf, conductors);
  raise(TOTALS.maxpoles_mf, std::max(np, poles));
  const double dx = v * DELT;
  if (dx > 0.0 && length > 0.0) {
    const double segments = std::trunc(length / dx);
    raise(TOTALS.maxinc_mf, segments < 1.0E9 ? static_cast<int64_t>(segments) + 1 : INT32_MAX);
  }
}

// One line of the section, its first record pending.
void scan_line() {
  ScanLine l;
  const Text200 first = TEXT_RECORD(l.block);
  Text200 keyword = first;
  int32_t ss1 = 0, ss2 = 0;
  if (IS_HEADER(first)) {
    l.block.header = true;
    int32_t n = 0, unused = 0;
    LIST_RECORD(l.block, {n, unused});
    check_count(l, n, NTLINE + NTLPHASE + NTLMFDTD + 1);
    std::vector<int32_t> nodes(static_cast<std::size_t>(n));
    LIST_RECORD(l.block, {ss1, std::span<int32_t>(nodes)});
    LIST_RECORD(l.block, {ss2, std::span<int32_t>(nodes)});
    TEXT_RECORD(l.block);
    const Text200 file = OUTPUT_DATA(l.block, TEXT_RECORD(l.block));
    l.name = file.trim_str();
    l.block.name_line = "TLine Name:" + l.name;
    DATAFILE = file;
    OPENFILE1(1);
    keyword = TEXT_RECORD(l.block);
    raise(TOTALS.maxmodes, n);
    l.header_n = n;
  }
  const int32_t type = MODEL_TYPE(keyword);
  if (type == BERGERON || type == FREDEP) {
    add32(NTLINE, 1);
    scan_modal(l, type, ss1, ss2);
  } else {
    add32(type == FREPHASE ? NTLPHASE : NTLMFDTD, 1);
    OPTIONS(l.interp, l.inflength);
    if (!SECTION_KEY(CURLINE)) KEY_IN_BLOCK(l.block);
    if (type == FREPHASE)
      scan_phase(l);
    else
      scan_mfdtd(l, keyword);
  }
  if (l.block.header) CLOSEFILE();
}

// The line dimensions from the counts of all sections so far.
void write_dimensions() {
  DIMTLINES = NTLINE;
  DIMMAXMODES = clamp32(TOTALS.maxmodes);
  DIMNUMMODES = TLIV08;
  DIMTRAVWAVES = TLIV03;
  DIMTRANSFORM = TLIV04;
  DIMTRANSPOLE = TLIV05;
  DIMATTPOLES = TLIV07;
  DIMSURGEPOLE = TLIV06;
  DIMMAXPOLES = clamp32(TOTALS.maxpoles);
  DIMTLINESPH = NTLPHASE;
  DIMNUMMODEPH = clamp32(TOTALS.nummodes_ph);
  DIMMAXMODEPH = clamp32(TOTALS.maxmodes_ph);
  DIMMAXPOLEPH = clamp32(TOTALS.maxpoles_ph);
  DIMYCSERCPH = clamp32(TOTALS.ycserc_ph);
  DIMXHKPH = clamp32(TOTALS.xhk_ph);
  DIMHSERCPH = clamp32(TOTALS.hserc_ph);
  DIMPROPPH = clamp32(TOTALS.prop_ph);
  DIMTRAVWAVPH = clamp32(TOTALS.travwaves_ph);
  DIMTLINESMF = NTLMFDTD;
  DIMNUMMODEMF = clamp32(TOTALS.nummodes_mf);
  DIMMAXMODEMF = clamp32(TOTALS.maxmodes_mf);
  DIMMAXPOLEMF = clamp32(TOTALS.maxpoles_mf);
  DIMMAXINCMF = clamp32(TOTALS.maxinc_mf);
  DIMTLINESTOT = clamp32(int64_t{NTLINE} + NTLPHASE + NTLMFDTD);
}

}  // namespace

void TLINEDIM() {
  if (NTLINE == 0 && NTLPHASE == 0) {
    TL_NSHORT = 0;
    TL_DTABORT = LFALSE;
  }
  if (NTLINE == 0 && NTLPHASE == 0 && NTLMFDTD == 0) TOTALS = ScanTotals{};
  if (!NEXT_DATA()) return;
  do {
    scan_line();
  } while (SECTION_KEY(CURLINE) && NEXT_DATA());
  TLSCAN.NSHORT_FOUND = TL_NSHORT;
  write_dimensions();
}

}  // namespace kavro
