// Free-format (list-directed) writing.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "storage/fmtio.h"
#include "storage/units.h"

namespace kavro {

namespace {

// Shortest decimal digits and exponent of |v| (v finite, non-zero):
// |v| = 0.d1d2d3... * 10^exp10.
void shortest_digits(double v, std::string& digits, int& exp10) {
  char buf[64];
  // With no precision given, to_chars yields the fewest digits that read back as the same double.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string s(buf, res.ptr);
  const std::size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  const int ex = std::atoi(s.c_str() + e + 1);
  digits.clear();
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Scientific form has one digit before the point, the 0.d1d2... form none, so the exponent rises
  // by one: 1234.5 is 1.2345e+03 and gives digits 12345 with exp10 4.
  exp10 = ex + 1;
}

}  // namespace

std::string LIST_REAL(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  // Zero must leave here, since shortest_digits needs a non-zero value; signbit is used because
  // -0.0 < 0 is false.
  if (v == 0.0) return std::signbit(v) ? "-0.0" : "0.0";
  std::string digits;
  int exp10 = 0;
  shortest_digits(v, digits, exp10);
  std::string out = v < 0 ? "-" : "";
  const double a = std::fabs(v);
  if (a >= 0.1 && a < 1e15) {
    // Fixed notation: exp10 digits before the point.
    if (exp10 <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exp10), '0');
      out += digits;
    } else if (static_cast<int>(digits.size()) <= exp10) {
      // Too few digits to reach the point, so zeros fill up: 1500 has digits 15 and exp10 4,
      // giving 1500.0.
      out += digits;
      out.append(static_cast<std::size_t>(exp10) - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, static_cast<std::size_t>(exp10));
      out += ".";
      out += digits.substr(static_cast<std::size_t>(exp10));
    }
    return out;
  }
  // Exponent form for the rest: 0.05 becomes 0.5E-01 and 1e15 becomes 0.1E+16.
  out += "0." + digits + "E";
  out += exp10 < 0 ? "-" : "+";
  const int ae = std::abs(exp10);
  std::string es = std::to_string(ae);
  // Pads to at least two exponent digits; three-digit exponents stay whole.
  if (es.size() < 2) es = "0" + es;
  out += es;
  return out;
}

std::string LIST_RECORD(const FmtArgs& args) {
  std::string rec = " ";
  bool prev_text = false;
  bool first = true;
  for (const FmtValue& v : args.values()) {
    const bool is_text = v.kind == FmtValue::TEXT;
    // Adjacent texts join without a blank, so "A", "B", 5 gives " AB 5".
    if (!first && !(is_text && prev_text)) rec += ' ';
    switch (v.kind) {
      case FmtValue::INT:
        rec += std::to_string(v.i);
        break;
      case FmtValue::REAL:
        rec += LIST_REAL(v.r);
        break;
      case FmtValue::TEXT:
        rec.append(v.s);
        break;
      case FmtValue::LOGICAL:
        // Only bit 0 decides, so -1 writes T.
        rec += (v.i & 1) ? 'T' : 'F';
        break;
    }
    prev_text = is_text;
    first = false;
  }
  return rec;
}

int WRITE_LIST(int unit, const FmtArgs& args) { return UNIT_WRITE(unit, LIST_RECORD(args)); }

}  // namespace kavro
