// Shared ground of the dimension tests: a case or snapshot file written into
// the test's folder and opened as the readers find it, and the console frame
// of an abnormal end.
#pragma once

#include <string>
#include <string_view>

#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro::test {

class DimsTest : public EngineTest {
 protected:
  // Writes `text` as the file the run starts from and opens it on unit 50,
  // as the case reader (source "DATA") or the snapshot reader ("SNAP") does.
  void OpenStart(const std::string& text, std::string_view source = "DATA", int run = 1,
                 const std::string& name = "case.map") {
    WriteFile(Dir() / name, text);
    STARTSRC = source;
    STARTFILE = name;
    STOSV01 = STARTFILE;
    DATAFILE = STARTFILE;
    NRUN = run;
    while (MAPUNIT > 49) CLOSEFILE();
    DELT = -1.0;
    CURLINE = "MAINPAGE:";
    OPENFILE();
  }
  // RDDIM; the exit status, or -1 when it returned.
  static int ReadDims() {
    return ExitStatus([] { RDDIM(); });
  }
  // The next record of the current input unit.
  static std::string NextRecord() {
    std::string rec;
    EXPECT_EQ(UNIT_READ(MAPUNIT, rec), IO_OK);
    return rec;
  }
  // The console lines of an abnormal end by `routine` with report code 0,
  // 1 (data file) or 2 (map file), after the last data line `last`.
  static std::string Frame(std::string_view routine, int code, std::string_view last = "",
                           std::string_view file = "case.map") {
    const std::string rule = " " + std::string(57, '=') + "\n";
    std::string s = rule;
    if (code == 1 || code == 2)
      s += " Following is the last read data line:\n " + Pad(last, 72) + "\n";
    if (code == 1) s += " Data file name: " + Pad(file, 34) + "...\n";
    if (code == 2) s += " Map/snap file name: " + Pad(file, 34) + "\n";
    s += " ERROR: Abnormal termination of KAVRO by " + Pad(routine, 12) + "\n" + rule + " \n";
    return s;
  }
};

}  // namespace kavro::test
