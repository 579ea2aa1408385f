// The checks of the subsystem, node and branch numbers passed to models.
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

// Validates the numbers that models pass in before they are used. A valid number falls through
// silently; a bad one is written to OUTUNIT and ends the run through ABNORMAL_END under the
// caller's name. The node and branch checks call CHK_SUBSYS first, because ss then indexes the
// per-subsystem tables.
void CHK_SUBSYS(std::string_view name, int32_t ss) {
  if (ss < 0) {
    WRITE_FMT(OUTUNIT, "(A,I3)", {"Negative Subsystem Number:", ss});
    ABNORMAL_END(name, 0);
  }
  if (ss == 0) {
    WRITE_LIST(OUTUNIT, {"Zero Subsystem Number"});
    ABNORMAL_END(name, 0);
  }
  if (ss > NSS) {
    WRITE_FMT(OUTUNIT, "(A,I3,A,I3)",
              {"Current SS# (", ss, " ) is greater than max SS# ", NSS});
    ABNORMAL_END(name, 0);
  }
}

void CHK_NODE(std::string_view name, int32_t node, int32_t ss) {
  CHK_SUBSYS(name, ss);
  if (node < 0) {
    WRITE_FMT(OUTUNIT, "(A,I5)", {"Negative Node Number:", node});
    ABNORMAL_END(name, 0);
  }
  // Ground is refused here too, so a terminal that may be grounded must not go through this check.
  if (node == 0) {
    WRITE_LIST(OUTUNIT, {"Zero Node Number"});
    ABNORMAL_END(name, 0);
  }
  // The limit is the subsystem's own bus count, not the extent ND1: with NBUS(ss) = 10, node 10
  // passes and 11 ends the run.
  if (node > NBUS(ss)) {
    WRITE_FMT(OUTUNIT, "(A,I5,A,I5,A,I3)",
              {"Current Node# (", node, " ) > max Node#", NBUS(ss), " in SS", ss});
    ABNORMAL_END(name, 0);
  }
}

void CHK_BRANCH(std::string_view name, int32_t br, int32_t ss) {
  CHK_SUBSYS(name, ss);
  if (br == 0) {
    WRITE_LIST(OUTUNIT, {"Zero Branch Number"});
    ABNORMAL_END(name, 0);
  }
  if (br > NBRANCH(ss)) {
    WRITE_FMT(OUTUNIT, "(A,I5,A,I5,A,I3)",
              {"Current Branch# (", br, " ) > max Br#", NBRANCH(ss), " in SS", ss});
    ABNORMAL_END(name, 0);
  }
  if (br < 0) {
    WRITE_FMT(OUTUNIT, "(A,I5,A,I3)", {"Negative Branch #", br, " in SS", ss});
    ABNORMAL_END(name, 0);
  }
}

void CHK_SWBRANCH(std::string_view name, int32_t br, int32_t ss) {
  CHK_SUBSYS(name, ss);
  // This is the only normal way out; what follows reports the branch with its end nodes.
  if (LTEST(SWITCH(br, ss))) return;
  WRITE_FMT(OUTUNIT, "(A,I5,A)", {"Branch#", br, " does not have a switch attribute."});
  WRITE_FMT(OUTUNIT, "(A,I5,1X,I5)", {"FROM and TO Nodes: ", IEF(br, ss), IET(br, ss)});
  ABNORMAL_END(name, 0);
}

}  // namespace kavro
