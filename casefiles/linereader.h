// The data-file line reader and the stack of input units.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"
#include "storage/linestate.h"

namespace kavro {

// Reads lines of unit MAPUNIT until one decides: comments are passed over, a
// key line becomes CURLINE, a data line is stepped back for the caller (whose
// next read of MAPUNIT returns the whole record). ENDPAGE closes the top file
// and reading goes on below; when it closes the lowest file, RDCMNT returns
// with CURLINE "ENDPAGE:". Ends the run at end of file or on a read error.
void RDCMNT();
// RDCMNT, telling how it stopped: true at a data line (the line is pending
// and CURLINE still names the section), false at a key line (CURLINE holds
// its key). A key line that repeats the present key is told as a key line
// too, which CURLINE alone does not show.
bool RDCMNT_DATA();
Text72 GET_KEY(const Text72& line);
int32_t ISKEYLINE(const Text72& token);
Text72 GET_WORD2(const Text72& line);
Text72 GET_INCLFILE(const Text72& line);
// Opens DATAFILE for reading on MAPUNIT + 1; ends the run when it cannot.
void OPENFILE();
// Opens DATAFILE on MAPUNIT + 1, which becomes MAPUNIT: mode 1 an existing
// file for reading, mode 2 a new file for writing (it must not exist), any
// other mode a file for writing, replaced when it exists. Ends the run when
// the file cannot be opened; a line or cable constants file (".tlo", ".clo")
// that cannot be read gets advice on how to have it produced.
void OPENFILE1(int32_t mode);
void CLOSEFILE();
// Passes over the data lines of the current section (INCLUDE lines too,
// without opening anything); returns with the next key in CURLINE.
void NEXTKEY();
Text72 BLANKLINE();
Text72 LASTLINE();

}  // namespace kavro
