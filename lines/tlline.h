// The line that the line reader is reading (used inside lines/ only): what
// the common part of the reader hands to the model readers, and the checks
// and rules they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lines/tlread.h"
#include "storage/fixedtext.h"

namespace kavro::tlline {

struct Line {
  tlread::Block block;      // header or inline, and the name line of read failures
  int32_t nodebase = 0;     // node-map offset of the page (0: subsystem node numbers)
  int32_t subsbase = 0;     // subsystem offset of the page
  bool global = false;      // read under GLOBAL_TLINES:
  std::string msgname;      // 'name' of the constants file, empty inline
  int32_t type = 0;         // model type
  int32_t family = 0;       // number within the family (L, P or F)
  int32_t row = 0;          // row in the table of all lines
  int32_t n = 0;            // conductors (header: as the header gives them)
  int32_t ss1 = 0;          // end subsystems (header: converted)
  int32_t ss2 = 0;
  int32_t q0 = 0;           // modes of the modal lines before this one (TLIV08)
  int32_t t0 = 0;           // transformation entries before this one (TLIV04)
  int32_t p0 = 0;           // conductors of the phase-domain lines before (TLIV01)
  int32_t m0 = 0;           // conductors of the MFDTD lines before (TLIV02)
  Text200 keyword;          // the model keyword record
  bool interp = true;       // travel times interpolated (no NOINT)
  bool inflength = false;   // INFLENGTH
};

// The line in a message: its message name, or "# " and its row in the table
// of all lines when it stands inline.
std::string LINE_ID(const Line& c);

// "Line Name: " and the message name, in a header block (inline: nothing).
void LINE_NAME(const Line& c);
// "Line/Cable Name: " and the message name, in a header block.
void CABLE_NAME(const Line& c);

// The range checks of a line's end subsystems (converted by DSLINTSSN):
// below 0 or above SUBSYS ends the run with OUTMSG 32 or 33 (line number
// `number`) after the name line that `name` writes; under GLOBAL_TLINES:
// each must also be a subsystem of the case.
void SUBSYSTEM_RANGE(const Line& c, int32_t ss1, int32_t ss2, int32_t number,
                     void (*name)(const Line&));

// Converts and checks the nodes of conductor k at both ends: page numbers in,
// subsystem node numbers out. OUTMSG 38 beyond a subsystem's nodes, OUTMSG 39
// (number `number`) for a node below 1 after the node-error text of a header
// block or of a mode record.
void END_NODES(const Line& c, int32_t ss1, int32_t ss2, int32_t& a, int32_t& b, int32_t number,
               bool mode_record);

// Ends the run when `used` + `more` entries overflow dimension `dim` (a
// DIMENSIONS: number) of the line tables.
void ROOM(const Line& c, int32_t dim, int64_t used, int64_t more);

// A line whose data cannot give a model: the name line, the reason and the
// end of the run.
[[noreturn]] void BAD_LINE(const Line& c, const std::string& reason);

// The travel-time rule of mode k (travel time tau in ms) of a modal line:
// ring length and fraction into TLMODE06 and TLXW03 of mode m, the rings
// counted in TLIV03; a mode shorter than one step is reported and takes one
// step.
void TRAVEL_TIME(const Line& c, int32_t k, int32_t m, double tau);

// A travel time of s steps, below one step, of a mode or delay group: the
// two messages, and after the last such one of the case the summary (ending
// the run when the scan found one below half a step). The phase-domain
// reader words its summary slightly differently.
void SHORT_TRAVEL(const Line& c, double s, bool phase_domain);

// The terminal conductance matrix T' diag(g) T of a modal line into TLRW05.
void MODAL_CONDUCTANCE(const Line& c);

// The conductor-count text and the end of the run as for an unreadable
// record: a constants file for another number of conductors.
[[noreturn]] void CONDUCTOR_COUNT(const Line& c);

// The conductors and end subsystems of a modal line's keyword or line
// record: from a constants file checked against the header, inline
// converted and taken as the line's.
void MODAL_RECORD(Line& c, int32_t n, int32_t ss1, int32_t ss2);

// The model readers.
void READ_BERGERON(Line& c);
void READ_FREDEP(Line& c);
void READ_FREPHASE(Line& c);
void READ_MFDTD(Line& c);

// Stamps TLRW05 at both ends of the line and keeps it in TLRW01.
void STAMP(const Line& c);

}  // namespace kavro::tlline
