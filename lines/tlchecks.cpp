// The checks that the line reader makes of every line: the end subsystems,
// the end nodes, the room left in the line tables; and the name lines that
// introduce its messages.
#include <string>

#include "casefiles/linereader.h"
#include "casefiles/nodemap.h"
#include "lines/lines.h"
#include "lines/tlline.h"
#include "storage/arrays.h"
#include "storage/dimkeys.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/linestate.h"
#include "storage/messages.h"
#include "storage/outmsg.h"
#include "storage/runstate.h"

namespace kavro {

namespace {

[[noreturn]] void zero_subsystem() {
  WRITE_LIST(OUTUNIT, {"ERROR: DSLINT: Zero subsystem number in TLine data"});
  ABNORMAL_END("DSLINTSSN", 1);
}

// The subsystem of page subsystem s of the page whose entries of SUBS
// follow `subsbase`.
int32_t page_subsystem(int32_t subsbase, int32_t s) {
  // Compared so that no sum can pass the range of an int.
  if (s > SUBS.extent(1) - subsbase) {
    WRITE_LIST(OUTUNIT, {"ERROR: DSLINT: Page subsystem # ", s,
                         " is beyond the subsystem entries of the case (SUBSYSPAGE)"});
    ABNORMAL_END("DSLINTSSN", 1);
  }
  return SUBS(subsbase + s);
}

void message(int32_t number, int32_t i1, int32_t i2 = 0, int32_t i3 = 0) {
  OUTMSG(number, i1, i2, i3, 0.0, 0.0, LASTLINE().view());
}

}  // namespace

void DSLINTSSN(int32_t subsbase, int32_t& ss1, int32_t& ss2) {
  // A line end in subsystem 0 has no matrix to be stamped into, whatever
  // the section.
  if (ss1 == 0 || ss2 == 0) zero_subsystem();
  if (!(CURLINE == "TLINES:")) return;
  if (ss1 > 0 && ss2 > 0) {
    ss1 = page_subsystem(subsbase, ss1);
    ss2 = page_subsystem(subsbase, ss2);
  }
  CHECKSSN(ss1);
  CHECKSSN(ss2);
}

namespace tlline {

std::string LINE_ID(const Line& c) {
  return c.msgname.empty() ? "# " + std::to_string(c.row) : c.msgname;
}

void LINE_NAME(const Line& c) {
  if (c.block.header) WRITE_LIST(OUTUNIT, {"Line Name: ", c.msgname});
}

void CABLE_NAME(const Line& c) {
  if (c.block.header) WRITE_LIST(OUTUNIT, {"Line/Cable Name: ", c.msgname});
}

void SUBSYSTEM_RANGE(const Line& c, int32_t ss1, int32_t ss2, int32_t number,
                     void (*name)(const Line&)) {
  if (ss1 < 0 || ss1 > ND2) {
    name(c);
    message(32, number);
  }
  if (ss2 < 0 || ss2 > ND2) {
    name(c);
    message(33, number);
  }
  // Global numbers pass unconverted: they must still name subsystems that
  // the case solves.
  if (c.global) {
    CHECKSSN(ss1);
    CHECKSSN(ss2);
  }
}

void END_NODES(const Line& c, int32_t ss1, int32_t ss2, int32_t& a, int32_t& b, int32_t number,
               bool mode_record) {
  int32_t ga = 0;
  int32_t gb = 0;
  KAVRO_NODE(c.nodebase, a, ga);
  if (ga > NBUS(ss1)) {
    CABLE_NAME(c);
    message(38, ga, ss1, NBUS(ss1));
  }
  KAVRO_NODE(c.nodebase, b, gb);
  if (gb > NBUS(ss2)) {
    CABLE_NAME(c);
    message(38, gb, ss2, NBUS(ss2));
  }
  if (ga < 1 || gb < 1) {
    CABLE_NAME(c);
    const char* const head[] = {"DSLINT: ERROR!", "Invalid Node Numbers at terminations of a",
                                "Transmission Line or Cable!",
                                "If you want a line or cable connection to"};
    for (const char* line : head) WRITE_LIST(OUTUNIT, {line});
    if (mode_record) {
      WRITE_LIST(OUTUNIT, {"be grounded, use a small resistance (do"});
      WRITE_LIST(OUTUNIT, {"not connect a line/cable directly"});
      WRITE_LIST(OUTUNIT, {"to ground)!"});
    } else {
      WRITE_LIST(OUTUNIT, {"be grounded, use a small resistance (do not"});
      WRITE_LIST(OUTUNIT, {"connect a line/cable directly to ground)!"});
    }
    message(39, number);
  }
  a = ga;
  b = gb;
}

void ROOM(const Line& c, int32_t dim, int64_t used, int64_t more) {
  const int64_t need = used + more;
  if (need <= DIMS.ND[dim]) return;
  CABLE_NAME(c);
  const DimKey* k = DIMKEY_BY_NUMBER(dim);
  WRITE_LIST(OUTUNIT, {k->check});
  WRITE_FMT(OUTUNIT, "(' Required:',I10,';   Available:',I10)", {need, DIMS.ND[dim]});
  WRITE_LIST(OUTUNIT, {"The data of Line/Cable ", LINE_ID(c), " need more room than the ",
                       k->key, " dimension gives: check the DIMENSIONS: section"});
  ABNORMAL_END("DSLINT", 0);
}

void BAD_LINE(const Line& c, const std::string& reason) {
  CABLE_NAME(c);
  WRITE_LIST(OUTUNIT, {"ERROR: DSLINT: " + reason});
  ABNORMAL_END("DSLINT", 0);
}

}  // namespace tlline

}  // namespace kavro
