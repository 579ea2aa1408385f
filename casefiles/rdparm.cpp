// RDPARM: the PARAMETERS: section of a map or snapshot file, one KEY = VALUE
// line at a time, and the adjustments of the time step, output interval and
// finish time after it.
#include <string>
#include <string_view>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view RNAME = "RDPARM      ";

[[noreturn]] void fail(std::string_view text) {
  WRITE_LIST(OUTUNIT, {text});
  ABNORMAL_END(RNAME, 1);
}

[[noreturn]] void read_failed(int status) {
  fail(status == IO_END ? "Unexpected End_Of_File" : "Error while reading data from line:");
}

// The first number of the value text into x. False, and x untouched, when
// the text is blank: the line then has no effect. A "/" before the number
// leaves x as it was.
template <class T>
bool read_number(const Text72& value, T& x) {
  if (value.is_blank()) return false;
  T v = x;
  const int status = READ_LIST_TEXT(value.view(), {v});
  if (status != IO_OK) read_failed(status);
  x = v;
  return true;
}

// Sets entries 1 to NSS of a per-subsystem array; nothing when NSS is 0.
template <class T, class V>
void set_every_subsystem(FArray<T, 1>& a, V v) {
  for (int32_t s = 1; s <= NSS; ++s) a(s) = static_cast<T>(v);
}

bool first_run() { return NRUN == 1; }

void unknown_option(std::string_view key, const Text72& word) {
  WRITE_LIST(OUTUNIT, {"Unknown option for " + std::string(key) + ": ", word});
}

// A YES/NO key that switches a per-subsystem setting off: NO clears it for
// every subsystem (with its notice in the first run), YES leaves it on.
void switch_off(std::string_view key, const Text72& word, FArray<int32_t, 1>& a,
                std::string_view notice) {
  if (word == "NO") {
    set_every_subsystem(a, LFALSE);
    if (first_run()) WRITE_LIST(OUTUNIT, {notice});
  } else if (!(word == "YES")) {
    unknown_option(key, word);
  }
}

// A YES/NO key that switches a flag on: YES sets it, NO leaves it.
void switch_on(std::string_view key, const Text72& word, int32_t& flag) {
  if (word == "YES")
    flag = LTRUE;
  else if (!(word == "NO"))
    unknown_option(key, word);
}

void read_solution(const Text72& word) {
  // Only the trapezoidal rule is stored, whatever the word.
  set_every_subsystem(SOLUTION, 0);
  if (!first_run()) return;
  if (word == "TRAPEZOIDAL") {
    WRITE_LIST(OUTUNIT, {"Solution Method: Trapezoidal Integration"});
    return;
  }
  NONSTD_MSG(0, 0, 1, "Unrecognized Solution Method, Defaulting to Trapezoidal");
  WRITE_LIST(OUTUNIT, {"################## WARNING ##################"});
  WRITE_LIST(OUTUNIT, {"Unrecognized Solution Method: ", word.sub(1, 30)});
  WRITE_LIST(OUTUNIT, {"Defaulting to trapezoidal integration method."});
  WRITE_LIST(OUTUNIT, {"#############################################"});
}

void read_title(const Text72& value) {
  Text72 title = TITLE;
  const int status = READ_LIST_TEXT(value.view(), {title});
  if (status == IO_END) {
    TITLE = "***Blank_Title***";
    return;
  }
  if (status != IO_OK) read_failed(status);
  TITLE = title;
}

// One line of the section: its key decides what its value text sets.
void read_parameter(const Text72& line) {
  const Text72 key = GET_KEY(line);
  const Text72 value = GET_VALUE(line);
  // The option word of the YES/NO and SOLUTION keys.
  const Text72 word = GET_KEY(value);

  if (key == "TITLE") {
    read_title(value);
  } else if (key == "VERSION") {
    double version = 0.0;
    read_number(value, version);  // read and not kept
  } else if (key == "TIME_STEP") {
    if (read_number(value, DELT) && !(DELT > 0.0)) fail("ERROR: Undefined, Zero or Negative time-step");
  } else if (key == "PRINT_STEP") {
    if (!read_number(value, PRINT_STEP)) return;
    if (PRINT_STEP == 0.0) {
      PRINT_STEP = DELT;
    } else if (PRINT_STEP < 0.0) {
      NONSTD_MSG(0, 0, 1, "Warning: -ve print-step. Has been set to DELT");
      PRINT_STEP = DELT;
    }
  } else if (key == "FINISH_TIME") {
    if (read_number(value, FINTIM) && !(FINTIM > 0.0))
      fail("ERROR: Undefined, Zero or Negative finish time");
  } else if (key == "START_TIME") {
    double start = 0.0;
    if (read_number(value, start) && start < 0.0) NONSTD_MSG(0, 0, 1, "WARNING!: Negative start time");
  } else if (key == "SNAP_TIME") {
    if (read_number(value, TIME) && TIME < 0.0) fail("ERROR!: Negative snap time");
  } else if (key == "SNAP_IIISNP") {
    if (read_number(value, SNAP_IIISNP) && SNAP_IIISNP < 0) fail("ERROR: Negative snap time");
  } else if (key == "SCREEN_PMAX") {
    read_number(value, SCREEN_PMAX);
  } else if (key == "SCREEN_PMIN") {
    read_number(value, SCREEN_PMIN);
  } else if (key == "SOLUTION") {
    read_solution(word);
  } else if (key == "CHATTER_LEVEL") {
    double level = 0.0;
    if (read_number(value, level)) set_every_subsystem(CHATTER_LEVEL, level > 0.0 ? level : 0.001);
  } else if (key == "SHORT_CIRCUIT") {
    // The limit is kept as the inverse of the resistance; resistances of
    // 1.0E-8 ohm and below leave the default.
    double r = 0.0;
    if (read_number(value, r) && r > 1.0E-8) set_every_subsystem(SHORT_CIRCUIT, 1.0 / r);
  } else if (key == "INTERPOLATE") {
    switch_off("INTERPOLATE", word, INTERPOLATE, "Disabling network interpolation.");
  } else if (key == "REMOVE_CHATTER") {
    switch_off("REMOVE_CHATTER", word, REMOVE_CHATTER, "Disabling chatter removal.");
  } else if (key == "DETECT_CHATTER") {
    switch_off("DETECT_CHATTER", word, DETECT_CHATTER, "Disabling chatter detection.");
  } else if (key == "PRINT_DIMENSIONS") {
    switch_on("PRINT_DIMENSIONS", word, PRINT_DIMENSIONS);
  } else if (key == "USE_SUBSYSDIM") {
    USE_SUBSYSDIM = LFALSE;
    switch_on("USE_SUBSYSDIM", word, USE_SUBSYSDIM);
  } else if (key == "PRINT_PARAMETERS") {
    switch_on("PRINT_PARAMETERS", word, PRINT_PARAMETERS);
  } else if (key == "ECHO_DATA") {
    switch_on("ECHO_DATA", word, ECHO_DATA);
  } else if (key == "EXTRAPOLATE") {
    switch_off("EXTRAPOLATE", word, EXTRAPOLATE, "Disabling source extrapolation.");
  } else {
    NONSTD_MSG(0, 0, 1, "RDPARM: Unresolved parameter in Map/Snap file");
    WRITE_LIST(OUTUNIT, {"WARNING: RDPARM: Unresolved parameter: ", key});
    WRITE_LIST(OUTUNIT, {"in data file: ", DATAFILE.sub(1, 34)});
    WRITE_LIST(OUTUNIT, {"... continuing reading data"});
  }
}

}  // namespace

void RDPARM() {
  if (!(CURLINE == "PARAMETERS:")) {
    WRITE_LIST(OUTUNIT, {"Expecting section PARAMETERS: in map/snap file."});
    WRITE_LIST(OUTUNIT, {"Instead found section: ", CURLINE});
    ABNORMAL_END(RNAME, 2);
  }
  for (;;) {
    RDCMNT();
    if (!(CURLINE == "PARAMETERS:")) break;
    std::string record;
    const int status = UNIT_READ(MAPUNIT, record);
    if (status != IO_OK) read_failed(status);
    read_parameter(Text72(record));
  }

  if (LTEST(PRINT_PARAMETERS)) WRITEPARM(OUTUNIT);
  if (!(DELT > 0.0)) {
    WRITE_LIST(OUTUNIT, {"WARNING: Using default time step of 50 usec."});
    DELT = 5.0E-5;
  }
  if (DELT > PRINT_STEP) {
    PRINT_STEP = DELT;
    NONSTD_MSG(0, 0, 1, "Print time has been adjusted to DELT");
    WRITE_LIST(OUTUNIT, {"WARNING: Print time has been adjusted to ", DELT});
  }
  if (PRINT_STEP > FINTIM) {
    FINTIM = PRINT_STEP;
    NONSTD_MSG(0, 0, 1, "Finish time has been adjusted to PrintTime");
    WRITE_LIST(OUTUNIT, {"WARNING: Finish time has been adjusted to ", PRINT_STEP});
  }
  CHKRUNTIMES(RNAME, 1);
}

}  // namespace kavro
