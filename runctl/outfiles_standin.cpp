// STAND-IN until the output-channel files and the console dialogue land: the
// dialogue takes its answers in the order of the real one without checking
// them, output files are named and listed but not written, and neither
// progress lines nor the console plot are shown. The output-file and
// dialogue routines replace this file.
#include <algorithm>
#include <cstdio>
#include <string>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// False when no line could be read; the routines below then fall back on their preset.
bool answer(std::string& line) {
  return UNIT_READ(INUNIT, line) == IO_OK;
}

// Takes the first six characters and drops the blanks, so "1 2" reads as 12. A blank line gives 0,
// not the preset; the preset stands for a missing line or text that does not parse.
int32_t ask_int(int32_t preset) {
  std::string line;
  if (!answer(line)) return preset;
  std::string digits;
  for (char c : line.substr(0, 6))
    if (c != ' ') digits.push_back(c);
  if (digits.empty()) return 0;
  int32_t v = preset;
  return PARSE_INT(digits, v) ? v : preset;
}

double ask_real(double preset) {
  std::string line;
  double v = preset;
  if (answer(line)) READ_LIST_TEXT(line, {v});
  return v;
}

Text34 ask_name(const Text34& preset) {
  std::string line;
  if (!answer(line)) return preset;
  return Text34(line);
}

// Channels and files of the run, and the base of the file names.
struct OutFiles {
  int32_t channels = 0;
  int32_t files = 0;
  std::string base;
};

OutFiles out_files() {
  OutFiles o;
  o.channels = LTEST(LASTRUN) ? NPGB : NMPGBS;
  if (o.channels <= 0) return o;
  // Rounds up to whole files: 10 channels give 1 file, 11 give 2, with a ceiling of 999.
  o.files = std::min((o.channels - 1) / 10 + 1, 999);
  const std::string_view name = OUTNAME.view();
  // A name without blank or full stop makes the search return npos, which the minimum turns into
  // the full length.
  const std::size_t cut = std::min(name.find_first_of(" ."), name.size());
  // From 100 files on, the base gives up one character for the third digit of the file number.
  o.base = std::string(name.substr(0, std::min<std::size_t>(cut, o.files < 100 ? 20 : 19)));
  if (NRUNS > 1 && NMPGBS > 0) {
    char run[16];
    std::snprintf(run, sizeof run, "_r%05d", NRUN);
    o.base += run;
  }
  return o;
}

}  // namespace

// Every setting gets its default first, since the questions asked depend on earlier answers. Each
// question that is answered takes one input line, so adding or dropping a read shifts all later
// answers.
void DIALOG() {
  STARTSRC = "DATA";
  STARTFILE = "datafile";
  FINTIM = 0.5;
  NPGB = 10;
  OUTFILES = LFALSE;
  OUTNAME = "out";
  PLOTON = LFALSE;
  SNAPON = LFALSE;
  TSNAP = 1e6;
  RUNRV01 = 1e6;
  SNAPNAME = "snap";
  SNAPREPEAT = LFALSE;
  MULTIRUN = LFALSE;
  RUNONREQ = LFALSE;
  NRUNS = 1;
  MRUNNAME = "mrun";

  OUTMSG(301, 0, 0, 0, 0.0, 0.0, "");
  const bool snap_start = ask_int(0) == 1;
  STARTSRC = snap_start ? "SNAP" : "DATA";
  OUTMSG(302, 0, 0, 0, 0.0, 0.0, "");
  const int32_t snaps = ask_int(0);
  if (snaps != 0) {
    SNAPON = LTRUE;
    OUTMSG(303, 0, 0, 0, 0.0, 0.0, "");
    RUNRV01 = ask_real(0.0);
    // FINTIM is still the 0.5 set above. With an answer of 0.2, TSNAP is 0.2; RUNRV01 stays 0.2
    // for -1 or -2 and goes to 1e6 for other choices.
    TSNAP = RUNRV01 > 0.0 ? RUNRV01 : FINTIM;
    if (snaps == -1 || snaps == -2)
      SNAPREPEAT = LVAL(snaps == -2);
    else
      RUNRV01 = 1e6;
    OUTMSG(304, 0, 0, 0, 0.0, 0.0, "");
    SNAPNAME = ask_name(SNAPNAME);
  }
  if (!snap_start) {
    OUTMSG(305, 0, 0, 0, 0.0, 0.0, "");
    STARTFILE = ask_name(STARTFILE);
    MAPFILE = STARTFILE;
  } else {
    OUTMSG(306, 0, 0, 0, 0.0, 0.0, "");
    // The answer is not used, but its line must be read to keep the following answers in step.
    ask_int(0);
  }
  OUTMSG(310, 0, 0, 0, 0.0, 0.0, "");
  // An answer of 0 or below counts as one run.
  NRUNS = std::max(ask_int(1), 1);
  MULTIRUN = LVAL(NRUNS >= 2);
  OUTMSG(307, 0, 0, 0, 0.0, 0.0, "");
  if (ask_int(1) == 1) {
    OUTFILES = LTRUE;
    OUTMSG(308, 0, 0, 0, 0.0, 0.0, "");
    OUTNAME = ask_name(OUTNAME);
  }
  if (LTEST(MULTIRUN)) OUTMSG(316, 0, 0, 0, 0.0, 0.0, "");
  OUTMSG(309, 0, 0, 0, 0.0, 0.0, "");
  PLOTON = LVAL(ask_int(1) == 1);
  if (snap_start) {
    OUTMSG(317, 0, 0, 0, 0.0, 0.0, "");
    STARTFILE = ask_name(STARTFILE);
    int32_t ok = LFALSE;
    double time = 0.0;
    SNAP_OK(ok, time);
  }
}

void BADANSWER() {}
void PROGRESSMSG(bool) {}
void SCREENPLOT() {}

void OUTPUTFILE(int32_t mode) {
  const OutFiles o = out_files();
  if (o.channels <= 0) return;
  if (mode == 1) {
    // No unit is opened here; the mark alone tells ONE_STEP that the opening was done.
    OUTOPENED = MAPUNIT;
  } else if (mode == 0) {
    for (int32_t i = 1; i <= o.files; ++i) {
      char tail[16];
      // With base "out", file 7 is listed as out_07.out and file 120 as out_120.out.
      std::snprintf(tail, sizeof tail, i < 100 ? "_%02d.out" : "_%03d.out", i);
      OUTMSG(236, 0, 0, 0, 0.0, 0.0, o.base + tail);
    }
  }
}

}  // namespace kavro
