// READXY and READMATX: the brace-bracketed tables of model data, one row per
// record between a "{" line and a "}" line.
#include <cstddef>
#include <functional>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// Reads n rows through read_row(i) (which returns the read status) between
// the brackets, passes over any further rows and checks the closing bracket.
// `rows` names the rows in the shortage message ("pairs" or "rows").
void read_bracketed(const char* routine, int32_t n, const char* rows,
                    const std::function<int(int32_t)>& read_row) {
  RDCMNT();
  if (!(CURLINE == "{")) {
    WRITE_LIST(OUTUNIT, {"Model data is missing begin bracket, {"});
    ABNORMAL_END(routine, 1);
  }
  for (int32_t i = 1; i <= n; ++i) {
    RDCMNT();
    if (!(CURLINE == "{")) {
      WRITE_LIST(OUTUNIT, {"Unexpected end of data encountered by READXY"});
      WRITE_LIST(OUTUNIT, {"Expecting ", n, " ", rows, " but found only ", i - 1});
      ABNORMAL_END(routine, 1);
    }
    CHECK_READ(read_row(i), routine);
  }
  NEXTKEY();
  if (!(CURLINE == "}")) {
    WRITE_LIST(OUTUNIT, {"Model data is missing end bracket, }"});
    ABNORMAL_END(routine, 1);
  }
}

}  // namespace

void READXY(int32_t n, std::span<double> x, std::span<double> y) {
  const auto room = static_cast<int64_t>(std::min(x.size(), y.size()));
  if (n > room) {
    WRITE_LIST(OUTUNIT, {"READXY: a table of", n, "pairs does not fit its destination of",
                         static_cast<long long>(room), "pairs"});
    ABNORMAL_END("READXY", 1);
  }
  read_bracketed("READXY", n, "pairs", [&](int32_t i) {
    const auto k = static_cast<std::size_t>(i - 1);
    y[k] = 0.0;
    return READ_LIST(MAPUNIT, {x[k], y[k]});
  });
}

void READMATX(int32_t n, int32_t m, std::span<double> a) {
  if (n > READMATX_ROWS) {
    WRITE_LIST(OUTUNIT, {"READMATX: a table of", n, "rows exceeds the", READMATX_ROWS, "rows reserved"});
    ABNORMAL_END("READMATX", 1);
  }
  const int64_t last = static_cast<int64_t>(n) + int64_t{READMATX_ROWS} * (m - 1);
  if (n > 0 && m > 0 && last > static_cast<int64_t>(a.size())) {
    WRITE_LIST(OUTUNIT, {"READMATX: a table of", n, "rows and", m, "columns does not fit its destination of",
                         static_cast<long long>(a.size()), "values"});
    ABNORMAL_END("READMATX", 1);
  }
  std::vector<double> row(static_cast<std::size_t>(std::max(m, int32_t{0})));
  read_bracketed("READMATX", n, "rows", [&](int32_t i) {
    for (double& v : row) v = 0.0;
    const int status = READ_LIST(MAPUNIT, {std::span<double>(row)});
    for (int32_t j = 1; j <= m; ++j)
      a[static_cast<std::size_t>(i - 1 + READMATX_ROWS * (j - 1))] = row[static_cast<std::size_t>(j - 1)];
    return status;
  });
}

}  // namespace kavro
