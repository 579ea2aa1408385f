// OPENSNAP: the names of the snapshot files, their opening, and the list of
// the snapshot files of a run.
#include <string>

#include "casefiles/linereader.h"
#include "casefiles/snapshot.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"

namespace kavro {

namespace {

constexpr int NAME_LEN = Text34::length;
// Longest base before ".snp"; a numbered name's base leaves room for "_NN"
// as well, so that the whole name fits its 34 characters.
constexpr int BASE_MAX = 28;
constexpr int NUMBERED_BASE_MAX = NAME_LEN - 7;

// The base of a snapshot name: up to its first blank or "." after the last
// "/" (the dots of "./" and "../" belong to the folder), at most 28
// characters.
std::string base_of(const Text34& name) {
  int start = 1;
  for (int i = 1; i <= NAME_LEN; ++i)
    if (name.at(i) == '/') start = i + 1;
  int p = BASE_MAX + 1;
  for (int i = start; i <= BASE_MAX; ++i) {
    if (name.at(i) == ' ' || name.at(i) == '.') {
      p = i;
      break;
    }
  }
  return std::string(name.sub(1, p - 1));
}

// base_NN.snp, NN the two digits of j (1 to 10).
std::string numbered(const std::string& base, int32_t j) {
  return base.substr(0, NUMBERED_BASE_MAX) + "_" + FMT_I(j, 2, 2) + ".snp";
}

bool ends_in_snp(const Text34& name) {
  const std::string_view t = name.trimmed();
  return t.size() >= 4 && t.substr(t.size() - 4) == ".snp";
}

void list_line(std::string_view label, const Text34& name) {
  WRITE_FMT(OUTUNIT, "(/,A,A20)", {label, name});
}

constexpr std::string_view TIMED = "           Snapshot: ";

// Mode 0: the timed snapshot files of the run that are on disk (at most ten,
// the oldest first) and the host-requested ones.
void list_snapshots(const std::string& base) {
  if (LTEST(SNAPREPEAT)) {
    const int32_t r = RUNIV06 <= 10 ? 0 : RUNIV06 % 10;
    const int32_t n = RUNIV06 < 10 ? RUNIV06 : 10;
    for (int32_t i = 1; i <= n; ++i) list_line(TIMED, Text34(numbered(base, (r + i - 1) % 10 + 1)));
    if (RUNIV07 > 0) WRITE_FMT(OUTUNIT, "(/,' Manual snapshot(s): Taken')", {});
    return;
  }
  SNAPFILE = base + ".snp";
  if (RUNIV06 > 0) list_line(TIMED, SNAPFILE);
  if (RUNIV07 > 0) list_line("    Manual snapshot: ", RUNIV11);
}

// Mode 3: the name of the next snapshot of the kind being written, which is
// counted.
void next_name(const std::string& base) {
  int32_t& counter = LTEST(RUNIV08) ? RUNIV07 : RUNIV06;
  if (!LTEST(SNAPREPEAT)) {
    SNAPFILE = base + ".snp";
    ++counter;
    return;
  }
  const int32_t c = counter;
  if (c > 0 && c % 10 == 0) {
    WRITE_LIST(OUTUNIT, {"Maximum # of incremental snapshot files reached."});
    WRITE_LIST(OUTUNIT, {"Snapshot file names will be recycled."});
  }
  ++counter;
  SNAPFILE = numbered(base, c % 10 + 1);
}

}  // namespace

void OPENSNAP(int32_t mode) {
  CMPID1 = 0;
  CMPID2 = 0;
  if (mode == 0 && RUNIV06 == 0 && RUNIV07 == 0) return;
  if (mode == 1) {
    SNAPFILE = STARTFILE;
    // "input_snap" and a name that has its suffix open as they stand; any
    // other gets ".snp" after its base.
    if (!(SNAPFILE.sub(1, 11) == "input_snap ") && !ends_in_snp(SNAPFILE))
      SNAPFILE = base_of(SNAPFILE) + ".snp";
  } else if (mode == 0 || mode == 3) {
    SNAPFILE = LTEST(RUNIV08) ? RUNIV11 : SNAPNAME;
    const std::string base = base_of(SNAPFILE);
    if (mode == 0) return list_snapshots(base);
    next_name(base);
  }
  DATAFILE = SNAPFILE;
  OPENFILE1(mode == 1 ? 1 : 3);
}

}  // namespace kavro
