// Subsystem and branch number checks for the models.
#include "storage/chk_branch.h"

#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The subsystem test shared by the branch checks.
void check_subsystem(std::string_view name, int32_t s) {
  if (s < 0) {
    WRITE_FMT(OUTUNIT, "(A,I3)", {"Negative Subsystem Number:", s});
    ABNORMAL_END(name, 0);
  }
  if (s == 0) {
    WRITE_LIST(OUTUNIT, {"Zero Subsystem Number"});
    ABNORMAL_END(name, 0);
  }
  // NSS itself passes: with NSS = 3, subsystem 3 returns and 4 ends the run.
  if (s > NSS) {
    WRITE_FMT(OUTUNIT, "(A,I3,A,I3)", {"Current SS# (", s, " ) is greater than max SS# ", NSS});
    ABNORMAL_END(name, 0);
  }
}

}  // namespace

void CHK_BRANCH(std::string_view name, int32_t br, int32_t s) {
  // The subsystem goes first because NBRANCH(s) below is indexed by it; past this call s lies in
  // 1..NSS.
  check_subsystem(name, s);
  if (br == 0) {
    WRITE_LIST(OUTUNIT, {"Zero Branch Number"});
    ABNORMAL_END(name, 0);
  }
  // With NBRANCH(s) = 12, branch 12 passes and 13 ends the run. A subsystem without branches
  // refuses every positive number here.
  if (br > NBRANCH(s)) {
    WRITE_FMT(OUTUNIT, "(A,I5,A,I5,A,I3)",
              {"Current Branch# (", br, " ) > max Br#", NBRANCH(s), " in SS", s});
    ABNORMAL_END(name, 0);
  }
  if (br < 0) {
    WRITE_FMT(OUTUNIT, "(A,I5,A,I3)", {"Negative Branch #", br, " in SS", s});
    ABNORMAL_END(name, 0);
  }
}

void CHK_SWBRANCH(std::string_view name, int32_t br, int32_t s) {
  // SWITCH, IEF and IET are all indexed by s, so it has to be tested before the attribute is read.
  check_subsystem(name, s);
  if (!LTEST(SWITCH(br, s))) {
    WRITE_FMT(OUTUNIT, "(A,I5,A)", {"Branch#", br, " does not have a switch attribute."});
    WRITE_FMT(OUTUNIT, "(A,I5,1X,I5)", {"FROM and TO Nodes: ", IEF(br, s), IET(br, s)});
    ABNORMAL_END(name, 0);
  }
}

}  // namespace kavro
