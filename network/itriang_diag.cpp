// The diagnostic text of the factoring: a singular matrix, or the nodes
// whose pivot collapsed during elimination.
#include <initializer_list>
#include <string_view>

#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view STARS = "****************************************************";

// Writes each text with its own WRITE_LIST call, so one element of the list is one output record.
void lines(std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts) WRITE_LIST(OUTUNIT, {t});
}

}  // namespace

// A node of 1 or more selects the singular-matrix error for that node; ITRIANG passes 0 at the end
// of a step to get the warning that lists the flagged nodes. Both paths go on to the shared advice
// and return: nothing here ends the run, so stopping after a singularity is left to the caller.
void ITRIANG_DIAG(int32_t node, SOLCTX& ctx) {
  const int32_t s = ctx.ISUB;
  if (node >= 1) {
    lines({STARS, "ERROR: Singularity (a zero diagonal) encountered",
           "       during the triangularization of the circuit", "       conductance matrix!"});
    WRITE_LIST(OUTUNIT, {"This occurred at node: ", node, " in subsystem: ", s, "."});
    lines({"The simulation cannot be completed due to", "numerically ill-conditioned matrices!"});
  } else {
    NONSTD_MSG(0, 0, 1, "Check Non-Standard Messages");
    lines({STARS, "WARNING: A very small diagonal was encountered",
           "         during the triangularization of the circuit",
           "         conductance matrix!"});
    WRITE_LIST(OUTUNIT, {"For subsystem ", s, ", this occurred at nodes:"});
    // The flags are only read here; ITRIANG clears them when RUNSTEP1 is set. With flags on nodes
    // 3 and 7 of 9, two records follow, 3 and then 7.
    for (int32_t i = 1; i <= NBUS(s); ++i)
      if (LTEST(NETIW06(i, s))) WRITE_LIST(OUTUNIT, {i});
    lines({"The simulation results can be incorrect due to",
           "numerically ill-conditioned matrices!"});
  }
  // The last STARS closes the frame that either branch above opened.
  lines({"Look for:", " - Isolated nodes or branches in the circuit.",
         " - Nodes connected to nothing but open switches.",
         " - A transformer sub-circuit which is ungrounded.",
         " - Non-ideal transformers where the magnetizing currents",
         "   for each winding are different.",
         " - Ideal (R=0) switches or ammeters near the terminals",
         "   of non-ideal transformers.", "Try:",
         " - Grounding a transformer sub-circuit (either by a",
         "   direct ground connection or by elements to ground).",
         " - Changing transformers to ideal type.",
         " - The Code Generation section of the MERIX",
         "   Message Tree can generate suspicious isolated node ",
         "   warnings that can help find isolated branches.", STARS});
}

}  // namespace kavro
