// Free-format (list-directed) reading from a unit or from one record in
// memory, and the locale-independent number conversions it uses.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>

#include "storage/fmtio.h"
#include "storage/quoted.h"
#include "storage/units.h"

namespace kavro {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A character that ends an unquoted value.
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

std::string_view trim(std::string_view s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && is_blank(s[a])) ++a;
  while (b > a && is_blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Takes an optional sign off the front; true when it is a minus.
bool take_sign(std::string_view& s) {
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
  const bool neg = s[0] == '-';
  s.remove_prefix(1);
  return neg;
}

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// The records a read takes its values from: one record in memory, or the
// records of a unit read one after the other. The end of a record counts as
// a blank.
class ListSource {
 public:
  explicit ListSource(std::string_view record) : rec_(record) {}
  explicit ListSource(int unit) : unit_(unit), from_unit_(true) {}

  // The first record of a unit read.
  int start() { return from_unit_ ? UNIT_READ(unit_, rec_) : IO_OK; }

  // Passes over blanks, going on to the next record at the end of one.
  // IO_OK with a character waiting, IO_END or IO_ERROR.
  int skip_blanks() {
    for (;;) {
      while (pos_ < rec_.size() && is_blank(rec_[pos_])) ++pos_;
      if (pos_ < rec_.size()) return IO_OK;
      if (!from_unit_) return IO_END;
      const int st = UNIT_READ(unit_, rec_);
      if (st != IO_OK) return st;
      pos_ = 0;
    }
  }
  bool at_end_of_record() const { return pos_ >= rec_.size(); }
  char peek() const { return rec_[pos_]; }
  void advance() { ++pos_; }
  // True when the value just read is followed by a separator or the end of
  // the record.
  bool separator_next() const { return at_end_of_record() || ends_value(peek()); }

  // Characters up to the end of the record or the first one for which stop
  // holds.
  template <class Stop>
  std::string take_until(Stop stop) {
    const std::size_t a = pos_;
    while (pos_ < rec_.size() && !stop(rec_[pos_])) ++pos_;
    return rec_.substr(a, pos_ - a);
  }

  // A quoted text, the opening quote waiting; a doubled quote stands for one
  // quote. A text left open ends with its record.
  std::string quoted() {
    std::string text;
    bool closed = false;
    pos_ = UNQUOTE(rec_, pos_, text, closed);
    return text;
  }

 private:
  std::string rec_;
  std::size_t pos_ = 0;
  int unit_ = 0;
  bool from_unit_ = false;
};

// One value as it stands in the record, before it is converted for its item.
struct RawValue {
  enum Kind { PLAIN, QUOTED, PAIR };
  Kind kind = PLAIN;
  std::string text;  // PLAIN: the characters; QUOTED: the text inside the quotes
  std::string re, im;  // PAIR: the parts of "(re,im)"
};

enum class Field { VALUE, NULL_VALUE, SLASH, END, ERROR };

// Splits the records into values, separators, null values and repeat
// counts.
class ListScanner {
 public:
  explicit ListScanner(ListSource& src) : src_(src) {}

  // The next field; for VALUE and NULL_VALUE also its repeat count. A
  // complex item takes a value in parentheses.
  Field next(bool complex_item, RawValue& raw, int& repeat) {
    int st = src_.skip_blanks();
    if (st != IO_OK) return status_field(st);
    // The comma that ends the previous value (blanks and record ends around
    // it belong to the same separator).
    if (after_value_) {
      after_value_ = false;
      if (src_.peek() == ',') {
        src_.advance();
        st = src_.skip_blanks();
        if (st != IO_OK) return status_field(st);
      }
    }
    const char c = src_.peek();
    repeat = 1;
    if (c == ',') {
      src_.advance();
      return Field::NULL_VALUE;
    }
    if (c == '/') return Field::SLASH;
    if (is_digit(c)) {
      // "r*v" repeats v, "r*" alone gives r null values.
      const std::string head = src_.take_until([](char ch) { return !is_digit(ch); });
      if (!src_.at_end_of_record() && src_.peek() == '*') {
        src_.advance();
        if (!PARSE_INT(head, repeat) || repeat < 1) return Field::ERROR;
        if (src_.separator_next()) {
          after_value_ = true;
          return Field::NULL_VALUE;
        }
        return value(complex_item, raw, std::string());
      }
      return value(complex_item, raw, head);
    }
    return value(complex_item, raw, std::string());
  }

 private:
  static Field status_field(int st) { return st == IO_END ? Field::END : Field::ERROR; }

  // A value from the present position; head holds characters of a plain
  // value already taken.
  Field value(bool complex_item, RawValue& raw, std::string head) {
    after_value_ = true;
    if (head.empty() && !src_.at_end_of_record()) {
      const char c = src_.peek();
      if (c == '\'' || c == '"') {
        raw.kind = RawValue::QUOTED;
        raw.text = src_.quoted();
        return src_.separator_next() ? Field::VALUE : Field::ERROR;
      }
      if (c == '(' && complex_item) return pair(raw);
    }
    raw.kind = RawValue::PLAIN;
    raw.text = head + src_.take_until(ends_value);
    return Field::VALUE;
  }

  // "(re,im)", the opening parenthesis waiting; blanks and record ends may
  // stand around the parts.
  Field pair(RawValue& raw) {
    raw.kind = RawValue::PAIR;
    const auto part_end = [](char c) { return is_blank(c) || c == ',' || c == ')'; };
    src_.advance();
    if (src_.skip_blanks() != IO_OK) return Field::ERROR;
    raw.re = src_.take_until(part_end);
    if (src_.skip_blanks() != IO_OK || src_.peek() != ',') return Field::ERROR;
    src_.advance();
    if (src_.skip_blanks() != IO_OK) return Field::ERROR;
    raw.im = src_.take_until(part_end);
    if (src_.skip_blanks() != IO_OK || src_.peek() != ')') return Field::ERROR;
    src_.advance();
    return src_.separator_next() ? Field::VALUE : Field::ERROR;
  }

  ListSource& src_;
  bool after_value_ = false;  // a value was read and its separator not yet
};

// T, F, .TRUE., .FALSE. and any word beginning with T or F (after an
// optional point), of either case.
bool parse_logical(std::string_view s, int32_t& out) {
  if (!s.empty() && s[0] == '.') s.remove_prefix(1);
  if (s.empty()) return false;
  if (s[0] == 'T' || s[0] == 't') {
    out = LTRUE;
    return true;
  }
  if (s[0] == 'F' || s[0] == 'f') {
    out = LFALSE;
    return true;
  }
  return false;
}

void store_text(const ReadItem& item, const std::string& text) {
  if (item.n < 0) {
    *static_cast<std::string*>(item.p) = text;
    return;
  }
  char* dst = static_cast<char*>(item.p);
  const std::size_t n = static_cast<std::size_t>(item.n);
  const std::size_t k = std::min(n, text.size());
  std::memcpy(dst, text.data(), k);
  std::memset(dst + k, ' ', n - k);
}

// Stores the value into element k of the item (a single value is element 0
// of its own); false when it does not read as the item's kind.
bool store(const ReadItem& item, int k, const RawValue& raw) {
  const bool plain = raw.kind == RawValue::PLAIN;
  switch (item.kind) {
    case ReadItem::INT:
    case ReadItem::INT_ARRAY:
      return plain && PARSE_INT(raw.text, static_cast<int32_t*>(item.p)[k]);
    case ReadItem::REAL:
    case ReadItem::REAL_ARRAY:
      return plain && PARSE_REAL(raw.text, static_cast<double*>(item.p)[k]);
    case ReadItem::LOGICAL:
    case ReadItem::LOGICAL_ARRAY:
      return plain && parse_logical(raw.text, static_cast<int32_t*>(item.p)[k]);
    case ReadItem::TEXT:
      if (raw.kind == RawValue::PAIR) return false;
      store_text(item, raw.text);
      return true;
    case ReadItem::COMPLEX:
    case ReadItem::COMPLEX_ARRAY: {
      double re = 0.0;
      double im = 0.0;
      if (raw.kind != RawValue::PAIR || !PARSE_REAL(raw.re, re) || !PARSE_REAL(raw.im, im)) return false;
      static_cast<std::complex<double>*>(item.p)[k] = {re, im};
      return true;
    }
  }
  return false;
}

int read_items(ListSource& src, std::initializer_list<ReadItem> items) {
  ListScanner scan(src);
  RawValue raw;
  int left = 0;  // uses left of the present value (or null value)
  bool null_value = false;
  for (const ReadItem& item : items) {
    const bool array = item.kind == ReadItem::REAL_ARRAY || item.kind == ReadItem::INT_ARRAY ||
                       item.kind == ReadItem::LOGICAL_ARRAY || item.kind == ReadItem::COMPLEX_ARRAY;
    const bool complex = item.kind == ReadItem::COMPLEX || item.kind == ReadItem::COMPLEX_ARRAY;
    const int count = array ? item.n : 1;
    for (int k = 0; k < count; ++k) {
      if (left == 0) {
        switch (scan.next(complex, raw, left)) {
          case Field::VALUE:
            null_value = false;
            break;
          case Field::NULL_VALUE:
            null_value = true;
            break;
          case Field::SLASH:
            return IO_OK;
          case Field::END:
            return IO_END;
          case Field::ERROR:
            return IO_ERROR;
        }
      }
      --left;
      if (!null_value && !store(item, k, raw)) return IO_ERROR;
    }
  }
  return IO_OK;
}

// Digits of the mantissa of a checked real and its exponent: the decimal
// exponent of its first non-zero digit, for telling underflow from
// overflow.
long long leading_exponent(std::string_view mant, long long exp) {
  long long pos = 0;  // digits before the point, counted from the first non-zero
  bool seen_point = false;
  bool seen_digit = false;
  for (char c : mant) {
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (!seen_digit && c == '0') {
      if (seen_point) --pos;
      continue;
    }
    seen_digit = true;
    if (!seen_point) ++pos;
  }
  return pos + exp;
}

}  // namespace

int READ_LIST(int unit, std::initializer_list<ReadItem> items) {
  ListSource src(unit);
  const int st = src.start();
  if (st != IO_OK) return st;
  return read_items(src, items);
}

int READ_LIST_TEXT(std::string_view record, std::initializer_list<ReadItem> items) {
  ListSource src(record);
  return read_items(src, items);
}

bool PARSE_INT(std::string_view token, int32_t& out) {
  std::string_view s = trim(token);
  const bool neg = take_sign(s);
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  long long mag = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), mag);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  const long long v = neg ? -mag : mag;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Fortran forms: an optional sign, digits with an optional decimal point
// (at least one digit), and an optional exponent: E, D (either case) or
// just the exponent's sign, followed by digits. NaN, Inf and Infinity are
// taken as well.
bool PARSE_REAL(std::string_view token, double& out) {
  std::string_view s = trim(token);
  const bool neg = take_sign(s);
  if (equal_nocase(s, "nan")) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (equal_nocase(s, "inf") || equal_nocase(s, "infinity")) {
    out = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  std::size_t i = 0;
  int digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  const std::string_view mant = s.substr(0, i);
  std::string_view expo;
  if (i < s.size()) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return false;
    expo = s.substr(i);
    std::size_t j = 0;
    if (j < expo.size() && (expo[j] == '+' || expo[j] == '-')) ++j;
    if (j == expo.size()) return false;
    for (; j < expo.size(); ++j)
      if (!is_digit(expo[j])) return false;
  }
  std::string text = neg ? "-" : "";
  if (mant[0] == '.') text += '0';
  text += mant;
  if (!expo.empty()) {
    text += 'e';
    text += expo;
  }
  double v = 0.0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ptr != text.data() + text.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small for a double reads as zero; too large is an error.
    long long e = 0;
    std::size_t j = expo.empty() || is_digit(expo[0]) ? 0 : 1;
    for (; j < expo.size() && e < 100000; ++j) e = e * 10 + (expo[j] - '0');
    if (!expo.empty() && expo[0] == '-') e = -e;
    if (leading_exponent(mant, e) > 0) return false;
    out = neg ? -0.0 : 0.0;
    return true;
  }
  if (res.ec != std::errc()) return false;
  out = v;
  return true;
}

}  // namespace kavro
