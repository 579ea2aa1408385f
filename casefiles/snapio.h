// The two sides of a snapshot file, for the blocks that walk their arrays
// once for both: SnapOut writes the records in the file's layouts, SnapIn
// reads them back in the same order. A block is written as a template over
// the side, so that what is read is by construction what was written; the
// reader alone checks the counts and indexes it takes from the file before
// it uses them. Internal to casefiles/.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "storage/farray.h"
#include "storage/fixedtext.h"
#include "storage/fmtio.h"

namespace kavro::snapio {

using Cplx = std::complex<double>;

// A run of n elements of an engine array, stride elements apart.
template <class T>
struct Run {
  T* p = nullptr;
  int32_t n = 0;
  std::ptrdiff_t stride = 1;
  T& operator[](int32_t i) const { return p[static_cast<std::ptrdiff_t>(i) * stride]; }
};

// One element as a run of one.
template <class T>
Run<T> one(T& x) {
  return {&x, 1, 1};
}

// a(first..last, rest...): the first index running. Both ends are checked
// against the array's extents; an empty run when last < first.
template <class T, int R, class... J>
Run<T> firsts(FArray<T, R>& a, int32_t first, int32_t last, J... rest) {
  if (last < first) return {};
  T* p = &a(first, rest...);
  (void)a(last, rest...);
  return {p, last - first + 1, 1};
}

// a(i, first..last, rest...): the second index running.
template <class T, int R, class... K>
Run<T> seconds(FArray<T, R>& a, int32_t i, int32_t first, int32_t last, K... rest) {
  if (last < first) return {};
  T* p = &a(i, first, rest...);
  (void)a(i, last, rest...);
  return {p, last - first + 1, static_cast<std::ptrdiff_t>(a.extent(1))};
}

// The words with which a reader reports a file that ends early or holds a
// value it cannot read, and the routine it names.
struct ReadWords {
  std::string_view routine;
  std::string_view end_of_file;
  std::string_view bad_value;
  bool close_first;  // the snapshot is closed before the run ends
};

// READSNP's words for the header and the blocks after the map update.
extern const ReadWords READSNP_WORDS;

// ---------------------------------------------------------------- writing

class SnapOut {
 public:
  static constexpr bool reading = false;

  // failure: the console line written when a tested record fails, after
  // which the run ends under `routine`.
  // With test_data the records of data values are tested as well.
  SnapOut(int unit, std::string_view routine, std::string_view failure, bool test_data = false);

  int unit() const { return unit_; }

  // Tested records: a heading or tag, free-format, with a number after the
  // text when one is given (heading_any writes it as heading does).
  void heading(std::string_view text);
  void heading(std::string_view text, int32_t n);
  void heading_any(std::string_view text, int32_t n) { heading(text, n); }
  // A heading in a fixed layout, whose text is followed by the number n.
  void heading_fmt(std::string_view layout, std::string_view text, int32_t n);
  // A count record: the value, then its text (" 5  / Busses").
  void count(int32_t& v, std::string_view text);
  void logical_count(int32_t& v, std::string_view text);
  // A free-format record with one number (a bus or branch number).
  void index(int32_t& v);
  // The integer n and entries 1 to n of a, in one write of layout I.
  void counted(int32_t& n, FArray<int32_t, 1>& a, std::string_view what);

  // Records of data values, one write each (a write without values is an
  // empty line): integers 15 to a line, reals 8 to a line, the reals of
  // the MFDTD lines 20 to a line, logicals 80 to a line, logicals
  // free-format, complex values one to a line, line names (a blank and 200
  // characters) and texts without their trailing blanks, one to a line.
  void ints(std::initializer_list<Run<int32_t>> runs);
  void reals(std::initializer_list<Run<double>> runs);
  void reals(const std::vector<Run<double>>& runs);
  void reals_e(std::initializer_list<Run<double>> runs);
  void logicals(Run<int32_t> run);
  void logical_list(Run<int32_t> run);
  void complexes(Run<Cplx> run);
  void names(Run<Text200> run);
  void texts(Run<Text200> run);
  // One row of a mask as digits 1 and 0, 255 to a line.
  void digits(const View2<int8_t>& mask, int32_t row, int32_t n);

  // The reader's checks; nothing to do when writing.
  void check(int64_t, int64_t, int64_t, std::string_view) {}
  void check_all(Run<int32_t>, int64_t, int64_t, std::string_view) {}
  void agree(int64_t, int64_t, std::string_view) {}

  // True when a record of data values could not be written.
  bool data_failed() const { return data_failed_; }

 private:
  void tested(int status);
  void data(int status);

  int unit_;
  std::string_view routine_;
  std::string_view failure_;
  bool test_data_;
  bool data_failed_ = false;
};

// ---------------------------------------------------------------- reading

class SnapIn {
 public:
  static constexpr bool reading = true;

  SnapIn(int unit, const ReadWords& words);

  int unit() const { return unit_; }

  // The heading or tag that the writer put here: blank and comment lines
  // before it are passed; it must come before any data or key line, and
  // with the number when one is given. Reading stops right after it.
  void heading(std::string_view text);
  void heading(std::string_view text, int32_t n);
  // The heading with whatever number follows it on its line (the writer's
  // n is read later).
  void heading_any(std::string_view text, int32_t n);
  void heading_fmt(std::string_view layout, std::string_view text, int32_t n);
  void count(int32_t& v, std::string_view text);
  void logical_count(int32_t& v, std::string_view text);
  void index(int32_t& v) { count(v, ""); }
  // One free-format read of the integer n and then entries 1 to n of a;
  // n must lie within 0 and a's extent.
  void counted(int32_t& n, FArray<int32_t, 1>& a, std::string_view what);

  // One free-format read each, of all the runs' elements in turn; blank
  // lines before the first value are passed, the rest of the last line is
  // dropped, and a read of no values takes no line.
  void ints(std::initializer_list<Run<int32_t>> runs);
  void reals(std::initializer_list<Run<double>> runs);
  void reals(const std::vector<Run<double>>& runs);
  void reals_e(std::initializer_list<Run<double>> runs) { reals(runs); }
  void logicals(Run<int32_t> run);
  void logical_list(Run<int32_t> run) { logicals(run); }
  void complexes(Run<Cplx> run);
  // Whole records: names after their leading blank, texts as they stand.
  void names(Run<Text200> run);
  void texts(Run<Text200> run);
  void digits(const View2<int8_t>& mask, int32_t row, int32_t n);

  // A count or index from the file must lie within lo..hi, a value derived
  // from the file must equal what its tables give; else the file is
  // refused.
  void check(int64_t v, int64_t lo, int64_t hi, std::string_view what);
  // Every element of the run.
  void check_all(Run<int32_t> run, int64_t lo, int64_t hi, std::string_view what);
  void agree(int64_t v, int64_t expected, std::string_view what);

 private:
  // Reads one record into line; the end of the file or a read error ends
  // the run with the reader's words.
  void record(std::string& line);
  // The end of a read of values: on a failure the run ends with the words.
  void finish(int status);
  [[noreturn]] void fail(int status);
  [[noreturn]] void refuse(const FmtArgs& detail);
  enum class Rest { NONE, ANY, NUMBER };
  template <class Runs>
  void read_runs(const Runs& runs, bool logical);
  void heading_with(std::string_view text, Rest rest, int32_t n);

  int unit_;
  ReadWords words_;
};

}  // namespace kavro::snapio
