// The records of a line section as the line reader and the sizing scan both
// read them: data records behind the line reader, text and free-format
// records, option records, the header's constants-file record, fitted
// blocks, and the ring length of a travel time.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "casefiles/linereader.h"
#include "lines/tlread.h"
#include "storage/linestate.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro::tlread {

namespace {

constexpr int32_t GROUP = 6;  // values of a fitted list on one record

// Columns 1 to n of the record equal one of the texts.
bool starts_with_any(const Text200& r, int n, std::initializer_list<std::string_view> texts) {
  const std::string_view lead = r.sub(1, n);
  for (std::string_view t : texts)
    if (lead == t) return true;
  return false;
}

void check_read(const Block& b, int status) {
  if (status != IO_OK) READ_FAILED(b, status);
}

template <class T>
T one_value(const Block& b) {
  T v{};
  check_read(b, READ_LIST(MAPUNIT, {v}));
  return v;
}

// Reads a list of `count` values of a fitted block in groups of six,
// keeping the first keep.size(); complex values as a record of real parts
// and one of imaginary parts per group.
template <class T>
void read_groups(const Block& b, int32_t count, std::span<T> keep) {
  constexpr bool complex_values = !std::is_same_v<T, double>;
  double part[GROUP];
  for (int32_t first = 0; first < count; first += GROUP) {
    const int32_t m = std::min(GROUP, count - first);
    for (int pass = 0; pass < (complex_values ? 2 : 1); ++pass) {
      std::fill(part, part + GROUP, 0.0);
      LIST_RECORD(b, {std::span<double>(part, static_cast<std::size_t>(m))});
      for (int32_t j = 0; j < m; ++j) {
        const auto at = static_cast<std::size_t>(first + j);
        if (at >= keep.size()) continue;
        if constexpr (complex_values) {
          if (pass == 0)
            keep[at].real(part[j]);
          else
            keep[at].imag(part[j]);
        } else {
          keep[at] = part[j];
        }
      }
    }
  }
}

}  // namespace

bool SECTION_KEY(const Text72& key) { return key == "TLINES:" || key == "GLOBAL_TLINES:"; }

bool NEXT_DATA() {
  for (;;) {
    const bool data = RDCMNT_DATA();
    // A data line behind a page end belongs to the file below, not to the
    // line section.
    if (!SECTION_KEY(CURLINE)) return false;
    if (data) return true;
  }
}

void READ_FAILED(const Block& b, int status) {
  if (!b.name_line.empty()) WRITE_LIST(OUTUNIT, {b.name_line});
  OUTMSG(status == IO_END ? 4 : 37, 0, 0, 0, 0.0, 0.0, LASTLINE().view());
  // OUTMSG ends the run for both numbers.
  ABNORMAL_END("DSLINT", 0);
}

void KEY_IN_BLOCK(const Block& b) {
  WRITE_LIST(OUTUNIT, {"The line data end at the key line ", CURLINE.trimmed(),
                       " before the records of the line are complete"});
  READ_FAILED(b, IO_ERROR);
}

Text200 TEXT_RECORD(const Block& b) {
  if (!NEXT_DATA()) KEY_IN_BLOCK(b);
  std::string record;
  check_read(b, UNIT_READ(MAPUNIT, record));
  return Text200(record);
}

void LIST_RECORD(const Block& b, std::initializer_list<ReadItem> items) {
  if (!NEXT_DATA()) KEY_IN_BLOCK(b);
  check_read(b, READ_LIST(MAPUNIT, items));
}

void LIST_AGAIN(const Block& b, std::initializer_list<ReadItem> items) {
  UNIT_BACK(MAPUNIT);
  check_read(b, READ_LIST(MAPUNIT, items));
}

void OPTIONS(bool& interp, bool& inflength) {
  while (NEXT_DATA()) {
    std::string record;
    if (UNIT_READ(MAPUNIT, record) != IO_OK) return;  // the next read reports it
    const Text200 r(record);
    if (starts_with_any(r, 5, {"NOINT", "noint", "NoInt", "Noint"})) {
      interp = false;
    } else if (starts_with_any(r, 9, {"INFLENGTH", "inflength", "InfLength", "Inflength"})) {
      inflength = true;
    } else {
      UNIT_BACK(MAPUNIT);
      return;
    }
  }
}

int32_t MODEL_TYPE(const Text200& r) {
  if (starts_with_any(r, 7, {"FRE-DEP", "Fre-Dep", "fre-dep"})) return FREDEP;
  if (starts_with_any(r, 9, {"FRE-PHASE", "Fre-Phase", "fre-phase"})) return FREPHASE;
  if (starts_with_any(r, 5, {"MFDTD", "mfdtd"})) return MFDTD;
  return BERGERON;
}

bool IS_HEADER(const Text200& r) { return r.sub(1, 20) == std::string_view("MERIX Line Constants"); }

Text200 OUTPUT_DATA(const Block& b, const Text200& r) {
  if (r.sub(1, 17) == std::string_view("TLINE-OUTPUT-DATA")) return Text200(r.sub(19, 200));
  // Without it the model data would be taken from the page file, and the
  // end of the line would close the page file itself.
  WRITE_LIST(OUTUNIT, {"ERROR: DSLINT: A MERIX Line Constants header must name the"});
  WRITE_LIST(OUTUNIT, {"line or cable constants file in a TLINE-OUTPUT-DATA record"});
  READ_FAILED(b, IO_ERROR);
}

FittedHead FITTED_HEAD(const Block& b, bool constants_file) {
  FittedHead h;
  if (constants_file) {
    double unused = 0.0;
    LIST_RECORD(b, {h.np, h.gain, unused});
  } else {
    LIST_RECORD(b, {h.nz, h.np, h.gain});
  }
  h.nz = std::max(h.nz, int32_t{0});
  h.np = std::max(h.np, int32_t{0});
  return h;
}

void FITTED_VALUES(const Block& b, bool constants_file, const FittedHead& h,
                   const FittedValues& keep) {
  if (constants_file) {
    read_groups(b, h.np, keep.cpoles);
    read_groups(b, h.np, keep.cresidues);
  } else {
    read_groups(b, h.nz, keep.zeros);
    read_groups(b, h.np, keep.poles);
  }
}

int32_t INT_VALUE(const Block& b) { return one_value<int32_t>(b); }
double REAL_VALUE(const Block& b) { return one_value<double>(b); }
std::complex<double> COMPLEX_VALUE(const Block& b) { return one_value<std::complex<double>>(b); }
void LABEL(const Block& b) { one_value<std::string>(b); }

std::complex<double> COMPLEX_PAIR(const Block& b) {
  const double re = REAL_VALUE(b);
  const double im = REAL_VALUE(b);
  return {re, im};
}

double STEPS_OF(double tau_ms) { return tau_ms * 0.001 / DELT; }

void RING_OF(double s, bool interp, int32_t& whole, double& fraction) {
  constexpr double top = static_cast<double>(std::numeric_limits<int32_t>::max());
  if (interp) {
    const double t = std::trunc(s);
    whole = t >= top ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(t);
    fraction = s - t;
  } else {
    whole = NINT(s);
    fraction = 0.0;
  }
}

}  // namespace kavro::tlread
