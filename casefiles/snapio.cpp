// The record layouts of a snapshot file, written and read.
#include "casefiles/snapio.h"

#include <array>
#include <span>
#include <type_traits>
#include <vector>

#include "casefiles/records.h"
#include "casefiles/linereader.h"
#include "storage/messages.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro::snapio {

namespace {

// Every real carries 17 significant digits in its 24-character field, so
// that it reads back exactly.
constexpr std::string_view LAYOUT_R = "(8(ES24.16E3,1X))";
// Eleven characters hold the widest 32-bit integer, -2147483648; the blank after each field keeps
// neighbours apart for the free-format read.
constexpr std::string_view LAYOUT_I = "(15(I11,1X))";
constexpr std::string_view LAYOUT_L = "(80(1X,L1))";
// The parenthesised pair with a comma is the free-format notation of a complex value, so SnapIn
// can read it without a layout.
constexpr std::string_view LAYOUT_C = "(' (',ES24.16E3,',',ES24.16E3,')')";
constexpr std::string_view LAYOUT_E = "(20(ES24.16E3,1X))";
// Shared by both digits methods: the writer breaks lines at this length and the reader derives its
// column from it, so changing it makes longer rows in existing files unreadable.
constexpr int DIGITS_PER_LINE = 255;

// Removes blanks and tabs at both ends. The result is a view into the caller's text and must not
// outlive it; an all-blank line gives an empty view.
std::string_view strip(std::string_view s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// A line that the line reader passes over: blank, a "C" in column 1, or a
// first word that begins with "!" or "/".
bool passed_over(std::string_view line) {
  // Column 1 is tested before stripping, since an indented "C" does not mark a comment.
  if (!line.empty() && (line[0] == 'C' || line[0] == 'c')) return true;
  const std::string_view s = strip(line);
  return s.empty() || s[0] == '!' || s[0] == '/';
}

// A negative run length counts as 0, matching the element loops of gather and scatter, which then
// do nothing.
template <class Runs>
std::size_t total(const Runs& runs) {
  std::size_t n = 0;
  for (const auto& r : runs) n += static_cast<std::size_t>(r.n > 0 ? r.n : 0);
  return n;
}

// The elements of the runs in turn, and back.
template <class Runs>
auto gather(const Runs& runs) {
  using T = std::remove_reference_t<decltype(*runs.begin()->p)>;
  std::vector<T> v;
  v.reserve(total(runs));
  for (const auto& r : runs)
    for (int32_t i = 0; i < r.n; ++i) v.push_back(r[i]);
  return v;
}

// The values of a write.
template <class Runs>
FmtArgs args_of(const Runs& runs) {
  FmtArgs args;
  for (const auto& r : runs)
    for (int32_t i = 0; i < r.n; ++i) args.add(r[i]);
  return args;
}

// Walks the runs in the same order as gather, so v must hold at least total(runs) elements.
template <class Runs, class T>
void scatter(const Runs& runs, const std::vector<T>& v) {
  std::size_t k = 0;
  for (const auto& r : runs)
    for (int32_t i = 0; i < r.n; ++i) r[i] = v[k++];
}

}  // namespace

// The flag makes fail and refuse close the file before they end the run.
const ReadWords READSNP_WORDS{"READSNP", "KAVRO: Unexpected End_Of_File",
                              "KAVRO: Error while reading snap file:", true};

// ---------------------------------------------------------------- writing

SnapOut::SnapOut(int unit, std::string_view routine, std::string_view failure, bool test_data)
    : unit_(unit), routine_(routine), failure_(failure), test_data_(test_data) {}

// Headings and counts come through here, so a failure to write one ends the run whatever
// test_data_ says.
void SnapOut::tested(int status) {
  if (status == 0) return;
  WRITE_LIST(OUTUNIT, {failure_});
  ABNORMAL_END(routine_, 0);
}

// Without test_data_ a failed data write is only remembered in data_failed_ and writing goes on;
// with it, the run ends at the first failure.
void SnapOut::data(int status) {
  if (test_data_) tested(status);
  if (status != 0) data_failed_ = true;
}

void SnapOut::heading(std::string_view text) { tested(WRITE_LIST(unit_, {text})); }

void SnapOut::heading(std::string_view text, int32_t n) { tested(WRITE_LIST(unit_, {text, n})); }

// The writer uses only the layout and the number; the reader's counterpart ignores the layout and
// matches the text instead.
void SnapOut::heading_fmt(std::string_view layout, std::string_view, int32_t n) {
  tested(WRITE_FMT(unit_, layout, {n}));
}

void SnapOut::count(int32_t& v, std::string_view text) { tested(WRITE_LIST(unit_, {v, text})); }

void SnapOut::logical_count(int32_t& v, std::string_view text) {
  tested(WRITE_LIST(unit_, {Logical{v}, text}));
}

void SnapOut::index(int32_t& v) { data(WRITE_LIST(unit_, {v})); }

// Count and elements form one continuous list, as READ_COUNTED expects: a count of 20 gives 21
// integers on two lines.
void SnapOut::counted(int32_t& n, FArray<int32_t, 1>& a, std::string_view) {
  ints({one(n), firsts(a, 1, n)});
}

void SnapOut::ints(std::initializer_list<Run<int32_t>> runs) { data(WRITE_FMT(unit_, LAYOUT_I, args_of(runs))); }

void SnapOut::reals(std::initializer_list<Run<double>> runs) { data(WRITE_FMT(unit_, LAYOUT_R, args_of(runs))); }

void SnapOut::reals(const std::vector<Run<double>>& runs) { data(WRITE_FMT(unit_, LAYOUT_R, args_of(runs))); }

void SnapOut::reals_e(std::initializer_list<Run<double>> runs) {
  data(WRITE_FMT(unit_, LAYOUT_E, args_of(runs)));
}

// The storage is integer, so each element is wrapped to be written as a logical rather than as a
// number.
void SnapOut::logicals(Run<int32_t> run) {
  FmtArgs args;
  for (int32_t i = 0; i < run.n; ++i) args.add(Logical{run[i]});
  data(WRITE_FMT(unit_, LAYOUT_L, args));
}

void SnapOut::logical_list(Run<int32_t> run) {
  FmtArgs args;
  for (int32_t i = 0; i < run.n; ++i) args.add(Logical{run[i]});
  data(WRITE_LIST(unit_, args));
}

void SnapOut::complexes(Run<Cplx> run) {
  for (int32_t i = 0; i < run.n; ++i) data(WRITE_FMT(unit_, LAYOUT_C, {run[i].real(), run[i].imag()}));
}

// SnapIn::names removes the leading blank again; the two must change together.
void SnapOut::names(Run<Text200> run) {
  for (int32_t i = 0; i < run.n; ++i) data(UNIT_WRITE(unit_, " " + run[i].str()));
}

void SnapOut::texts(Run<Text200> run) {
  for (int32_t i = 0; i < run.n; ++i) data(UNIT_WRITE(unit_, run[i].trimmed()));
}

// Writes row `row` of the mask as characters 0 and 1 without separators. For n = 300 it makes
// lines of 255 and 45 digits, and for n = 0 none.
void SnapOut::digits(const View2<int8_t>& mask, int32_t row, int32_t n) {
  std::string line;
  for (int32_t j = 1; j <= n; ++j) {
    line += LTEST8(mask(row, j)) ? '1' : '0';
    if (static_cast<int>(line.size()) == DIGITS_PER_LINE || j == n) {
      data(UNIT_WRITE(unit_, line));
      line.clear();
    }
  }
}

// ---------------------------------------------------------------- reading

SnapIn::SnapIn(int unit, const ReadWords& words) : unit_(unit), words_(words) {}

// Tells end of file from every other failure, then ends the run.
void SnapIn::fail(int status) {
  WRITE_LIST(OUTUNIT, {status == IO_END ? words_.end_of_file : words_.bad_value});
  if (words_.close_first) CLOSEFILE();
  ABNORMAL_END(words_.routine, 1);
}

// For files that can be read but whose contents do not fit: it prints the file name and the
// detail, and ends the run as fail does.
void SnapIn::refuse(const FmtArgs& detail) {
  WRITE_LIST(OUTUNIT, {"KAVRO: Snapshot file ", rtrim_view(DATAFILE.sub(1, 34)), " cannot be used:"});
  WRITE_LIST(OUTUNIT, detail);
  if (words_.close_first) CLOSEFILE();
  ABNORMAL_END(words_.routine, 1);
}

// Takes a whole line and keeps its beginning in RUNSV03, so that a later report shows the line
// last read.
void SnapIn::record(std::string& line) {
  const int status = UNIT_READ(unit_, line);
  if (status != IO_OK) fail(status);
  RUNSV03 = Text72(line);
}

// Called after free-format reads, which do not hand back their text. It steps back one record and
// reads it again, which leaves the unit where it was, and looks at the status last so that RUNSV03
// is already set when fail reports.
void SnapIn::finish(int status) {
  // The record the read ended on, for the report of a failure.
  std::string last;
  UNIT_BACK(unit_);
  if (UNIT_READ(unit_, last) == IO_OK) RUNSV03 = Text72(last);
  if (status != IO_OK) fail(status);
}

// Reads on to the wanted line, comparing without outer blanks. Rest::NONE wants nothing after the
// text, Rest::NUMBER wants an integer equal to n, and Rest::ANY takes either nothing or any
// integer. For "!*** SUBSYSTEM: " and n = 2, "!*** SUBSYSTEM: 2" is accepted and "!*** SUBSYSTEM:
// 3" ends the run.
void SnapIn::heading_with(std::string_view text, Rest rest, int32_t n) {
  const std::string_view want = strip(text);
  for (;;) {
    std::string line;
    record(line);
    const std::string_view s = strip(line);
    if (s.substr(0, want.size()) == want) {
      const std::string_view after = s.substr(want.size());
      if (after.empty() && rest != Rest::NUMBER) return;
      int32_t v = 0;
      // The blank is required so that a longer word starting with the wanted text is not taken for
      // it.
      if (rest != Rest::NONE && !after.empty() && after[0] == ' ' && PARSE_INT(after, v)) {
        if (rest == Rest::NUMBER && v != n)
          refuse({"The line " + std::string(want) + " gives " + std::to_string(v) +
                  "; the file's own dimensions give " + std::to_string(n)});
        return;
      }
    }
    // Other headings begin with "!" and are passed over, so a missing heading shows up only at the
    // next data line or at the end of the file.
    if (!passed_over(line)) refuse({"Expected the line ", want, " before: ", s.substr(0, 60)});
  }
}

void SnapIn::heading(std::string_view text) { heading_with(text, Rest::NONE, 0); }

void SnapIn::heading(std::string_view text, int32_t n) { heading_with(text, Rest::NUMBER, n); }

void SnapIn::heading_any(std::string_view text, int32_t) { heading_with(text, Rest::ANY, 0); }

void SnapIn::heading_fmt(std::string_view, std::string_view text, int32_t n) { heading(text, n); }

// Only the number is asked for; the text that the writer puts behind it is not compared.
void SnapIn::count(int32_t& v, std::string_view) { finish(READ_LIST(unit_, {v})); }

void SnapIn::logical_count(int32_t& v, std::string_view) {
  finish(READ_LIST(unit_, {ReadItem::logical(v)}));
}

// One free-format read of all the runs' elements; none when they have none.
template <class Runs>
void SnapIn::read_runs(const Runs& runs, bool logical) {
  // Without elements the unit must stay untouched, since finish would otherwise step back over an
  // unrelated record.
  if (total(runs) == 0) return;
  // The runs may share lines, so they are read as one list through a contiguous copy. The copy
  // starts from the current values, so an element that the read leaves alone goes back unchanged.
  auto v = gather(runs);
  using T = typename decltype(v)::value_type;
  if constexpr (std::is_same_v<T, int32_t>) {
    finish(READ_LIST(unit_, {logical ? ReadItem::logicals(v) : ReadItem(std::span<int32_t>(v))}));
  } else {
    finish(READ_LIST(unit_, {std::span<T>(v)}));
  }
  // Comes after finish, so the arrays are not changed by a read that failed.
  scatter(runs, v);
}

void SnapIn::ints(std::initializer_list<Run<int32_t>> runs) { read_runs(runs, false); }

void SnapIn::reals(std::initializer_list<Run<double>> runs) { read_runs(runs, false); }

void SnapIn::reals(const std::vector<Run<double>>& runs) { read_runs(runs, false); }

// A count above the room brings no values with it, and check then refuses it, as it does a
// negative one. Only after that are n and the table changed, so n never exceeds the extent of a.
void SnapIn::counted(int32_t& n, FArray<int32_t, 1>& a, std::string_view what) {
  std::array<int32_t, 1> head{n};
  std::vector<int32_t> values;
  const int32_t room = a.extent(1);
  const int status = READ_COUNTED(unit_, head, values, room);
  finish(status);
  check(head[0], 0, room, what);
  n = head[0];
  STORE_COUNTED(a, 0, values);
}

void SnapIn::logicals(Run<int32_t> run) { read_runs(std::initializer_list<Run<int32_t>>{run}, true); }

void SnapIn::complexes(Run<Cplx> run) {
  for (int32_t i = 0; i < run.n; ++i) finish(READ_LIST(unit_, {run[i]}));
}

void SnapIn::names(Run<Text200> run) {
  for (int32_t i = 0; i < run.n; ++i) {
    std::string line;
    record(line);
    // Drops the blank that the writer puts in column 1. An empty line has no such column, and
    // substr(1) on it would throw.
    run[i] = Text200(std::string_view(line).substr(line.empty() ? 0 : 1));
  }
}

void SnapIn::texts(Run<Text200> run) {
  for (int32_t i = 0; i < run.n; ++i) {
    std::string line;
    record(line);
    run[i] = Text200(line);
  }
}

// Reads the lines that the writer's digits makes. Column `at` counts from 0 and returns to 0 at j
// = 256, where the next line is fetched.
void SnapIn::digits(const View2<int8_t>& mask, int32_t row, int32_t n) {
  std::string line;
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t at = (j - 1) % DIGITS_PER_LINE;
    if (at == 0) record(line);
    // A line shorter than its digits reads as blanks there, which are 0.
    const char c = at < static_cast<int32_t>(line.size()) ? line[at] : ' ';
    // Any decimal digit or blank is accepted, but only "1" sets the mask; other characters count
    // as a read error.
    if (c != ' ' && (c < '0' || c > '9')) fail(IO_ERROR);
    mask(row, j) = LBYTE(c == '1');
  }
}

// Both limits are inclusive. The 64-bit parameters let callers pass widened values, such as the
// magnitude of a subscript, without overflow.
void SnapIn::check(int64_t v, int64_t lo, int64_t hi, std::string_view what) {
  if (v >= lo && v <= hi) return;
  refuse({std::string(what) + " is " + std::to_string(v) + "; it must lie within " + std::to_string(lo) +
          " to " + std::to_string(hi)});
}

// Stops at the first element outside the limits; the message gives its value but not its position.
// An empty run passes.
void SnapIn::check_all(Run<int32_t> run, int64_t lo, int64_t hi, std::string_view what) {
  for (int32_t i = 0; i < run.n; ++i) check(run[i], lo, hi, what);
}

// For a value that the file states and that also follows from its other tables: anything but
// equality ends the run.
void SnapIn::agree(int64_t v, int64_t expected, std::string_view what) {
  if (v == expected) return;
  refuse({std::string(what) + " is " + std::to_string(v) + "; the file's own tables give " +
          std::to_string(expected)});
}

}  // namespace kavro::snapio
