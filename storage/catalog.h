// The sectioned message catalogue: texts with typed placeholders, issued on
// the console stand-alone or to the host (message 5) for a forwarded set.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "storage/fixedtext.h"

namespace kavro {

// Catalogue groups.
constexpr int32_t CAT_GENERAL = 1;
constexpr int32_t CAT_DATA_ERRS = 2;
constexpr int32_t CAT_WARNINGS = 3;
constexpr int32_t CAT_MULTIRUN = 4;
constexpr int32_t CAT_RUNINFO = 5;
constexpr int32_t CAT_CSMF = 6;

// The static table: entry 0 the catalogue's name, entries 1.. the groups,
// ended by a null entry; each group: entry 0 its name, then its texts, ended
// by a null entry.
using CatalogTable = const char* const* const*;
CatalogTable CATALOG_TABLE();

class MessageCatalog {
 public:
  explicit MessageCatalog(CatalogTable table);
  ~MessageCatalog();
  MessageCatalog(const MessageCatalog&) = delete;
  MessageCatalog& operator=(const MessageCatalog&) = delete;
  // The text of (group, number), or null when either is out of range.
  const char* Get(int32_t group, int32_t number) const;
  int32_t Groups() const { return ngroups_; }
  // Messages in a group (0 when the group is out of range).
  int32_t Count(int32_t group) const;

 private:
  CatalogTable table_;
  int32_t ngroups_ = 0;
  int32_t* counts_ = nullptr;  // indexed from 1
};

// The catalogue of the program, built by the program start (null before).
// Not owned here: ENGINE_RESET sets it back to null. While it is null,
// CATMSG uses a catalogue of CATALOG_TABLE() built on first use.
extern MessageCatalog* theCatalog;

// One argument of a catalogue message, typed: no varargs, no raw pointers.
struct CatArg {
  enum Kind { INT, REAL, TEXT };
  Kind kind;
  int64_t i = 0;
  double r = 0.0;
  std::string_view s;
  CatArg(int v) : kind(INT), i(v) {}                     // NOLINT
  CatArg(long v) : kind(INT), i(v) {}                    // NOLINT
  CatArg(long long v) : kind(INT), i(v) {}               // NOLINT
  CatArg(short v) : kind(INT), i(v) {}                   // NOLINT
  CatArg(double v) : kind(REAL), r(v) {}                 // NOLINT
  CatArg(float v) : kind(REAL), r(v) {}                  // NOLINT
  CatArg(std::string_view v) : kind(TEXT), s(v) {}       // NOLINT
  CatArg(const char* v) : kind(TEXT), s(v ? v : "") {}   // NOLINT
  CatArg(const std::string& v) : kind(TEXT), s(v) {}     // NOLINT
  template <int N>
  CatArg(const FixedText<N>& v) : kind(TEXT), s(v.view()) {}  // NOLINT
};

// Issues catalogue message (group, number) with its arguments, one per
// placeholder in text order; further arguments are ignored. Stand-alone the
// text is printed on the console; under the host only the forwarded keys
// (1002, 5040-5043, 5070, 5080-5086) go out as host message 5, the others
// are dropped. A message of group data_errs with number 0 or above 9 is
// fatal: it never returns (under the host it ends the engine with status
// 2000 + number; stand-alone it releases storage and ends with status 0).
// With number 0 the first argument, a text, is the message itself.
void CATMSG(int32_t group, int32_t number, std::initializer_list<CatArg> args = {});
// Issues the caller's own text as message (group, 0).
void CATMSG_TEXT(int32_t group, std::string_view text,
                 std::initializer_list<CatArg> args = {});
// The same with an argument list built at run time.
void CATMSG(int32_t group, int32_t number, std::span<const CatArg> args);
void CATMSG_TEXT(int32_t group, std::string_view text, std::span<const CatArg> args);

}  // namespace kavro
