// Ideal branches and sources. This build does not solve a subsystem with
// ideal branches (IDEALSS): its first factoring ends the run with a message.
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

[[noreturn]] void unavailable(int32_t s, std::string_view routine) {
  WRITE_LIST(OUTUNIT, {"ERROR: Subsystem ", s, " has ideal branches,"});
  WRITE_LIST(OUTUNIT, {"whose solution is not available in this build"});
  ABNORMAL_END(routine, 0);
}

}  // namespace

void IDLMXINV(SOLCTX& ctx) { unavailable(ctx.ISUB, "IDLSRC"); }

void IDLSRC(SOLCTX& ctx) { unavailable(ctx.ISUB, "IDLSRC"); }

void SCTEST(int32_t s) { unavailable(s, "SCTEST"); }

void IDLCUR(int32_t s, double, int32_t, double&, bool, bool) {
  if (LTEST(IDEALSS(s))) unavailable(s, "IDLCUR");
}

}  // namespace kavro
