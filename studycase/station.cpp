// The study case of the product program, Station. Until its generated code
// is in, the case has no components: it takes no storage and fills no
// output channel.
#include "runctl/runctl.h"

namespace {

void station_dyni() {}
void station_outi() {}
void station_dyn() {}
void station_out() {}

}  // namespace

const kavro::StudyCaseEntries& KAVRO_CASE_ENTRIES() {
  static const kavro::StudyCaseEntries entries{station_dyni, station_outi, station_dyn,
                                               station_out, "Station"};
  return entries;
}
