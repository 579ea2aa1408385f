// The output-channel files of a run: ten channels a file, up to 999 files,
// a description file with one line per channel, and one record per output
// step in a 23-character general format with 14 significant digits.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "casefiles/casefiles.h"
#include "runctl/outfiles.h"
#include "storage/fmtio.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view ROUTINE = "OUTPUTFILE";
constexpr int32_t CHANNELS_PER_FILE = 10;
constexpr int32_t MAX_FILES = 999;
// Open mode of OPENFILE1: written, replaced when it exists.
constexpr int32_t REPLACE = 3;

// Values the format can show with its two-digit exponent.
constexpr double PGB_TINY = 1e-99;
constexpr double PGB_HUGE = 9.9999999999999e98;

constexpr int VALUE_WIDTH = 23;
constexpr int VALUE_DIGITS = 14;
// A record line: the time and ten values, each after a blank.
constexpr std::size_t RECORD_LENGTH = VALUE_WIDTH + CHANNELS_PER_FILE * (1 + VALUE_WIDTH);

// The record being built, kept from one output step to the next: reserved
// when the files open, so that writing a record allocates nothing.
std::string& record_buffer() {
  static std::string record;
  return record;
}

// The channels of this run: all of them in the last run, the multiple-run
// list before it.
struct RunChannels {
  int32_t m = 0;  // channel positions written
  int32_t w = 0;  // files
};

// The channels of the files, and whether they are all the case's channels
// (the last run) or the multiple-run list.
struct Layout {
  RunChannels c;
  bool all = false;
};

Layout run_channels() {
  Layout l;
  l.all = LTEST(LASTRUN);
  l.c.m = l.all ? NPGB : NMPGBS;
  if (l.c.m > 0) l.c.w = std::min((l.c.m - 1) / CHANNELS_PER_FILE + 1, MAX_FILES);
  return l;
}

// The layout of the files that are open, fixed when they open: a run that
// becomes the last while they are open (the host's last-run command, a user
// routine's end of the simulation) goes on writing the channels that the
// files' descriptions name, into the files that were opened.
Layout& open_layout() {
  static Layout layout;
  return layout;
}

void reset_open_layout() { open_layout() = Layout{}; }

KAVRO_RESET_HOOK(reset_open_layout);

// The channel written in position j.
int32_t channel_at(const Layout& l, int32_t j) { return l.all ? j : MPGBS(j); }

// OUTNAME up to its first blank or full stop (20 characters at most, 19 when
// the run writes 100 files or more), then the run number in a multiple run
// that writes every run.
std::string name_stem(int32_t w) {
  const std::string_view out = OUTNAME.view();
  const std::size_t longest = w < 100 ? 20 : 19;
  std::string stem(out.substr(0, std::min(out.find_first_of(" ."), longest)));
  if (NRUNS > 1 && NMPGBS > 0) stem += "_r" + FMT_I(NRUN, 5, 5);
  return stem;
}

std::string channel_file(const std::string& stem, int32_t i) {
  return stem + "_" + FMT_I(i, i >= 100 ? 3 : 2, 2) + ".out";
}

// Opens the file on the next unit of the input-unit stack.
void open_on_stack(const std::string& name) {
  DATAFILE = name;
  OPENFILE1(REPLACE);
}

// A failed write of the description file or a title ends the run.
void write_or_stop(int32_t unit, std::string_view record, const std::string& name) {
  if (UNIT_WRITE(unit, record) != 0) OUTMSG(20, 0, 0, 0, 0.0, 0.0, name);
}

// What is written stays in the buffer until flushed; a full disk shows only
// then, so the opening of the files flushes what it wrote.
void flush_or_stop(int32_t unit, const std::string& name) {
  if (UNIT_FLUSH(unit) != 0) OUTMSG(20, 0, 0, 0, 0.0, 0.0, name);
}

[[noreturn]] void record_write_failed() {
  WRITE_LIST(OUTUNIT, {"Error occurred while writing output file"});
  ABNORMAL_END(ROUTINE, 0);
}

void open_files(const Layout& l) {
  if (OUTOPENED != 0) {
    WRITE_LIST(OUTUNIT, {"ERROR: Multiple attempt to open output files!"});
    ABNORMAL_END(ROUTINE, 0);
  }
  const RunChannels& c = l.c;
  open_layout() = l;
  OUTOPENED = MAPUNIT;
  record_buffer().reserve(RECORD_LENGTH);
  const std::string stem = name_stem(c.w);

  const std::string inf = stem + ".inf";
  open_on_stack(inf);
  for (int32_t j = 1; j <= c.m; ++j)
    write_or_stop(MAPUNIT, PGBNAME(channel_at(l, j)).trimmed(), inf);
  flush_or_stop(MAPUNIT, inf);
  CLOSEFILE();

  for (int32_t i = 1; i <= c.w; ++i) {
    const std::string name = channel_file(stem, i);
    open_on_stack(name);
    write_or_stop(OUTOPENED + i, TITLE.view(), name);
    flush_or_stop(OUTOPENED + i, name);
  }
}

void write_record(const Layout& l) {
  const RunChannels& c = l.c;
  const int32_t step = LTEST(SNAPRELTIME) ? NSTEP - SNAP_IIISNP : NSTEP;
  const double time = step * DELT;
  for (int32_t k = 1; k <= NPGB; ++k) {
    double& v = PGB(k);
    if (std::abs(v) <= PGB_TINY) v = 0.0;
    v = std::clamp(v, -PGB_HUGE, PGB_HUGE);
  }
  if (OUTOPENED == 0) return;

  std::string& record = record_buffer();
  for (int32_t i = 1; i <= c.w; ++i) {
    const int32_t unit = OUTOPENED + i;
    const int32_t first = CHANNELS_PER_FILE * (i - 1) + 1;
    const int32_t last = i == c.w ? c.m : CHANNELS_PER_FILE * i;
    record.clear();
    APPEND_G(record, time, VALUE_WIDTH, VALUE_DIGITS);
    for (int32_t j = first; j <= last; ++j) {
      // Beyond ten values (the last of 999 files) the record goes on in
      // further lines of ten.
      if (j > first && (j - first) % CHANNELS_PER_FILE == 0) {
        if (UNIT_WRITE(unit, record) != 0) record_write_failed();
        record.clear();
      }
      record += ' ';
      APPEND_G(record, PGB(channel_at(l, j)), VALUE_WIDTH, VALUE_DIGITS);
    }
    if (UNIT_WRITE(unit, record) != 0) record_write_failed();
  }
}

void close_files(const RunChannels& c) {
  for (int32_t i = 1; i <= c.w; ++i) {
    const int32_t unit = OUTOPENED + i;
    // The last records leave the buffer here.
    if (UNIT_IS_OPEN(unit) && UNIT_FLUSH(unit) != 0) record_write_failed();
    UNIT_CLOSE(unit);
  }
}

void list_files(const RunChannels& c) {
  const std::string stem = name_stem(c.w);
  for (int32_t i = 1; i <= c.w; ++i) OUTMSG(236, 0, 0, 0, 0.0, 0.0, channel_file(stem, i));
}

}  // namespace

void OUTPUTFILE(int32_t mode) {
  RUNSV03.blank();
  CMPID1 = 0;
  CMPID2 = 0;
  // Records and the closing follow the open files' own layout.
  const bool files_open = (mode == 2 || mode == 3) && OUTOPENED != 0;
  const Layout l = files_open ? open_layout() : run_channels();
  if (l.c.m <= 0) return;
  switch (mode) {
    case 0: list_files(l.c); break;
    case 1: open_files(l); break;
    case 2: close_files(l.c); break;
    case 3: write_record(l); break;
    default: NONSTD_MSG(0, 0, 1, "OUTPUTFILE:Unknown output file mode!"); break;
  }
}

}  // namespace kavro
