// Fixed-layout output: the single field editors (I, F, E, ES, G) and the layout
// interpreter behind FORMAT_RECORDS and WRITE_FMT.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "storage/fmtio.h"
#include "storage/quoted.h"
#include "storage/units.h"

namespace kavro {

namespace {

// Largest width, count or column a layout may give; beyond it the layout is
// taken as faulty rather than building a huge record.
constexpr int MAX_LAYOUT_NUMBER = 100000;

// Room for the characters of one field while it is built: on the stack for
// the digits and exponent widths of ordinary layouts, from the heap only
// beyond them.
class Scratch {
 public:
  explicit Scratch(std::size_t n) {
    if (n > sizeof local_) {
      heap_.resize(n);
      p_ = heap_.data();
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  char* data() { return p_; }

 private:
  char local_[512];
  std::string heap_;
  char* p_ = local_;
};

std::size_t count(int n) { return static_cast<std::size_t>(std::max(n, 0)); }

void stars(std::string& out, int w) { out.append(count(w), '*'); }

// head and then body, right-aligned in w characters; false, with nothing
// appended, when they are wider. Width 0 means "as wide as the text".
bool place(std::string& out, std::string_view head, std::string_view body, int w) {
  const std::size_t n = head.size() + body.size();
  if (w != 0) {
    if (w < 0 || n > static_cast<std::size_t>(w)) return false;
    out.append(static_cast<std::size_t>(w) - n, ' ');
  }
  out += head;
  out += body;
  return true;
}

void fit(std::string& out, std::string_view s, int w) {
  if (!place(out, {}, s, w)) stars(out, w);
}

// NaN and the infinities in a real field: "NaN", "Infinity" or, when that is
// too wide, "Inf".
void nonfinite(std::string& out, double v, int w) {
  if (std::isnan(v)) return fit(out, "NaN", w);
  const std::string_view sign = v < 0 ? "-" : "";
  if (place(out, sign, "Infinity", w) || place(out, sign, "Inf", w)) return;
  stars(out, w);
}

// A sign and a body such as "0.50" right-aligned in w; the zero before the
// decimal point is left out when only that makes it fit.
bool place_number(std::string& out, bool neg, std::string_view body, int w) {
  const std::string_view sign = neg ? "-" : "";
  if (place(out, sign, body, w)) return true;
  return body.size() > 2 && body[0] == '0' && body[1] == '.' && place(out, sign, body.substr(1), w);
}

// The exponent of a to_chars scientific form, from the character after the
// 'e' to the end.
int exponent_of(const char* from, const char* end) {
  if (*from == '+') ++from;
  int x = 0;
  std::from_chars(from, end, x);
  return x;
}

// a (finite, not negative) rounded to nd significant digits, as
// a = 0.DIGITS x 10^exp10; zero gives nd zeros and exponent 0. The digits
// are left in buf[0, nd), which has room for nd + 32 characters; returns
// exp10.
int round_digits(double a, int nd, char* buf) {
  if (a == 0.0) {
    std::fill_n(buf, nd, '0');
    return 0;
  }
  const auto res = std::to_chars(buf, buf + nd + 32, a, std::chars_format::scientific, nd - 1);
  const char* e = std::find(buf, res.ptr, 'e');
  const int x = exponent_of(e + 1, res.ptr);
  // "d.ddd": the point after the first digit goes.
  if (nd > 1) std::memmove(buf + 1, buf + 2, static_cast<std::size_t>(nd - 1));
  return x + 1;
}

int decimal_digits(int v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Writes the exponent x at p: with an exponent width e given (explicit_e),
// "E", the sign and e digits; without it "E", the sign and two digits, or
// beyond 99 the sign and three digits without the letter. Returns the end,
// or nullptr when the exponent does not fit. p has room for 5 + e
// characters.
char* put_exponent(char* p, int x, int e, bool explicit_e) {
  const char sign = x < 0 ? '-' : '+';
  const int ax = std::abs(x);
  const int n = decimal_digits(ax);
  int width = 2;
  bool letter = true;
  if (explicit_e) {
    if (n > e) return nullptr;
    width = e;
  } else if (ax > 999) {
    return nullptr;
  } else if (ax > 99) {
    width = 3;
    letter = false;
  }
  if (letter) *p++ = 'E';
  *p++ = sign;
  p = std::fill_n(p, std::max(width - n, 0), '0');
  return std::to_chars(p, p + n, ax).ptr;
}

// Exponent form: sign, "0.", d digits, exponent (put_exponent).
void exp_field(std::string& out, double v, int w, int d, int e, bool explicit_e) {
  if (!std::isfinite(v)) return nonfinite(out, v, w);
  if (d < 1) return stars(out, w);
  Scratch s(count(d) + count(e) + 48);
  char* b = s.data();
  b[0] = '0';
  b[1] = '.';
  const int x = round_digits(std::fabs(v), d, b + 2);
  const char* end = put_exponent(b + 2 + d, x, e, explicit_e);
  if (end == nullptr || !place_number(out, std::signbit(v), std::string_view(b, end), w))
    stars(out, w);
}

// Scientific form: sign, one digit, ".", d digits, exponent (put_exponent).
// d + 1 significant digits: with d = 16 every double reads back exactly.
void sci_field(std::string& out, double v, int w, int d, int e, bool explicit_e) {
  if (!std::isfinite(v)) return nonfinite(out, v, w);
  if (d < 1) return stars(out, w);
  Scratch s(count(d) + count(e) + 48);
  char* b = s.data();
  b[0] = '-';
  const auto res = std::to_chars(b + 1, b + d + 40, std::fabs(v), std::chars_format::scientific, d);
  char* ep = std::find(b + 1, res.ptr, 'e');
  const char* end = put_exponent(ep, exponent_of(ep + 1, res.ptr), e, explicit_e);
  if (end == nullptr) return stars(out, w);
  const char* first = std::signbit(v) ? b : b + 1;
  fit(out, std::string_view(first, end), w);
}

// General form: for 0 or 0.1 <= |v rounded to d digits| < 10^d the fixed form
// with d significant digits followed by e+2 blanks, otherwise the exponent
// form.
void gen_field(std::string& out, double v, int w, int d, int e, bool explicit_e) {
  if (!std::isfinite(v)) return nonfinite(out, v, w);
  if (d < 1) return stars(out, w);
  const int n = (explicit_e ? e : 2) + 2;
  Scratch s(count(d) + 40);
  char* b = s.data();
  const int x = round_digits(std::fabs(v), d, b + 2);
  if (v != 0.0 && (x < 0 || x > d)) return exp_field(out, v, w, d, e, explicit_e);
  std::string_view body;
  if (v == 0.0 || x == 0) {
    // "0." and the digits; a zero shows one digit less.
    b[0] = '0';
    b[1] = '.';
    body = std::string_view(b, count(d) + (v == 0.0 ? 1 : 2));
  } else {
    // x digits, the point, the other d - x digits.
    std::memmove(b + 1, b + 2, count(x));
    b[1 + x] = '.';
    body = std::string_view(b + 1, count(d) + 1);
  }
  if (w - n < 1 || !place_number(out, std::signbit(v), body, w - n)) return stars(out, w);
  out.append(count(n), ' ');
}

void fixed_field(std::string& out, double v, int w, int d) {
  if (!std::isfinite(v)) return nonfinite(out, v, w);
  d = std::max(d, 0);
  Scratch s(count(d) + 342);
  char* b = s.data();
  char* end = std::to_chars(b, b + d + 340, std::fabs(v), std::chars_format::fixed, d).ptr;
  if (d == 0) *end++ = '.';
  if (!place_number(out, std::signbit(v), std::string_view(b, end), w)) stars(out, w);
}

void int_field(std::string& out, int64_t v, int w, int m) {
  const uint64_t mag = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  Scratch s(count(m) + 24);
  char* b = s.data();
  char* p = b;
  if (v < 0) *p++ = '-';
  if (m != 0 || v != 0) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, mag).ptr;
    const int n = static_cast<int>(end - digits);
    p = std::fill_n(p, std::max(m - n, 0), '0');
    p = std::copy(static_cast<const char*>(digits), end, p);
  }
  fit(out, std::string_view(b, p), w);
}

void logical_field(std::string& out, int64_t v, int w) { fit(out, (v & 1) ? "T" : "F", w); }

// A text in w characters: a longer text shows its first w characters, a
// shorter one is right-aligned; w < 0 gives the text as it is.
void text_field(std::string& out, std::string_view s, int w) {
  if (w < 0) {
    out += s;
    return;
  }
  const auto n = static_cast<std::size_t>(w);
  if (s.size() >= n) {
    out += s.substr(0, n);
    return;
  }
  out.append(n - s.size(), ' ');
  out += s;
}

// ---- layouts ----

struct Item {
  enum Kind { INT, LOGICAL, TEXT, FIXED, EXPO, SCI, GENERAL, SKIP, TAB, TAB_LEFT, TAB_RIGHT, SLASH, LITERAL, GROUP };
  Kind kind = LITERAL;
  int repeat = 1;
  int w = 0;        // width; A without width: -1; X, TL, TR: the count; T: the column
  int d = -1;       // decimals / significant digits; I: the minimum digits m (-1: none)
  int e = 0;        // exponent digits; 0 when not given
  std::string text;  // a literal's text, or the descriptor as written
  std::vector<Item> group;
};

// Reads a layout into its items. Blanks outside quoted texts are ignored,
// letters may be of either case, and the comma between items may be left
// out.
class LayoutParser {
 public:
  explicit LayoutParser(std::string_view f) : f_(f) {}

  bool parse(std::vector<Item>& top) {
    // The layout is normally enclosed in parentheses; a bare item list is
    // taken the same way.
    std::size_t first = f_.find_first_not_of(' ');
    std::size_t last = f_.find_last_not_of(' ');
    if (first != std::string_view::npos && f_[first] == '(' && matching(first) == last) {
      p_ = first + 1;
      return list(top, true) && trailing_blanks_only();
    }
    p_ = 0;
    return list(top, false);
  }
  const std::string& error() const { return err_; }

 private:
  // Position of the parenthesis closing the one at open (npos when none).
  std::size_t matching(std::size_t open) const {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < f_.size(); ++i) {
      const char c = f_[i];
      if (quote) {
        if (c == quote) quote = 0;  // a doubled quote reopens at once
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  bool fail(const std::string& what) {
    err_ = what + " at position " + std::to_string(p_ + 1) + " of " + std::string(f_);
    return false;
  }
  void skip_blanks() {
    while (p_ < f_.size() && f_[p_] == ' ') ++p_;
  }
  bool trailing_blanks_only() {
    ++p_;  // the closing parenthesis
    skip_blanks();
    return p_ >= f_.size() || fail("text after the layout");
  }
  char peek() {
    skip_blanks();
    if (p_ >= f_.size()) return '\0';
    const char c = f_[p_];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  bool digit_next() {
    const char c = peek();
    return c >= '0' && c <= '9';
  }
  // An unsigned number; false (with the error set) when none stands here.
  bool number(int& v, const char* what) {
    if (!digit_next()) return fail(std::string("missing ") + what);
    long long n = 0;
    while (p_ < f_.size() && f_[p_] >= '0' && f_[p_] <= '9') {
      n = n * 10 + (f_[p_] - '0');
      if (n > MAX_LAYOUT_NUMBER) return fail(std::string(what) + " too large");
      ++p_;
    }
    v = static_cast<int>(n);
    return true;
  }
  bool positive(int& v, const char* what) {
    if (!number(v, what)) return false;
    return v > 0 || fail(std::string(what) + " must be positive");
  }

  bool list(std::vector<Item>& out, bool inner) {
    for (;;) {
      const char c = peek();
      if (c == '\0') return !inner || fail("missing closing parenthesis");
      if (c == ')') {
        if (!inner) return fail("unbalanced parenthesis");
        return true;
      }
      if (c == ',') {
        ++p_;
        continue;
      }
      if (!item(out)) return false;
    }
  }

  bool item(std::vector<Item>& out) {
    const std::size_t start = p_;
    int r = -1;
    if (digit_next() && !positive(r, "repeat count")) return false;
    Item it;
    it.repeat = r < 0 ? 1 : r;
    const char c = peek();
    const std::size_t at = p_;
    if (c == '\'' || c == '"') {
      if (r >= 0) return fail("repeat count before a quoted text");
      if (!literal(it.text)) return false;
      it.kind = Item::LITERAL;
      out.push_back(std::move(it));
      return true;
    }
    if (c == '\0') return fail("missing descriptor");
    ++p_;
    switch (c) {
      case '(':
        it.kind = Item::GROUP;
        if (!list(it.group, true)) return false;
        ++p_;  // the closing parenthesis
        break;
      case '/':
        it.kind = Item::SLASH;
        break;
      case 'X':
        it.kind = Item::SKIP;
        it.w = it.repeat;
        it.repeat = 1;
        break;
      case 'T': {
        if (r >= 0) return fail("repeat count before T");
        const char t = peek();
        if (t == 'L' || t == 'R') {
          ++p_;
          it.kind = t == 'L' ? Item::TAB_LEFT : Item::TAB_RIGHT;
          if (!number(it.w, "tab count")) return false;
        } else {
          it.kind = Item::TAB;
          if (!positive(it.w, "tab column")) return false;
        }
        break;
      }
      case 'I':
        it.kind = Item::INT;
        if (!number(it.w, "field width")) return false;
        if (peek() == '.') {
          ++p_;
          if (!number(it.d, "minimum digits")) return false;
        }
        break;
      case 'L':
        it.kind = Item::LOGICAL;
        if (!positive(it.w, "field width")) return false;
        break;
      case 'A':
        it.kind = Item::TEXT;
        it.w = -1;
        if (digit_next() && !positive(it.w, "field width")) return false;
        break;
      case 'F':
        it.kind = Item::FIXED;
        if (!number(it.w, "field width") || !decimals(it.d, false)) return false;
        break;
      case 'E':
      case 'G': {
        const char next = peek();
        if (c == 'E' && next == 'S') {
          ++p_;
          it.kind = Item::SCI;
        } else if (next == 'S' || next == 'N') {
          return fail("unsupported descriptor");
        } else {
          it.kind = c == 'E' ? Item::EXPO : Item::GENERAL;
        }
        if (!positive(it.w, "field width") || !decimals(it.d, true)) return false;
        if (peek() == 'E') {
          ++p_;
          if (!positive(it.e, "exponent width")) return false;
        }
        break;
      }
      default:
        p_ = at;
        return fail(std::string("unknown descriptor '") + f_[at] + "'");
    }
    it.text = std::string(f_.substr(start, p_ - start));
    it.text.erase(std::remove(it.text.begin(), it.text.end(), ' '), it.text.end());
    out.push_back(std::move(it));
    return true;
  }

  bool decimals(int& d, bool significant) {
    if (peek() != '.') return fail("missing '.' and digits");
    ++p_;
    if (significant) return positive(d, "digits");
    return number(d, "decimals");
  }

  bool literal(std::string& text) {
    bool closed = false;
    p_ = UNQUOTE(f_, p_, text, closed);
    return closed || fail("unterminated quoted text");
  }

  std::string_view f_;
  std::size_t p_ = 0;
  std::string err_;
};

const char* kind_name(FmtValue::Kind k) {
  switch (k) {
    case FmtValue::INT:
      return "an integer";
    case FmtValue::REAL:
      return "a real";
    case FmtValue::TEXT:
      return "a text";
    case FmtValue::LOGICAL:
      return "a logical";
  }
  return "a value";
}

// Runs a parsed layout over the values, building the records.
class LayoutRun {
 public:
  enum Flow { GO, STOP, FAIL };

  LayoutRun(std::string_view format, const std::vector<FmtValue>& values) : format_(format), v_(values) {}

  std::vector<std::string> run(const std::vector<Item>& top) {
    Flow f = list(top, 0);
    if (f == GO && next_ == 0 && !v_.empty()) f = fail("no field for the values");
    // Reversion: while values remain, a new record, and back to the last
    // outermost group (or to the start when there is none).
    std::size_t back = 0;
    for (std::size_t i = top.size(); i-- > 0;) {
      if (top[i].kind == Item::GROUP) {
        back = i;
        break;
      }
    }
    while (f == GO && next_ < v_.size()) {
      const std::size_t before = next_;
      new_record();
      f = list(top, back);
      if (f == GO && next_ == before) f = fail("no field for the values left");
    }
    records_.push_back(std::move(rec_));
    return std::move(records_);
  }

 private:
  Flow list(const std::vector<Item>& items, std::size_t from) {
    for (std::size_t i = from; i < items.size(); ++i) {
      const Flow f = item(items[i]);
      if (f != GO) return f;
    }
    return GO;
  }

  Flow item(const Item& it) {
    switch (it.kind) {
      case Item::GROUP:
        for (int k = 0; k < it.repeat; ++k) {
          const Flow f = list(it.group, 0);
          if (f != GO) return f;
        }
        return GO;
      case Item::SLASH:
        for (int k = 0; k < it.repeat; ++k) new_record();
        return GO;
      case Item::SKIP:
      case Item::TAB_RIGHT:
        pos_ += static_cast<std::size_t>(it.w);
        return GO;
      case Item::TAB:
        pos_ = static_cast<std::size_t>(it.w - 1);
        return GO;
      case Item::TAB_LEFT:
        pos_ -= std::min(pos_, static_cast<std::size_t>(it.w));
        return GO;
      case Item::LITERAL:
        put(it.text);
        return GO;
      default:
        break;
    }
    for (int k = 0; k < it.repeat; ++k) {
      if (next_ >= v_.size()) return STOP;
      std::string field;
      if (!edit(it, v_[next_], field)) {
        return fail(it.text + " cannot show " + kind_name(v_[next_].kind) + " (value " +
                    std::to_string(next_ + 1) + ") in " + std::string(format_));
      }
      ++next_;
      put(field);
    }
    return GO;
  }

  // Appends the field of one value to out; false when the descriptor cannot
  // show its kind.
  static bool edit(const Item& it, const FmtValue& v, std::string& out) {
    const bool explicit_e = it.e > 0;
    switch (it.kind) {
      case Item::INT:
        if (v.kind != FmtValue::INT) return false;
        int_field(out, v.i, it.w, it.d);
        return true;
      case Item::LOGICAL:
        if (v.kind != FmtValue::LOGICAL) return false;
        logical_field(out, v.i, it.w);
        return true;
      case Item::TEXT:
        if (v.kind != FmtValue::TEXT) return false;
        text_field(out, v.s, it.w);
        return true;
      case Item::FIXED:
        if (v.kind != FmtValue::REAL) return false;
        fixed_field(out, v.r, it.w, it.d);
        return true;
      case Item::EXPO:
        if (v.kind != FmtValue::REAL) return false;
        exp_field(out, v.r, it.w, it.d, it.e, explicit_e);
        return true;
      case Item::SCI:
        if (v.kind != FmtValue::REAL) return false;
        sci_field(out, v.r, it.w, it.d, it.e, explicit_e);
        return true;
      case Item::GENERAL:
        // G shows any kind: integers as Iw, logicals as Lw, texts as Aw.
        switch (v.kind) {
          case FmtValue::INT:
            int_field(out, v.i, it.w, -1);
            break;
          case FmtValue::LOGICAL:
            logical_field(out, v.i, it.w);
            break;
          case FmtValue::TEXT:
            text_field(out, v.s, it.w);
            break;
          case FmtValue::REAL:
            gen_field(out, v.r, it.w, it.d, it.e, explicit_e);
            break;
        }
        return true;
      default:
        return false;
    }
  }

  // Writes at the present position, over what stands there; the gap from
  // the end of the record is filled with blanks.
  void put(const std::string& s) {
    if (rec_.size() < pos_) rec_.resize(pos_, ' ');
    rec_.replace(pos_, std::min(s.size(), rec_.size() - pos_), s);
    pos_ += s.size();
  }
  void new_record() {
    records_.push_back(std::move(rec_));
    rec_.clear();
    pos_ = 0;
  }
  Flow fail(const std::string& what) {
    rec_ += "<format error: " + what + ">";
    return FAIL;
  }

  std::string_view format_;
  const std::vector<FmtValue>& v_;
  std::size_t next_ = 0;  // index of the next value
  std::vector<std::string> records_;
  std::string rec_;
  std::size_t pos_ = 0;  // 0-based position in rec_
};

}  // namespace

void APPEND_I(std::string& out, int64_t v, int w, int m) { int_field(out, v, w, m); }

void APPEND_F(std::string& out, double v, int w, int d) { fixed_field(out, v, w, d); }

void APPEND_E(std::string& out, double v, int w, int d, int e) {
  exp_field(out, v, w, d, e, e > 0);
}

void APPEND_G(std::string& out, double v, int w, int d, int e) {
  gen_field(out, v, w, d, e, e > 0);
}

void APPEND_ES(std::string& out, double v, int w, int d, int e) {
  sci_field(out, v, w, d, e, e > 0);
}

std::string FMT_I(int64_t v, int w, int m) {
  std::string s;
  APPEND_I(s, v, w, m);
  return s;
}

std::string FMT_F(double v, int w, int d) {
  std::string s;
  APPEND_F(s, v, w, d);
  return s;
}

std::string FMT_E(double v, int w, int d, int e) {
  std::string s;
  APPEND_E(s, v, w, d, e);
  return s;
}

std::string FMT_G(double v, int w, int d, int e) {
  std::string s;
  APPEND_G(s, v, w, d, e);
  return s;
}

std::string FMT_ES(double v, int w, int d, int e) {
  std::string s;
  APPEND_ES(s, v, w, d, e);
  return s;
}

std::vector<std::string> FORMAT_RECORDS(std::string_view format, const FmtArgs& args) {
  std::vector<Item> top;
  LayoutParser parser(format);
  if (!parser.parse(top)) return {"<format error: " + parser.error() + ">"};
  return LayoutRun(format, args.values()).run(top);
}

std::string FORMAT_TEXT(std::string_view format, const FmtArgs& args) {
  const std::vector<std::string> recs = FORMAT_RECORDS(format, args);
  std::string out;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (i > 0) out += '\n';
    out += recs[i];
  }
  return out;
}

int WRITE_FMT(int unit, std::string_view format, const FmtArgs& args) {
  int status = 0;
  for (const std::string& rec : FORMAT_RECORDS(format, args)) {
    const int st = UNIT_WRITE(unit, rec);
    if (status == 0) status = st;
  }
  return status;
}

}  // namespace kavro
