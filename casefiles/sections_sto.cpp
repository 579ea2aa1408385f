// STOL:, STOI:, STOF:, STOC: initial values of the case's signal storage.
#include <complex>
#include <string>
#include <string_view>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "RDSTOX";

// Stores v at index i of the table when i lies in 1 .. bound.
template <class T, class V>
void store(FArray<T, 1>& table, int32_t bound, int32_t i, const V& v, std::string_view name) {
  if (i < 1 || i > bound) {
    WRITE_LIST(OUTUNIT, {std::string(name) + " Dimension out of bounds in MAP file"});
    ABNORMAL_END(RNAME, 0);
  }
  table(i) = v;
}

// One record of the section that CURLINE names: an index and its value.
void read_record() {
  int32_t i = 0;
  if (CURLINE == "STOL:") {
    int32_t v = LFALSE;
    CHECK_READ(READ_LIST(MAPUNIT, {i, ReadItem::logical(v)}), RNAME);
    store(STOL, ND23, i, v, "STOL");
  } else if (CURLINE == "STOI:") {
    int32_t v = 0;
    CHECK_READ(READ_LIST(MAPUNIT, {i, v}), RNAME);
    store(STOI, ND24, i, v, "STOI");
  } else if (CURLINE == "STOF:") {
    double v = 0.0;
    CHECK_READ(READ_LIST(MAPUNIT, {i, v}), RNAME);
    store(STOF, ND25, i, v, "STOF");
  } else {
    std::complex<double> v{};
    CHECK_READ(READ_LIST(MAPUNIT, {i, v}), RNAME);
    store(STOC, ND26, i, v, "STOC");
  }
}

bool storage_key(const Text72& key) {
  return key == "STOL:" || key == "STOI:" || key == "STOF:" || key == "STOC:";
}

}  // namespace

void RDSTOX() {
  // The four sections may follow each other in any order. After each key
  // line the line reader runs again, so that comment lines and an empty
  // section behind a key are taken as such.
  for (;;) {
    if (RDCMNT_DATA())
      read_record();
    else if (!storage_key(CURLINE))
      return;
  }
}

}  // namespace kavro
