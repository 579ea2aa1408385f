#include "controls/fileread.h"

#include <algorithm>
#include <string>

#include "casefiles/linereader.h"
#include "controls/blockerrors.h"
#include "controls/blockfiles.h"
#include "controls/slots.h"
#include "storage/fmtio.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro {

namespace {

constexpr std::string_view NAME = "FILEREAD";
constexpr std::string_view READ_ERROR = "ERROR: Reading data from the file: ";
constexpr int32_t WIDTH = 11;  // columns a row holds

// STORI: the unit of the open file (0 while a single-row file is held),
// the data rows read so far, the mark that the file is to be reopened.
constexpr int32_t UNIT = 1;
constexpr int32_t COUNT = 2;
constexpr int32_t REOPEN = 3;
// STORF: the interval between rows A and B, the instant of row B, the
// earlier row A, the later row B, the scratch row C.
constexpr int32_t INTERVAL = 1;
constexpr int32_t NEXT = 2;
constexpr int32_t ROW_A = 3;
constexpr int32_t ROW_B = 14;
constexpr int32_t ROW_C = 25;

[[noreturn]] void reading_error() { BLOCK_FILE_END(NAME, READ_ERROR); }

struct Player {
  Slots<int32_t> i;
  Slots<double> s;
  std::span<double> A, B, C;
  int32_t N, TM, END;

  int32_t unit() const { return i(UNIT); }
  bool held() const { return i(UNIT) == 0 && i(COUNT) == 1; }

  // The header record; false at the end of the file.
  bool header() const {
    std::string line;
    const int st = UNIT_READ(unit(), line);
    if (st == IO_ERROR) reading_error();
    return st == IO_OK;
  }
  // The next data row into `row` (unchanged unless the whole row was read);
  // false at the end of the file, a value that does not read ends the run.
  bool row(std::span<double> row) const {
    double v[WIDTH];
    std::copy(row.begin(), row.end(), v);
    const int st = READ_LIST(unit(), {std::span<double>(v, row.size())});
    if (st == IO_ERROR) reading_error();
    if (st != IO_OK) return false;
    std::copy_n(v, row.size(), row.begin());
    return true;
  }
  // A data row passed over.
  bool skip() const {
    double v[WIDTH] = {};
    return row(std::span<double>(v, static_cast<std::size_t>(N)));
  }
  // A file of one data row: that row for the whole run, the file closed.
  void hold_single_row(bool opened_now) {
    std::copy(A.begin(), A.end(), B.begin());
    if (opened_now) CLOSEFILE();
    i(UNIT) = 0;
    i(COUNT) = 1;
    i(REOPEN) = 0;
  }
  // The interval of rows with their own times.
  void time_interval() {
    s(INTERVAL) = B[0] - A[0];
    if (!(s(INTERVAL) > 0.0)) reading_error();
  }

  // The first step of a run from the case files: the header, rows 1 and
  // 2, the interval; the file closed again until the next step.
  void start_from_data(double FS) {
    if (!header() || !row(A)) reading_error();
    std::copy(A.begin(), A.end(), C.begin());
    if (!row(B)) {
      hold_single_row(true);
      return;
    }
    if (TM == 1) {
      if (!(FS > 1.0E-6)) BLOCK_MESSAGE_END(NAME, "ERROR: Sampling Frequency too small");
      s(INTERVAL) = 1.0 / FS;
    } else {
      time_interval();
    }
    s(NEXT) = s(INTERVAL);
    CLOSEFILE();
    i(COUNT) = 2;
    i(REOPEN) = 1;
  }

  // The step after: the file again, behind the rows already read.
  void reopen(std::string_view name, int32_t mode) {
    i(UNIT) = BLOCK_OPEN(name, mode);
    i(REOPEN) = 0;
    if (!header() || !skip()) reading_error();
    if (!skip()) {
      hold_single_row(true);
      return;
    }
    i(COUNT) = 2;
  }

  // After a snapshot start: the file positioned behind the rows the
  // snapshot had read. False when the call is to hold row B and return.
  bool start_from_snapshot() {
    if (!header()) reading_error();
    const int32_t count = i(COUNT);
    if (count > 0 && !skip()) reading_error();
    if (count >= 2 && !skip()) return false;
    for (int32_t k = 2; k < count; ++k)
      if (!skip()) return at_end();
    return true;
  }

  // The end of the file while advancing. False when the call is to hold
  // row B and return; true when it goes on.
  bool at_end() {
    switch (END) {
      case 0:
        return false;
      case 1:
        std::copy(B.begin(), B.end(), A.begin());
        if (UNIT_REWIND(unit()) != IO_OK || !header() || !row(B)) reading_error();
        i(COUNT) = 1;
        s(NEXT) += s(INTERVAL);
        return true;
      case 2:
        std::copy(C.begin(), C.end(), B.begin());
        return true;
      default:
        reading_error();
    }
  }

  // Rows read while TIME has passed the instant of row B. False when the
  // call is to hold row B and return.
  bool advance() {
    if (!(s(INTERVAL) > 0.0)) reading_error();
    while (TIME >= s(NEXT)) {
      std::copy(B.begin(), B.end(), C.begin());
      if (!row(B)) {
        if (END == 2) {
          std::copy(C.begin(), C.end(), B.begin());
          return true;  // the next instant stays: the last two rows extrapolate
        }
        if (!at_end()) return false;
        continue;
      }
      i(COUNT) += 1;
      std::copy(C.begin(), C.end(), A.begin());
      if (TM == 0) time_interval();
      s(NEXT) += s(INTERVAL);
    }
    return true;
  }

  void play(std::string_view name, int32_t mode, double FS) {
    if (RUN_STEP1() && STARTSRC == "SNAP") i(REOPEN) = 0;
    if (i(REOPEN) != 0) reopen(name, mode);
    if (RUN_STEP1()) {
      if (STARTSRC == "SNAP") {
        if (held()) return;
        i(UNIT) = BLOCK_OPEN(name, mode);
        if (!start_from_snapshot()) return;
      } else {
        i(UNIT) = BLOCK_OPEN(name, mode);
        start_from_data(FS);
      }
    }
    if (held() || !advance()) return;
    interpolate = true;
    weight = FIRST_STEP() ? 0.0 : 1.0 - (s(NEXT) - TIME) / s(INTERVAL);
  }

  bool interpolate = false;  // false: the output is row B
  double weight = 0.0;       // of row B against row A
};

}  // namespace

void FILEREAD(std::string_view name, int32_t mode, int32_t N, int32_t TM, int32_t END, double FS,
              std::span<double> OUT) {
  Slots<int32_t> i = STORI_SLOTS(3);
  Slots<double> s = STORF_SLOTS(35);
  if (N < 1 || N > WIDTH || static_cast<std::size_t>(N) > OUT.size())
    BLOCK_LIMIT_END(NAME, "The number of columns must lie from 1 to 11", N);
  Player p{i, s, s.part(ROW_A, N), s.part(ROW_B, N), s.part(ROW_C, N), N, TM, END};
  p.play(name, mode, FS);
  const double w = p.weight;
  for (int32_t k = 0; k < N; ++k) OUT[k] = p.interpolate ? (1.0 - w) * p.A[k] + w * p.B[k] : p.B[k];
  if (LTEST(ENDSTEPFLAG)) UNIT_CLOSE(i(UNIT));
}

}  // namespace kavro
