// The console dialogue of stand-alone runs: the run settings asked on the
// console and read from the keyboard, with a limited number of wrong answers.
#include <cmath>
#include <string>
#include <string_view>

#include "casefiles/casefiles.h"
#include "runctl/dialog.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

enum class Flow { NEXT, RESTART };
enum class Answer { OK, BAD, END };

void say(int32_t number) { OUTMSG(number, 0, 0, 0, 0.0, 0.0, ""); }

// The answer line; END at the end of the input, BAD when it cannot be read.
Answer read_line(std::string& record) {
  const int status = UNIT_READ(INUNIT, record);
  if (status == IO_END) return Answer::END;
  return status == IO_OK ? Answer::OK : Answer::BAD;
}

// A whole number from the first 6 characters of the answer line, blanks
// ignored (an empty line is 0).
Answer read_whole(int32_t& value) {
  std::string record;
  const Answer a = read_line(record);
  if (a != Answer::OK) return a;
  std::string digits;
  for (char c : std::string_view(record).substr(0, 6))
    if (c != ' ') digits += c;
  if (digits.empty()) {
    value = 0;
    return Answer::OK;
  }
  return PARSE_INT(digits, value) ? Answer::OK : Answer::BAD;
}

// A file name: the first 34 characters of the answer line. At the end of the
// input the name keeps the value it has.
Answer read_name(Text34& name) {
  std::string record;
  const Answer a = read_line(record);
  if (a == Answer::OK) name = record;
  return a;
}

// A time in free form; at the end of the input the time keeps its value.
// A time that is not a finite number is a wrong answer.
Answer read_time(double& time) {
  double value = time;
  const int status = READ_LIST(INUNIT, {value});
  if (status == IO_END) return Answer::END;
  if (status != IO_OK || !std::isfinite(value)) return Answer::BAD;
  time = value;
  return Answer::OK;
}

// One wrong answer; the third restarts the dialogue, the fourth has ended
// the engine in BADANSWER.
bool restarts_after_wrong_answer() {
  BADANSWER();
  if (RUNIV10 != 3) return false;
  say(108);
  return true;
}

// Takes an answer of 0 or 1 into the logical flag; refuses any other.
auto zero_or_one(int32_t& flag) {
  return [&flag](int32_t n) {
    if (n != 0 && n != 1) return false;
    flag = LVAL(n == 1);
    return true;
  };
}

// Asks question `number` until `accept` takes the answer. At the end of the
// input the preset stands for the answer.
template <class Accept>
Flow ask_number(int32_t number, int32_t preset, Accept accept) {
  for (;;) {
    say(number);
    int32_t value = 0;
    const Answer a = read_whole(value);
    if (a == Answer::END) value = preset;
    if (a != Answer::BAD && accept(value)) return Flow::NEXT;
    if (restarts_after_wrong_answer()) return Flow::RESTART;
  }
}

Flow ask_snapshots() {
  int32_t kind = 0;
  const auto any = [&kind](int32_t n) {
    kind = n;
    return true;
  };
  if (ask_number(302, 0, any) == Flow::RESTART) return Flow::RESTART;
  if (kind == 0) return Flow::NEXT;
  for (;;) {
    SNAPON = LTRUE;
    say(303);
    if (read_time(RUNRV01) != Answer::BAD) {
      TSNAP = RUNRV01;
      if (RUNRV01 <= 0.0) {
        WRITE_LIST(OUTUNIT, {"Warning: Invalid snap time."});
        WRITE_LIST(OUTUNIT, {"Snap will be taken at the end of the run"});
        TSNAP = FINTIM;
      }
      if (kind == -1) {
        SNAPREPEAT = LFALSE;
      } else if (kind == -2) {
        SNAPREPEAT = LTRUE;
      } else {
        RUNRV01 = 1e6;
      }
      say(304);
      if (read_name(SNAPNAME) != Answer::BAD && SNAPNAME.at(1) != ' ') return Flow::NEXT;
    }
    if (restarts_after_wrong_answer()) return Flow::RESTART;
  }
}

Flow ask_map_file() {
  SNAPRELTIME = LFALSE;
  for (;;) {
    say(305);
    WRITE_LIST(OUTUNIT, {"(case_name.map)"});
    if (read_name(STARTFILE) == Answer::BAD) {
      if (restarts_after_wrong_answer()) return Flow::RESTART;
      continue;
    }
    const Text34 entered = STARTFILE;
    MAPNAME_WARN();
    if (UNIT_OPEN_READ(MAPUNIT, STARTFILE.trimmed()) == 0) {
      UNIT_CLOSE(MAPUNIT);
      MAPFILE = STARTFILE;
      return Flow::NEXT;
    }
    RUNIV10 = RUNIV10 + 1;
    OUTMSG(103, 0, 0, 0, 0.0, 0.0, entered.view());
    if (RUNIV10 == 3) {
      say(108);
      return Flow::RESTART;
    }
    if (RUNIV10 > 3) say(402);  // ends the engine
  }
}

Flow ask_output_file() {
  if (ask_number(307, 1, zero_or_one(OUTFILES)) == Flow::RESTART) return Flow::RESTART;
  if (!LTEST(OUTFILES)) return Flow::NEXT;
  for (;;) {
    say(308);
    if (read_name(OUTNAME) != Answer::BAD) return Flow::NEXT;
    if (restarts_after_wrong_answer()) return Flow::RESTART;
  }
}

// The snapshot to start from and the time to run after it.
Flow ask_snapshot_start() {
  for (;;) {
    say(317);
    if (read_name(STARTFILE) != Answer::BAD && STARTFILE.at(1) != ' ') break;
    if (restarts_after_wrong_answer()) return Flow::RESTART;
  }
  int32_t ok = LFALSE;
  double snap_time = 0.0;
  SNAP_OK(ok, snap_time);
  if (!LTEST(ok)) ABNORMAL_END("DIALOG", 0);
  for (;;) {
    OUTMSG(318, 0, 0, 0, snap_time, 0.0, "");
    WRITE_LIST(OUTUNIT, {"How long do you want to run the case?"});
    if (read_time(FINTIM) != Answer::BAD && FINTIM >= DELT) return Flow::NEXT;
    if (restarts_after_wrong_answer()) return Flow::RESTART;
  }
}

// One pass through the questions, from the defaults on.
Flow dialogue() {
  RUN_DEFAULTS();
  SNAPNAME = "snap";

  const auto start = [](int32_t n) {
    STARTSRC = n == 1 ? "SNAP" : "DATA";
    return true;
  };
  if (ask_number(301, 0, start) == Flow::RESTART) return Flow::RESTART;
  const bool snap_start = STARTSRC == "SNAP";

  if (ask_snapshots() == Flow::RESTART) return Flow::RESTART;

  if (!snap_start) {
    if (ask_map_file() == Flow::RESTART) return Flow::RESTART;
  } else {
    if (ask_number(306, 0, zero_or_one(SNAPRELTIME)) == Flow::RESTART) return Flow::RESTART;
  }

  // A count outside 1..10000 is refused and leaves a single run, so that a
  // refused count never leaves the multiple-run flag behind.
  const auto runs = [](int32_t n) {
    const bool valid = n >= 1 && n <= 10000;
    NRUNS = valid ? n : 1;
    MULTIRUN = LVAL(valid && n > 1);
    return valid;
  };
  if (ask_number(310, 1, runs) == Flow::RESTART) return Flow::RESTART;

  if (ask_output_file() == Flow::RESTART) return Flow::RESTART;

  if (LTEST(MULTIRUN)) say(316);
  if (ask_number(309, 1, zero_or_one(PLOTON)) == Flow::RESTART) return Flow::RESTART;

  if (snap_start) return ask_snapshot_start();
  return Flow::NEXT;
}

}  // namespace

void BADANSWER() {
  RUNIV10 = RUNIV10 + 1;
  say(101);
  say(RUNIV10 < 4 ? 102 : 402);  // 402 ends the engine
}

void DIALOG() {
  // A restart comes only with the third wrong answer and the fourth ends the
  // engine, so there are at most two passes.
  while (dialogue() == Flow::RESTART) {
  }
}

}  // namespace kavro
