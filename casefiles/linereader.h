// The data-file line reader and the stack of input units.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

struct LineReaderState {
  int32_t MAPUNIT = 49;  // unit on top of the input stack (49: none open)
  Text72 CURLINE;        // the current key
  Text72 DATAFILE;       // file to open next / opened last
  Text72 RUNSV03;        // the last line read by RDCMNT
  int32_t ECHO_DATA = LFALSE;  // echo every line read
  Text34 STOSV01;        // the map (case) file name
};

extern LineReaderState LINEREADER;
inline int32_t& MAPUNIT = LINEREADER.MAPUNIT;
inline Text72& CURLINE = LINEREADER.CURLINE;
inline Text72& DATAFILE = LINEREADER.DATAFILE;
inline Text72& RUNSV03 = LINEREADER.RUNSV03;
inline int32_t& ECHO_DATA = LINEREADER.ECHO_DATA;
inline Text34& STOSV01 = LINEREADER.STOSV01;

// Reads lines of unit MAPUNIT until one decides: comments are passed over, a
// key line becomes CURLINE, a data line is stepped back for the caller.
void RDCMNT();
Text72 GET_KEY(const Text72& line);
int32_t ISKEYLINE(const Text72& token);
Text72 GET_WORD2(const Text72& line);
Text72 GET_INCLFILE(const Text72& line);
// Opens DATAFILE for reading on MAPUNIT + 1; ends the run when it cannot.
void OPENFILE();
void CLOSEFILE();
void NEXTKEY();
Text72 BLANKLINE();
Text72 LASTLINE();

}  // namespace kavro
