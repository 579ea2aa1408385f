// The message catalogue: the index over the static table, and CATMSG with its
// console form (placeholders filled in) and its host form (message 5).
#include "storage/catalog.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "storage/hostlink.h"
#include "storage/engine_exit.h"
#include "storage/messages.h"
#include "storage/state.h"
#include "storage/units.h"

namespace kavro {

MessageCatalog* theCatalog = nullptr;

namespace {
void reset_catalog() { theCatalog = nullptr; }
}  // namespace

KAVRO_RESET_HOOK(reset_catalog);

MessageCatalog::MessageCatalog(CatalogTable table) : table_(table) {
  if (table_ != nullptr && table_[0] != nullptr)
    while (table_[ngroups_ + 1] != nullptr) ++ngroups_;
  counts_ = new int32_t[static_cast<std::size_t>(ngroups_) + 1];
  counts_[0] = 0;
  for (int32_t g = 1; g <= ngroups_; ++g) {
    int32_t n = 0;
    if (table_[g][0] != nullptr)
      while (table_[g][n + 1] != nullptr) ++n;
    counts_[g] = n;
  }
}

MessageCatalog::~MessageCatalog() { delete[] counts_; }

int32_t MessageCatalog::Count(int32_t group) const {
  return group >= 1 && group <= ngroups_ ? counts_[group] : 0;
}

const char* MessageCatalog::Get(int32_t group, int32_t number) const {
  if (number < 1 || number > Count(group)) return nullptr;
  return table_[group][number];
}

namespace {

constexpr std::size_t kMaxCatArgs = 10;    // arguments one message takes
constexpr std::size_t kHolderChars = 31;   // characters of a placeholder that count
constexpr std::size_t kMaxCatText = 255;   // characters of a text argument shown
constexpr int kMaxFormatDigits = 3;        // digits of a print width or precision

using CatArgs = std::span<const CatArg>;

const MessageCatalog& ActiveCatalog() {
  if (theCatalog != nullptr) return *theCatalog;
  static const MessageCatalog built(CATALOG_TABLE());
  return built;
}

// A text up to its first NUL.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// One placeholder: its argument digit (0 when none) and what follows the "["
// and the digit up to the "]", of which only the first characters count.
struct CatHolder {
  int digit = 0;
  std::string_view body;
};

// Walks the text from `pos` to its next placeholder, appending the characters
// before it to `literal` ("[[" as one "["). True with `pos` after the
// placeholder's "]"; false at the end of the text, or at a placeholder that
// has no "]", which ends the text.
bool NextCatalogHolder(std::string_view text, std::size_t& pos, std::string& literal,
                       CatHolder& h) {
  while (pos < text.size()) {
    if (text[pos] != '[') {
      literal += text[pos++];
      continue;
    }
    if (pos + 1 < text.size() && text[pos + 1] == '[') {
      literal += '[';
      pos += 2;
      continue;
    }
    std::size_t p = pos + 1;
    h.digit = 0;
    if (p < text.size() && text[p] >= '1' && text[p] <= '9') h.digit = text[p++] - '0';
    const std::size_t close = text.find(']', p);
    if (close == std::string_view::npos) {
      pos = text.size();
      return false;
    }
    h.body = text.substr(p, std::min(close - p, kHolderChars));
    pos = close + 1;
    return true;
  }
  return false;
}

// A placeholder split into its type letter, its length (0 when none) and its
// print format (empty when none).
struct CatField {
  char type = '\0';
  int length = 0;
  std::string_view format;
};

CatField SplitCatalogField(std::string_view body) {
  CatField f;
  if (body.empty()) return f;
  f.type = body[0];
  std::size_t p = 1;
  for (; p < body.size() && body[p] >= '0' && body[p] <= '9'; ++p)
    if (f.length < 100000) f.length = f.length * 10 + (body[p] - '0');
  f.format = body.substr(p);
  return f;
}

// The print format of a field, rebuilt from its checked parts: "%", flags,
// a width and a precision of at most three digits each, and a conversion
// that suits the type (I: d i o u x X; R: f F e E g G a A; S: s), with only
// the flags that the C library defines for that conversion. Empty when the
// format is anything else, so that nothing unchecked reaches the printer.
std::string CheckedCatalogFormat(char type, std::string_view fmt) {
  if (fmt.empty()) return type == 'I' ? "%d" : type == 'R' ? "%g" : "%s";
  std::size_t p = 0;
  if (fmt[p++] != '%') return {};
  const std::size_t flags_at = p;
  while (p < fmt.size() && std::string_view("-+ #0").find(fmt[p]) != std::string_view::npos) ++p;
  const std::string_view flags = fmt.substr(flags_at, p - flags_at);
  auto digits = [&]() {
    const std::size_t at = p;
    while (p < fmt.size() && fmt[p] >= '0' && fmt[p] <= '9') ++p;
    return p - at <= kMaxFormatDigits;
  };
  if (!digits()) return {};
  if (p < fmt.size() && fmt[p] == '.') {
    ++p;
    if (!digits()) return {};
  }
  if (p + 1 != fmt.size()) return {};
  const char conv = fmt[p];
  std::string_view allowed;
  switch (type) {
    case 'I':
      if (conv == 'd' || conv == 'i') allowed = "-+ 0";
      else if (conv == 'o' || conv == 'x' || conv == 'X') allowed = "-#0";
      else if (conv == 'u') allowed = "-0";
      break;
    case 'R':
      if (std::string_view("fFeEgGaA").find(conv) != std::string_view::npos) allowed = "-+ #0";
      break;
    case 'S':
      if (conv == 's') allowed = "-";
      break;
    default:
      break;
  }
  if (allowed.empty()) return {};
  for (char c : flags)
    if (allowed.find(c) == std::string_view::npos) return {};
  return std::string(fmt);
}

template <typename T>
std::string FormatCatalogValue(const std::string& fmt, T v) {
  const int n = std::snprintf(nullptr, 0, fmt.c_str(), v);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, fmt.c_str(), v);
  return out;
}

// Whether an argument can stand for a placeholder of the type (an integer
// serves a real placeholder too).
bool CatalogArgSuits(char type, const CatArg& a) {
  switch (type) {
    case 'I': return a.kind == CatArg::INT;
    case 'R': return a.kind == CatArg::INT || a.kind == CatArg::REAL;
    case 'S': return a.kind == CatArg::TEXT;
    default: return false;
  }
}

// The value of an integer placeholder: 16 bits for length 2, else 32 bits.
int32_t CatalogInt(const CatField& f, const CatArg& a) {
  const auto v = static_cast<int32_t>(a.i);
  return f.length == 2 ? static_cast<int16_t>(v) : v;
}

// The value of a real placeholder: rounded to 32 bits for length 4.
double CatalogReal(const CatField& f, const CatArg& a) {
  const double v = a.kind == CatArg::INT ? static_cast<double>(a.i) : a.r;
  if (f.length != 4 || !std::isfinite(v)) return v;
  if (std::fabs(v) > FLT_MAX) return std::copysign(HUGE_VAL, v);
  return static_cast<float>(v);
}

// The value of a text placeholder: up to a NUL, the given length (when there
// is one) and 255 characters; trailing blanks removed when `trim` is set.
std::string CatalogText(const CatField& f, const CatArg& a, bool trim) {
  std::string_view s = UpToNul(a.s);
  if (f.length > 0) s = s.substr(0, static_cast<std::size_t>(f.length));
  s = s.substr(0, kMaxCatText);
  if (trim) s = rtrim_view(s);
  return std::string(s);
}

std::string CatalogReport(std::string_view what, std::string_view body) {
  return std::string(what) + " '" + std::string(body) + "'>";
}

// ---- the inner steps of CATMSG ----

// The arguments that the text's placeholders take: one per "[" that does not
// begin "[[", in order, at most 10, and no more than the call has.
CatArgs CollectCatalogArgs(std::string_view text, CatArgs call) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '[') continue;
    if (i + 1 < text.size() && text[i + 1] == '[') {
      ++i;
      continue;
    }
    ++n;
  }
  return call.first(std::min({n, kMaxCatArgs, call.size()}));
}

// One argument in the console form of its placeholder.
std::string PrintCatalogArg(std::string_view body, const CatArg& arg) {
  const CatField f = SplitCatalogField(body);
  const std::string fmt =
      f.type == 'I' || f.type == 'R' || f.type == 'S' ? CheckedCatalogFormat(f.type, f.format) : "";
  if (fmt.empty()) return CatalogReport("<Format code not support", body);
  if (!CatalogArgSuits(f.type, arg)) return CatalogReport("<Invalid arg for", body);
  switch (f.type) {
    case 'I': {
      const int32_t v = CatalogInt(f, arg);
      if (std::string_view("ouxX").find(fmt.back()) != std::string_view::npos)
        return FormatCatalogValue(fmt, static_cast<unsigned>(v));
      return FormatCatalogValue(fmt, static_cast<int>(v));
    }
    case 'R':
      return FormatCatalogValue(fmt, CatalogReal(f, arg));
    default:
      return FormatCatalogValue(fmt, CatalogText(f, arg, f.length > 0).c_str());
  }
}

// The console form: the text with its placeholders filled, printed as it
// stands (a text without a final newline continues the line). A digit after
// the "[" chooses the argument; a placeholder without one takes the argument
// after the one the previous placeholder took.
void PrintCatalogText(std::string_view text, CatArgs args) {
  std::string out;
  std::size_t pos = 0;
  std::size_t index = 0;
  CatHolder h;
  while (NextCatalogHolder(text, pos, out, h)) {
    if (h.digit > 0) index = static_cast<std::size_t>(h.digit - 1);
    out += index < args.size() ? PrintCatalogArg(h.body, args[index])
                               : CatalogReport("<Invalid arg for", h.body);
    ++index;
  }
  if (!out.empty()) CONSOLE_TEXT(out);
}

// One argument of host message 5. A missing or unsuitable argument goes out
// as 0 or an empty text, so that the message keeps the shape the host reads;
// a placeholder of another type sends nothing.
void PutCatalogArg(std::string_view body, CatArgs args, std::size_t k) {
  const CatField f = SplitCatalogField(body);
  const bool have = k < args.size() && CatalogArgSuits(f.type, args[k]);
  switch (f.type) {
    case 'I':
      HOST_PUTINT(0, have ? CatalogInt(f, args[k]) : 0);
      break;
    case 'R':
      HOST_PUTREAL(0, have ? CatalogReal(f, args[k]) : 0.0);
      break;
    case 'S':
      HOST_PUTSTR(0, have ? CatalogText(f, args[k], true) : std::string());
      break;
    default:
      break;
  }
}

// The arguments of host message 5, in the order they were collected (the
// argument digits do not reorder them here).
void PutCatalogArgs(std::string_view text, CatArgs args) {
  std::string literal;
  std::size_t pos = 0;
  std::size_t k = 0;
  CatHolder h;
  while (NextCatalogHolder(text, pos, literal, h)) PutCatalogArg(h.body, args, k++);
}

bool CatalogKeyForwarded(int64_t key) {
  return key == 1002 || (key >= 5040 && key <= 5043) || key == 5070 ||
         (key >= 5080 && key <= 5086);
}

// The host form: only the forwarded keys go out, as [5, group, number,
// arguments]; every other message is dropped.
void SendCatalogMessage(int32_t group, int32_t number, std::string_view text, CatArgs args) {
  if (!CatalogKeyForwarded(int64_t{group} * 1000 + number)) return;
  HOST_PUTINT(0, 5);
  HOST_PUTINT(0, group);
  HOST_PUTINT(0, number);
  PutCatalogArgs(text, args);
  HOST_SEND(0);
}

// Looks the message up (or takes the given text for number 0), collects its
// arguments and sends it to the host when the link exists, else prints it.
void RouteCatalogMessage(int32_t group, int32_t number, std::optional<std::string_view> given,
                         CatArgs call) {
  std::string_view text;
  if (number == 0 && given) {
    text = UpToNul(*given);
  } else if (const char* t = ActiveCatalog().Get(group, number)) {
    text = t;
  } else {
    // No caller should issue a key the catalogue lacks; make it visible.
    if (HOST_PORT == nullptr)
      CONSOLE_TEXT("<No catalogue message " + std::to_string(group) + ":" +
                   std::to_string(number) + ">\n");
    return;
  }
  const CatArgs args = CollectCatalogArgs(text, call);
  if (HOST_PORT != nullptr)
    SendCatalogMessage(group, number, text, args);
  else
    PrintCatalogText(text, args);
}

// Routes the message, applying the fatal rule of group data_errs: numbers 0
// and above 9 come after data_errs 1 (for 30 to 39 also between data_errs 2
// and 3) and end the engine.
void IssueCatalogMessage(int32_t group, int32_t number, std::optional<std::string_view> given,
                         CatArgs call) {
  const bool fatal = group == CAT_DATA_ERRS && (number == 0 || number > 9);
  if (!fatal) {
    RouteCatalogMessage(group, number, given, call);
    return;
  }
  const bool data_line = number >= 30 && number <= 39;
  RouteCatalogMessage(CAT_DATA_ERRS, 1, std::nullopt, {});
  if (data_line) RouteCatalogMessage(CAT_DATA_ERRS, 2, std::nullopt, {});
  RouteCatalogMessage(group, number, given, call);
  if (data_line) RouteCatalogMessage(CAT_DATA_ERRS, 3, std::nullopt, {});
  if (HOST_PORT != nullptr) throw EngineExit{number > INT_MAX - 2000 ? INT_MAX : 2000 + number};
  ALONE_EXIT();
}

}  // namespace

void CATMSG(int32_t group, int32_t number, std::span<const CatArg> args) {
  if (number == 0 && !args.empty() && args[0].kind == CatArg::TEXT) {
    IssueCatalogMessage(group, 0, args[0].s, args.subspan(1));
    return;
  }
  IssueCatalogMessage(group, number, std::nullopt, args);
}

void CATMSG(int32_t group, int32_t number, std::initializer_list<CatArg> args) {
  CATMSG(group, number, CatArgs(args.begin(), args.size()));
}

void CATMSG_TEXT(int32_t group, std::string_view text, std::span<const CatArg> args) {
  IssueCatalogMessage(group, 0, text, args);
}

void CATMSG_TEXT(int32_t group, std::string_view text, std::initializer_list<CatArg> args) {
  CATMSG_TEXT(group, text, CatArgs(args.begin(), args.size()));
}

}  // namespace kavro
