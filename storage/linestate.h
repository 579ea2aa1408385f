// State of the data-file line reader that the whole engine reads: the unit
// on top of the input stack, the current key, the file names and the last
// line read, which the abnormal end reports. The reader itself is in
// casefiles/linereader.h.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

// Base of the input stack: no file is open on it; the case file takes the
// unit above it.
constexpr int32_t UNIT_STACK_BASE = 49;

struct LineReaderState {
  int32_t MAPUNIT = UNIT_STACK_BASE;  // unit on top of the input stack
  Text72 CURLINE;        // the current key
  Text72 DATAFILE;       // file to open next / opened last
  Text72 RUNSV03;        // the last line read by RDCMNT
  int32_t ECHO_DATA = LFALSE;  // echo every line read
  Text34 STOSV01;        // the map (case) file name
  int32_t ATDATA = LFALSE;  // the last RDCMNT stopped at a data line
};

extern LineReaderState LINEREADER;
inline int32_t& MAPUNIT = LINEREADER.MAPUNIT;
inline Text72& CURLINE = LINEREADER.CURLINE;
inline Text72& DATAFILE = LINEREADER.DATAFILE;
inline Text72& RUNSV03 = LINEREADER.RUNSV03;
inline int32_t& ECHO_DATA = LINEREADER.ECHO_DATA;
inline Text34& STOSV01 = LINEREADER.STOSV01;

}  // namespace kavro
