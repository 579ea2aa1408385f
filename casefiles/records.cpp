// Section records: the stop of the line reader at a data line, counted
// free-format records that run over several lines, and the range check of a
// list read from a file.
#include "casefiles/records.h"

#include <functional>
#include <string>

#include "casefiles/linereader.h"
#include "storage/runstate.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/units.h"

namespace kavro {

namespace {

// Reads lines of the unit until `take`, given the lines so far joined with
// blanks, has what it needs (IO_OK) or fails (IO_ERROR); IO_END from `take`
// asks for another line.
int read_growing(int unit, const std::function<int(std::string_view)>& take) {
  std::string text;
  std::string line;
  for (;;) {
    const int status = UNIT_READ(unit, line);
    if (status != IO_OK) return status;
    if (!text.empty()) text += ' ';
    text += line;
    const int taken = take(text);
    if (taken != IO_END) return taken;
  }
}

}  // namespace

bool NEXT_RECORD(std::string_view key) {
  for (;;) {
    const bool data = RDCMNT_DATA();
    if (!(CURLINE == key)) return false;
    if (data) return true;
  }
}

int READ_COUNTED(int unit, std::span<int32_t> head, std::vector<int32_t>& values, int32_t most) {
  values.clear();
  return read_growing(unit, [&](std::string_view text) {
    const int status = READ_LIST_TEXT(text, {head});
    const int32_t count = head.back();
    if (status != IO_OK || count <= 0 || count > most) return status;
    values.assign(static_cast<std::size_t>(count), 0);
    return READ_LIST_TEXT(text, {head, std::span<int32_t>(values)});
  });
}

void STORE_COUNTED(FArray<int32_t, 1>& table, int32_t after, const std::vector<int32_t>& values) {
  int32_t i = after;
  for (const int32_t v : values) table(++i) = v;
}

void CHECK_READ(int status, std::string_view routine) {
  if (status == IO_OK) return;
  WRITE_LIST(OUTUNIT, {status == IO_END ? "Unexpected End_Of_File" : "Error while reading data"});
  ABNORMAL_END(routine, 1);
}

int32_t CHECK_RANGE(const std::vector<int32_t>& values, int32_t lo, int32_t hi,
                    std::string_view text) {
  int32_t bad = 0;
  for (const int32_t v : values) {
    if (v >= lo && v <= hi) continue;
    WRITE_LIST(OUTUNIT, {text, v});
    ++bad;
  }
  return bad;
}

}  // namespace kavro
