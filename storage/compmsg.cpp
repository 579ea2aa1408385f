// Component messages.
#include "storage/hostlink.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

ComponentIdState COMPID;

namespace {
void reset_compid() { COMPID = ComponentIdState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_compid);

void NONSTD_MSG(int32_t id1, int32_t id2, int32_t kind, std::string_view text) {
  if (LTEST(HOSTCONN)) {
    // A line that finds no message under way is a message of its own.
    const int32_t k = kind <= 0 && !LTEST(COMPID.MSGOPEN) ? 1 : kind;
    if (k > 0) {
      if (LTEST(COMPID.MSGOPEN)) HOST_SEND(0);  // never two messages in one frame
      HOST_PUTINT(0, 14);
      HOST_PUTINT(0, id1);
      HOST_PUTINT(0, id2);
      HOST_PUTINT(0, k);
    }
    HOST_PUTSTR(0, text);
    const bool last = k == 1 || k < 0;
    if (last) HOST_SEND(0);
    COMPID.MSGOPEN = LVAL(!last);
    return;
  }
  if (kind > 0)
    WRITE_LIST(OUTUNIT, {text, "[", id1, ":", id2, "]"});
  else
    WRITE_LIST(OUTUNIT, {text});
}

void SETCOMPID(int32_t id1, int32_t id2) {
  if (id1 > 0 && id2 > 0) {
    CMPID1 = id1;
    CMPID2 = id2;
  }
}

}  // namespace kavro
