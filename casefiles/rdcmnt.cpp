// RDCMNT: reads the lines of the file on top of the unit stack up to the next
// one that decides, passing over comments and acting on ENDPAGE, INCLUDE and
// MAP:.
#include <string>

#include "casefiles/linereader.h"
#include "storage/runstate.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/units.h"

namespace kavro {

namespace {

// Reads the next line of unit MAPUNIT; ends the run at end of file or on a
// read error.
Text72 read_line_or_end() {
  std::string record;
  const int status = UNIT_READ(MAPUNIT, record);
  if (status == IO_END) {
    WRITE_LIST(OUTUNIT, {"End_Of_File while reading data file ", DATAFILE});
    ABNORMAL_END("RDCMNT", 1);
  }
  if (status != IO_OK) {
    WRITE_LIST(OUTUNIT, {"Error Reading Unit# ", MAPUNIT});
    WRITE_LIST(OUTUNIT, {"Likely file names are: ", DATAFILE, STOSV01});
    ABNORMAL_END("RDCMNT", 1);
  }
  // The line is the record's first 72 characters; the caller who reads a
  // stepped-back data line still gets the whole record.
  return Text72(record);
}

bool is_comment(const Text72& line, const Text72& token) {
  const char c1 = line.at(1);
  if (c1 == 'C' || c1 == 'c') return true;
  const char t1 = token.at(1);
  return t1 == '!' || t1 == '/' || t1 == ' ';
}

}  // namespace

void RDCMNT() {
  LINEREADER.ATDATA = LFALSE;
  for (;;) {
    const Text72 line = read_line_or_end();
    if (LTEST(ECHO_DATA)) WRITE_LIST(OUTUNIT, {line});
    RUNSV03 = line;
    const Text72 token = GET_KEY(line);

    if (token == "ENDPAGE" || token == "ENDPAGE:") {
      CURLINE = "ENDPAGE:";
      CLOSEFILE();
      // The lowest file is closed: there is nothing below to read on.
      if (MAPUNIT <= UNIT_STACK_BASE) return;
      continue;
    }
    if (token == "ENDCASE" || token == "ENDCASE:") {
      CURLINE = "ENDCASE:";
      return;
    }
    if (token == "ENDFILE" || token == "ENDFILE:") {
      CURLINE = "ENDFILE:";
      return;
    }
    if (token == "INCLUDE") {
      if (CURLINE == "NEXTKEY:") continue;
      CURLINE = "INCLUDE:";
      DATAFILE = GET_INCLFILE(line);
      OPENFILE();
      return;
    }
    if (token == "MAP:") {
      CURLINE = "MAP:";
      DATAFILE = GET_WORD2(line);
      return;
    }
    if (LTEST(ISKEYLINE(token))) {
      CURLINE = token;
      return;
    }
    if (is_comment(line, token)) continue;
    // A data line: left for the caller's own read.
    UNIT_BACK(MAPUNIT);
    LINEREADER.ATDATA = LTRUE;
    return;
  }
}

bool RDCMNT_DATA() {
  RDCMNT();
  return LTEST(LINEREADER.ATDATA);
}

}  // namespace kavro
