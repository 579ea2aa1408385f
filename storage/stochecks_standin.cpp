// STAND-IN until the storage-pointer checks land: record at the first call,
// and on a later difference name the fault and end the run. CHKSTOR passes.
// The full checks and their report replace this file.
#include <array>
#include <cstdint>
#include <string_view>

#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

template <std::size_t N>
struct Record {
  bool recorded = false;
  std::array<int32_t, N> values{};
};

struct StoCheckStandIn {
  Record<13> nexc;
  Record<4> nrtc;
  Record<4> txfrs;
};

StoCheckStandIn CHECKS;

void reset_checks() { CHECKS = StoCheckStandIn{}; }

template <std::size_t N>
void check(Record<N>& rec, const std::array<int32_t, N>& now, std::string_view name) {
  if (!rec.recorded) {
    rec.recorded = true;
    rec.values = now;
    return;
  }
  if (rec.values == now) return;
  WRITE_LIST(OUTUNIT, {std::string(51, '*')});
  WRITE_LIST(OUTUNIT, {"ERROR: Storage Pointers have become Corrupt!"});
  ABNORMAL_END(name, 0);
}

}  // namespace

KAVRO_RESET_HOOK(reset_checks);

void CHKSTOR() {}

void CHKNEXC() {
  check(CHECKS.nexc,
        {NEXC, NSTORC, NSTORF, NSTORI, NSTORL, NSTOL, NSTOI, NSTOF, NSTOC, NVAR, NNODE, NSUBS,
         NTXFR},
        "CHKNEXC");
}

void CHKNRTC() { check(CHECKS.nrtc, {NRTCL, NRTCI, NRTCF, NRTCC}, "CHKNRTC"); }

void CHKTXFRS() { check(CHECKS.txfrs, {NSTXFRL, NSTXFRI, NSTXFRF, NSTXFRC}, "CHKTXFRS"); }

}  // namespace kavro
