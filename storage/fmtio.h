// Formatted output in the field notation of the engine's fixed layouts, and
// free-format (list-directed) writing and reading. All number conversion is
// locale-independent.
//
// Fixed layouts: FORMAT_RECORDS("(1X,A,I5,G24.16E3)", {text, n, x}) gives the
// records (lines) the layout produces. Descriptors: Iw, Iw.m, Lw, A, Aw, nX,
// Tc, TLn, TRn, /, Fw.d, Ew.d, Ew.dEe, ESw.d, ESw.dEe, Gw.d, Gw.dEe, repeat
// counts, nested parenthesised groups (a new record and a return to the last
// outer group when the layout is used up while values remain), quoted literals
// ('...' or "..."). A value too wide for its field gives w asterisks.
// Output ends at the first field that finds no value left; a final X or T
// adds no trailing blanks. G shows integers as Iw, logicals as Lw and texts
// as Aw; the other descriptors take only their own kind of value. Letters
// may be of either case, blanks outside quoted texts are ignored, and a
// layout without its outer parentheses is taken as if it had them.
#pragma once

#include <complex>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "storage/fixedtext.h"

namespace kavro {

// Wraps a 32-bit logical (-1/0, bit 0 tested) for an L descriptor or a
// free-format write (T/F).
struct Logical {
  int32_t v;
};

// One value of a formatted or free-format write.
struct FmtValue {
  enum Kind { INT, REAL, TEXT, LOGICAL };
  Kind kind;
  int64_t i = 0;
  double r = 0.0;
  std::string_view s;

  FmtValue(int v) : kind(INT), i(v) {}                    // NOLINT
  FmtValue(long v) : kind(INT), i(v) {}                   // NOLINT
  FmtValue(long long v) : kind(INT), i(v) {}              // NOLINT
  FmtValue(unsigned v) : kind(INT), i(v) {}               // NOLINT
  FmtValue(short v) : kind(INT), i(v) {}                  // NOLINT
  FmtValue(double v) : kind(REAL), r(v) {}                // NOLINT
  FmtValue(float v) : kind(REAL), r(v) {}                 // NOLINT
  FmtValue(std::string_view v) : kind(TEXT), s(v) {}      // NOLINT
  FmtValue(const char* v) : kind(TEXT), s(v) {}           // NOLINT
  FmtValue(const std::string& v) : kind(TEXT), s(v) {}    // NOLINT
  template <int N>
  FmtValue(const FixedText<N>& v) : kind(TEXT), s(v.view()) {}  // NOLINT
  FmtValue(Logical v) : kind(LOGICAL), i(v.v) {}          // NOLINT
};

// The list of values of one write; arrays can be appended whole.
class FmtArgs {
 public:
  FmtArgs() = default;
  FmtArgs(std::initializer_list<FmtValue> v) : v_(v) {}
  FmtArgs& add(FmtValue v) {
    v_.push_back(v);
    return *this;
  }
  // A single number, taken as it is (without this, the complex overload
  // below would make add(1.5) or add(3) ambiguous).
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FmtArgs& add(T v) {
    if constexpr (std::is_floating_point_v<T>)
      v_.emplace_back(static_cast<double>(v));
    else
      v_.emplace_back(static_cast<long long>(v));
    return *this;
  }
  FmtArgs& add(std::span<const double> a) {
    for (double x : a) v_.emplace_back(x);
    return *this;
  }
  FmtArgs& add(std::span<const int32_t> a) {
    for (int32_t x : a) v_.emplace_back(static_cast<int>(x));
    return *this;
  }
  FmtArgs& add(std::complex<double> c) {
    v_.emplace_back(c.real());
    v_.emplace_back(c.imag());
    return *this;
  }
  const std::vector<FmtValue>& values() const { return v_; }
  std::size_t size() const { return v_.size(); }

 private:
  std::vector<FmtValue> v_;
};

// The records that a fixed layout produces for the values. A layout with a
// fault (unknown descriptor, unbalanced parentheses) or a value that does not
// suit its descriptor is a programming error: the record gets the text
// "<format error: ...>" so that it shows, and no exception is raised.
std::vector<std::string> FORMAT_RECORDS(std::string_view format, const FmtArgs& args);
// The records joined into one text with "\n" between them (no final newline).
std::string FORMAT_TEXT(std::string_view format, const FmtArgs& args);
// Writes the records of a fixed layout to a unit. Returns the first non-zero
// write status, or 0.
int WRITE_FMT(int unit, std::string_view format, const FmtArgs& args);

// Single fields, for code that builds records by hand: FMT_I is Iw (m < 0)
// or Iw.m, FMT_F is Fw.d, FMT_E is Ew.dEe, FMT_ES is ESw.dEe (one digit
// before the point and d after it: ES24.16E3 writes every double so that it
// reads back exactly) and FMT_G is Gw.dEe. An exponent
// width e of 0 stands for Ew.d / Gw.d without one: two exponent digits after
// the letter E, or beyond 99 a sign and three digits without the letter.
// A width of 0 (I and F only) gives the value in as few characters as it
// needs.
std::string FMT_I(int64_t v, int w, int m = -1);
std::string FMT_F(double v, int w, int d);
std::string FMT_E(double v, int w, int d, int e = 0);
std::string FMT_G(double v, int w, int d, int e = 0);
std::string FMT_ES(double v, int w, int d, int e = 0);
// The same fields appended to out, character for character as above.
// Nothing is allocated while out has room for the field (a record buffer
// reserved once serves every record) and d and e stay below a hundred or so.
void APPEND_I(std::string& out, int64_t v, int w, int m = -1);
void APPEND_F(std::string& out, double v, int w, int d);
void APPEND_E(std::string& out, double v, int w, int d, int e = 0);
void APPEND_G(std::string& out, double v, int w, int d, int e = 0);
void APPEND_ES(std::string& out, double v, int w, int d, int e = 0);

// ---- free-format writing ----
// One record: one leading blank, values separated by one blank, texts
// unquoted, consecutive texts joined without a separator. Integers in their
// shortest form; reals in G form with enough digits to read back exactly;
// logicals as T or F.
std::string LIST_RECORD(const FmtArgs& args);
int WRITE_LIST(int unit, const FmtArgs& args);
// Free-format form of one real (the form LIST_RECORD uses).
std::string LIST_REAL(double v);

// ---- free-format reading ----
// Destinations of a free-format read.
struct ReadItem {
  enum Kind { INT, REAL, TEXT, LOGICAL, COMPLEX, REAL_ARRAY, INT_ARRAY, LOGICAL_ARRAY, COMPLEX_ARRAY };
  Kind kind;
  void* p;
  int n;  // TEXT: destination length (FixedText) or -1 for std::string; arrays: count
  ReadItem(int32_t& v) : kind(INT), p(&v), n(0) {}                  // NOLINT
  ReadItem(double& v) : kind(REAL), p(&v), n(0) {}                  // NOLINT
  ReadItem(std::string& v) : kind(TEXT), p(&v), n(-1) {}            // NOLINT
  template <int N>
  ReadItem(FixedText<N>& v) : kind(TEXT), p(v.data()), n(N) {}      // NOLINT
  ReadItem(std::complex<double>& v) : kind(COMPLEX), p(&v), n(0) {} // NOLINT
  ReadItem(std::span<double> a)                                     // NOLINT
      : kind(REAL_ARRAY), p(a.data()), n(static_cast<int>(a.size())) {}
  ReadItem(std::span<int32_t> a)                                    // NOLINT
      : kind(INT_ARRAY), p(a.data()), n(static_cast<int>(a.size())) {}
  ReadItem(std::span<std::complex<double>> a)                       // NOLINT
      : kind(COMPLEX_ARRAY), p(a.data()), n(static_cast<int>(a.size())) {}
  static ReadItem logical(int32_t& v) {
    ReadItem r(v);
    r.kind = LOGICAL;
    return r;
  }
  // Logicals (-1/0) into the 32-bit entries of a.
  static ReadItem logicals(std::span<int32_t> a) {
    ReadItem r(a);
    r.kind = LOGICAL_ARRAY;
    return r;
  }
};

// Reads the items free-format from the unit, starting with its next record
// and going on to further records while items remain; the rest of the last
// record is dropped. Blanks or commas separate values; a text ends at a blank,
// comma or slash unless quoted with apostrophes or quotation marks; "/" ends
// the read, leaving the remaining items unchanged; "r*v" repeats v r times;
// an empty value between commas leaves its item unchanged; T/F (or .TRUE./
// .FALSE.) are logicals stored as -1/0; "(re,im)" is a complex value.
// Tabs count as blanks, and the end of a record as a blank. A quoted text
// left open ends with its record. Reals take the Fortran forms (1.5, -.5,
// 5, 1.5E3, 1.5D3, 1.5+3) and NaN / Inf / Infinity; a value too small for a
// double reads as zero, one too large is an error.
// Returns IO_OK, IO_END (end of file before all items were read) or IO_ERROR
// (a value that does not read as its item, or a read error).
int READ_LIST(int unit, std::initializer_list<ReadItem> items);
// The same on one record held in memory (an internal read): running out of
// values before the items are filled is IO_END.
int READ_LIST_TEXT(std::string_view record, std::initializer_list<ReadItem> items);

// Locale-independent conversions of one whole token (blanks around allowed).
// They return false when the token is not a number of that kind.
bool PARSE_INT(std::string_view token, int32_t& out);
bool PARSE_REAL(std::string_view token, double& out);

}  // namespace kavro
