#include "controls/xytables.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "casefiles/linereader.h"
#include "controls/blockerrors.h"
#include "controls/blockfiles.h"
#include "controls/slots.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro {

namespace {

constexpr int32_t ROWS = 10;     // rows of a table in the case data
constexpr int32_t OUTPUTS = 10;  // outputs of a table

// XYTABLE: STORI unit, index of the row held in U, rows of the file.
constexpr int32_t UNIT = 1;
constexpr int32_t INDEX = 2;
constexpr int32_t NROWS = 3;

constexpr std::string_view XYTABLE_NAME = "XYTABLE";
constexpr std::string_view NOT_ENOUGH = "ERROR: Not enough data in the file: ";
constexpr std::string_view READ_ERROR = "ERROR: Reading data from the file: ";
constexpr std::string_view NOT_ASCENDING = "ERROR: Data in the file should be in ascending order: ";

void check_size(std::string_view name, std::string_view what, int32_t n) {
  if (n < 1 || n > ROWS)
    BLOCK_LIMIT_END(name, std::string("The number of ") + std::string(what) +
                              " must lie from 1 to 10", n);
}

// The weight between two rows, rounded to the nearer row when `step`.
double weight(double t, int32_t step) { return step != 0 ? NINT(t) : t; }

// XYTABLE's file on its unit.
struct TableFile {
  int32_t unit;
  int32_t N;

  // Past the comment lines before the first data row, which is read next.
  void skip_comments() const {
    std::string record;
    for (;;) {
      const int st = UNIT_READ(unit, record);
      if (st == IO_END) BLOCK_FILE_END(XYTABLE_NAME, NOT_ENOUGH);
      if (st != IO_OK) BLOCK_FILE_END(XYTABLE_NAME, READ_ERROR);
      const Text72 key = GET_KEY(Text72(record));
      if (!(key.is_blank() || key.at(1) == '!' || key.at(1) == '/')) break;
    }
    UNIT_BACK(unit);
  }
  void rewind() const {
    if (UNIT_REWIND(unit) != IO_OK) BLOCK_FILE_END(XYTABLE_NAME, READ_ERROR);
    skip_comments();
  }
  // The next data row (x and the N outputs); a row that does not read
  // whole ends the run.
  void row(std::span<double> r) const {
    if (READ_LIST(unit, {r}) != IO_OK) BLOCK_FILE_END(XYTABLE_NAME, READ_ERROR);
  }
  // The rows of the file, their x checked to ascend; the file then stands
  // at its first data row again.
  int32_t scan() const {
    int32_t rows = 0;
    double last = 0.0;
    for (;;) {
      double x = 0.0;
      const int st = READ_LIST(unit, {x});
      if (st == IO_END) break;
      if (st != IO_OK) BLOCK_FILE_END(XYTABLE_NAME, READ_ERROR);
      if (rows > 0 && !(x > last)) BLOCK_FILE_END(XYTABLE_NAME, NOT_ASCENDING);
      last = x;
      ++rows;
    }
    if (rows == 0) BLOCK_FILE_END(XYTABLE_NAME, NOT_ENOUGH);
    rewind();
    return rows;
  }
};

}  // namespace

double INTERP_2PT(double x, double x1, double y1, double x2, double y2) {
  if (x <= x1) return y1;
  if (x < x2 && std::fabs(x2 - x1) > 1.0E-20) return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
  return y2;
}

double TABLE_INTERP(int32_t n, std::span<const double> x, std::span<const double> y, double q) {
  n = static_cast<int32_t>(
      std::min<std::size_t>({static_cast<std::size_t>(std::max(n, 0)), x.size(), y.size()}));
  if (n < 2) return n == 1 ? y[0] : 0.0;
  std::size_t i = 1;
  while (i + 1 < static_cast<std::size_t>(n) && q > x[i]) ++i;
  const double dx = x[i] - x[i - 1];
  if (dx < 1.0E-20) return y[i - 1];
  return y[i - 1] + (q - x[i - 1]) * (y[i] - y[i - 1]) / dx;
}

void XY_TABLE_T(int32_t n, int32_t ncol, std::span<const double, 110> T) {
  check_size("XY_TABLE_T", "rows", n);
  check_size("XY_TABLE_T", "outputs", ncol);
  Slots<double> c = RTCF_SLOTS(110);
  for (int32_t col = 0; col <= ncol; ++col)
    for (int32_t j = 1; j <= n; ++j) c(ROWS * col + j) = T[static_cast<std::size_t>(ROWS * col + j - 1)];
  for (int32_t j = 1; j < n; ++j)
    if (c(j) >= c(j + 1))
      BLOCK_MESSAGE_END("XY_TABLE_T", "ERROR: Data in the table should be in ascending order");
}

void XY_LOOKUP(int32_t n, int32_t ncol, int32_t STEP, double x, std::span<double, 10> OUT) {
  check_size("XY_LOOKUP", "rows", n);
  check_size("XY_LOOKUP", "outputs", ncol);
  Slots<double> c = RTCF_SLOTS(110);
  std::fill(OUT.begin(), OUT.end(), 0.0);
  auto y = [&](int32_t k, int32_t j) { return c(ROWS * k + j); };
  if (x <= c(1) || x >= c(n)) {
    const int32_t j = x <= c(1) ? 1 : n;
    for (int32_t k = 1; k <= ncol; ++k) OUT[k - 1] = y(k, j);
    return;
  }
  int32_t j = 1;
  while (x > c(j + 1)) ++j;
  const double g = weight((x - c(j)) / (c(j + 1) - c(j)), STEP);
  for (int32_t k = 1; k <= ncol; ++k) OUT[k - 1] = (1.0 - g) * y(k, j) + g * y(k, j + 1);
}

void XYTABLE(std::string_view name, int32_t mode, int32_t N, int32_t STEP, double x,
             std::span<double, 10> OUT) {
  check_size("XYTABLE", "outputs", N);
  int32_t& reopen = TAKE_STORL();
  Slots<int32_t> i = STORI_SLOTS(3);
  Slots<double> s = STORF_SLOTS(2 * (N + 1));
  const std::span<double> U = s.part(1, N + 1);
  const std::span<double> L = s.part(N + 2, N + 1);
  // A snapshot taken on the first step carries the mark; the file is
  // opened once here, as in every run's first step.
  if (RUN_STEP1() && STARTSRC == "SNAP") reopen = LFALSE;
  if (RUN_STEP1() || LTEST(reopen)) {
    const bool by_mark = !RUN_STEP1();
    i(UNIT) = BLOCK_OPEN(name, mode);
    const TableFile f{i(UNIT), N};
    f.skip_comments();
    if (RUN_STEP1()) i(NROWS) = f.scan();
    if (FIRST_STEP())
      reopen = LTRUE;
    else if (by_mark)
      reopen = LFALSE;
    f.row(U);
    i(INDEX) = 1;
    std::copy(U.begin(), U.end(), L.begin());
  }
  const TableFile f{i(UNIT), N};
  double t = 1.0;
  for (;;) {
    if (U[0] < x) {
      if (i(INDEX) >= i(NROWS)) break;
      std::copy(U.begin(), U.end(), L.begin());
      f.row(U);
      i(INDEX) += 1;
      continue;
    }
    if (i(INDEX) == 1) break;
    if (x >= L[0]) {
      t = weight((x - L[0]) / (U[0] - L[0]), STEP);
      break;
    }
    f.rewind();
    f.row(U);
    i(INDEX) = 1;
    std::copy(U.begin(), U.end(), L.begin());
  }
  std::fill(OUT.begin(), OUT.end(), 0.0);
  for (int32_t k = 1; k <= N; ++k) OUT[k - 1] = (1.0 - t) * L[k] + t * U[k];
  if (FIRST_STEP() && RUN_STEP1()) {
    CLOSEFILE();
    i(INDEX) = 1;
  }
  if (LTEST(ENDSTEPFLAG)) UNIT_CLOSE(i(UNIT));
}

}  // namespace kavro
