// Fixed-layout output: the single field editors (I, F, E, G) and the layout
// interpreter behind FORMAT_RECORDS and WRITE_FMT.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/fmtio.h"
#include "storage/quoted.h"
#include "storage/units.h"

namespace kavro {

namespace {

// Largest width, count or column a layout may give; beyond it the layout is
// taken as faulty rather than building a huge record.
constexpr int MAX_LAYOUT_NUMBER = 100000;

std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// The text right-aligned in w characters; false when it is wider. Width 0
// means "as wide as the text".
bool place(const std::string& s, int w, std::string& out) {
  const int n = static_cast<int>(s.size());
  if (w == 0) {
    out = s;
    return true;
  }
  if (n > w) return false;
  out.assign(static_cast<std::size_t>(w - n), ' ');
  out += s;
  return true;
}

std::string fit(const std::string& s, int w) {
  std::string out;
  return place(s, w, out) ? out : stars(w);
}

// NaN and the infinities in a real field: "NaN", "Infinity" or, when that is
// too wide, "Inf".
std::string nonfinite(double v, int w) {
  if (std::isnan(v)) return fit("NaN", w);
  const bool neg = v < 0;
  std::string out;
  if (place(neg ? "-Infinity" : "Infinity", w, out)) return out;
  return fit(neg ? "-Inf" : "Inf", w);
}

// A sign and a body such as "0.50" right-aligned in w; the zero before the
// decimal point is left out when only that makes it fit.
bool place_number(bool neg, const std::string& body, int w, std::string& out) {
  const std::string sign = neg ? "-" : "";
  if (place(sign + body, w, out)) return true;
  if (body.size() > 2 && body[0] == '0' && body[1] == '.') return place(sign + body.substr(1), w, out);
  return false;
}

// a (finite, not negative) rounded to nd significant digits, as
// a = 0.DIGITS x 10^exp10; zero gives nd zeros and exponent 0.
void round_digits(double a, int nd, std::string& digits, int& exp10) {
  if (a == 0.0) {
    digits.assign(static_cast<std::size_t>(nd), '0');
    exp10 = 0;
    return;
  }
  std::string buf(static_cast<std::size_t>(nd) + 32, '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                                 std::chars_format::scientific, nd - 1);
  const char* e = std::find(buf.data(), res.ptr, 'e');
  digits.clear();
  for (const char* c = buf.data(); c < e; ++c)
    if (*c != '.') digits.push_back(*c);
  const char* x = e + 1;
  if (*x == '+') ++x;
  int ex = 0;
  std::from_chars(x, res.ptr, ex);
  exp10 = ex + 1;
}

std::string padded_int(int v, int digits) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  return s;
}

// Exponent form: sign, "0.", d digits, exponent. explicit_e says whether the
// exponent width e was given; without it the exponent takes two digits after
// "E", or three digits after the sign alone beyond 99.
std::string exp_field(double v, int w, int d, int e, bool explicit_e) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  if (d < 1) return stars(w);
  std::string digits;
  int x = 0;
  round_digits(std::fabs(v), d, digits, x);
  const char xsign = x < 0 ? '-' : '+';
  const int ax = std::abs(x);
  std::string tail;
  if (explicit_e) {
    if (static_cast<int>(std::to_string(ax).size()) > e) return stars(w);
    tail = std::string("E") + xsign + padded_int(ax, e);
  } else if (ax <= 99) {
    tail = std::string("E") + xsign + padded_int(ax, 2);
  } else if (ax <= 999) {
    tail = xsign + padded_int(ax, 3);
  } else {
    return stars(w);
  }
  std::string out;
  return place_number(std::signbit(v), "0." + digits + tail, w, out) ? out : stars(w);
}

// Scientific form: sign, one digit, ".", d digits, exponent (the exponent
// rules of exp_field). d + 1 significant digits: with d = 16 every double
// reads back exactly.
std::string sci_field(double v, int w, int d, int e, bool explicit_e) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  if (d < 1) return stars(w);
  std::string buf(static_cast<std::size_t>(d) + 32, '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                                 std::chars_format::scientific, d);
  const char* ep = std::find(buf.data(), res.ptr, 'e');
  std::string body(static_cast<const char*>(buf.data()), ep);
  const char* xp = ep + 1;
  if (*xp == '+') ++xp;
  int x = 0;
  std::from_chars(xp, res.ptr, x);
  const char xsign = x < 0 ? '-' : '+';
  const int ax = std::abs(x);
  if (explicit_e) {
    if (static_cast<int>(std::to_string(ax).size()) > e) return stars(w);
    body += std::string("E") + xsign + padded_int(ax, e);
  } else if (ax <= 99) {
    body += std::string("E") + xsign + padded_int(ax, 2);
  } else {
    body += xsign + padded_int(ax, 3);
  }
  return fit((std::signbit(v) ? "-" : "") + body, w);
}

// General form: for 0 or 0.1 <= |v rounded to d digits| < 10^d the fixed form
// with d significant digits followed by e+2 blanks, otherwise the exponent
// form.
std::string gen_field(double v, int w, int d, int e, bool explicit_e) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  if (d < 1) return stars(w);
  const int n = (explicit_e ? e : 2) + 2;
  std::string digits;
  int x = 0;
  round_digits(std::fabs(v), d, digits, x);
  std::string body;
  if (v == 0.0) {
    body = "0." + std::string(static_cast<std::size_t>(d - 1), '0');
  } else if (x < 0 || x > d) {
    return exp_field(v, w, d, e, explicit_e);
  } else if (x == 0) {
    body = "0." + digits;
  } else {
    body = digits.substr(0, static_cast<std::size_t>(x)) + "." + digits.substr(static_cast<std::size_t>(x));
  }
  std::string out;
  if (w - n < 1 || !place_number(std::signbit(v), body, w - n, out)) return stars(w);
  return out + std::string(static_cast<std::size_t>(n), ' ');
}

std::string logical_field(int64_t v, int w) { return fit((v & 1) ? "T" : "F", w); }

// A text in w characters: a longer text shows its first w characters, a
// shorter one is right-aligned; w < 0 gives the text as it is.
std::string text_field(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  const auto n = static_cast<std::size_t>(w);
  if (s.size() >= n) return std::string(s.substr(0, n));
  return std::string(n - s.size(), ' ') + std::string(s);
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

  static bool edit(const Item& it, const FmtValue& v, std::string& out) {
    const bool explicit_e = it.e > 0;
    switch (it.kind) {
      case Item::INT:
        if (v.kind != FmtValue::INT) return false;
        out = FMT_I(v.i, it.w, it.d);
        return true;
      case Item::LOGICAL:
        if (v.kind != FmtValue::LOGICAL) return false;
        out = logical_field(v.i, it.w);
        return true;
      case Item::TEXT:
        if (v.kind != FmtValue::TEXT) return false;
        out = text_field(v.s, it.w);
        return true;
      case Item::FIXED:
        if (v.kind != FmtValue::REAL) return false;
        out = FMT_F(v.r, it.w, it.d);
        return true;
      case Item::EXPO:
        if (v.kind != FmtValue::REAL) return false;
        out = exp_field(v.r, it.w, it.d, it.e, explicit_e);
        return true;
      case Item::SCI:
        if (v.kind != FmtValue::REAL) return false;
        out = sci_field(v.r, it.w, it.d, it.e, explicit_e);
        return true;
      case Item::GENERAL:
        // G shows any kind: integers as Iw, logicals as Lw, texts as Aw.
        switch (v.kind) {
          case FmtValue::INT:
            out = FMT_I(v.i, it.w);
            break;
          case FmtValue::LOGICAL:
            out = logical_field(v.i, it.w);
            break;
          case FmtValue::TEXT:
            out = text_field(v.s, it.w);
            break;
          case FmtValue::REAL:
            out = gen_field(v.r, it.w, it.d, it.e, explicit_e);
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

std::string FMT_I(int64_t v, int w, int m) {
  const uint64_t mag = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string s = (m == 0 && v == 0) ? std::string() : std::to_string(mag);
  if (m > 0 && static_cast<int>(s.size()) < m) s.insert(0, static_cast<std::size_t>(m) - s.size(), '0');
  if (v < 0) s.insert(0, 1, '-');
  return fit(s, w);
}

std::string FMT_F(double v, int w, int d) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  d = std::max(d, 0);
  std::string buf(static_cast<std::size_t>(d) + 340, '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed, d);
  std::string body(buf.data(), res.ptr);
  if (d == 0) body += '.';
  std::string out;
  return place_number(std::signbit(v), body, w, out) ? out : stars(w);
}

std::string FMT_E(double v, int w, int d, int e) { return exp_field(v, w, d, e, e > 0); }

std::string FMT_G(double v, int w, int d, int e) { return gen_field(v, w, d, e, e > 0); }

std::string FMT_ES(double v, int w, int d, int e) { return sci_field(v, w, d, e, e > 0); }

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
