// Reading a case: the section keys of the map file and its page data files,
// and the PARAMETERS: section.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/fixedtext.h"

namespace kavro {

// The section keys of a case, in the order in which the case reader
// (READDATA, transformers/transformers.h) looks a key up; it hands every one
// of them to a section reader.
inline constexpr std::string_view CASE_SECTION_KEYS[] = {
    "MAP:",     "SUBSYSDIM:", "SUBS:",   "RADIOLINKS:", "VOLTAGES:", "BRANCHES:",
    "TRANSFORMERS:", "TLINES:", "GLOBAL_TLINES:", "DATADSD:", "DATADSO:", "IGNORE:",
    "STOL:",    "STOI:",      "STOF:",   "STOC:",       "CX:",       "CXMAP:",
    "MPGBS:",   "PGBList:",   "ENDPAGE:", "ENDCASE:"};
// The key ENDCASE: of the dispatch: on the first run checks that the case
// has a subsystem for its nodes and that the key stands in the map file
// itself; closes the map file.
void ENDCASE();
// The key ENDPAGE: reaching the dispatch: with the map file closed by an
// ENDPAGE line, the case has more page ends than pages and the run ends;
// otherwise the data lines that follow a closed page are passed over.
void ENDPAGE();
// Warns of a section that the dispatch does not know (the key in CURLINE)
// and passes over its data lines.
void SKIP_UNKNOWN();
// True when the token (the first word of a line) is a section key of the
// case or a word that ends or opens a file for the line reader: a line that
// begins so cannot be a record of the section before it.
bool IS_CASE_KEY(const Text72& token);
// Reads the PARAMETERS: section of the map or snapshot file on the current
// unit.
void RDPARM();
// Writes the PARAMETERS: section (as a snapshot carries it) to the unit.
void WRITEPARM(int unit);

}  // namespace kavro
