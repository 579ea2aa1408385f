// Count and node checks of the per-step loops.
#include "network/netraw.h"

#include "storage/runstate.h"

namespace kavro::netraw {

// The text in `what` follows the count directly, so callers supply its leading space and closing
// semicolon, as in " nodes;".
void bad_count(int32_t s, int32_t count, int32_t limit, std::string_view what,
               std::string_view dimension, std::string_view routine) {
  WRITE_LIST(OUTUNIT, {"ERROR: Subsystem ", s, " has ", count, what});
  WRITE_LIST(OUTUNIT, {"the dimension ", dimension, " allows 0 to ", limit});
  ABNORMAL_END(routine, 0);
}

RowLists row_lists(int32_t s) {
  // The members are filled by position: NETIW10 gives the first and NETIW09 the last position of
  // each upper row, so their order here matters.
  return RowLists{col(SPINFO1, s), col(SPINFO2, s), col(SPINFO3, s),
                  col(NETIW10, s), col(NETIW09, s), col(NETIW11, s)};
}

// Bus 0 also ends up here, because check_bus accepts only 1 to n, whereas a branch end may be 0
// for ground.
void bad_bus(int32_t s, int32_t bus, std::string_view routine) {
  WRITE_LIST(OUTUNIT, {"ERROR: Norton bus ", bus, " of subsystem ", s, ","});
  WRITE_LIST(OUTUNIT, {"outside the subsystem's ", NBUS(s), " nodes"});
  ABNORMAL_END(routine, 0);
}

void bad_node(int32_t s, int32_t br, int32_t node, std::string_view routine) {
  WRITE_LIST(OUTUNIT, {"ERROR: Branch ", br, " of subsystem ", s, " ends at node ", node, ","});
  WRITE_LIST(OUTUNIT, {"outside the subsystem's ", NBUS(s), " nodes"});
  ABNORMAL_END(routine, 0);
}

// Reached from transformers() before the surplus one is handed to the callback: with NTRFSS(s) =
// 2, the third match stops the run.
void misaligned_transformers(std::string_view routine) {
  WRITE_LIST(6, {"ERROR during solution of transformers!"});
  WRITE_LIST(6, {"Transformer Subsystem Numbers are mis-aligned!"});
  ABNORMAL_END(routine, 0);
}

}  // namespace kavro::netraw
