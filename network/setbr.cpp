// Branches whose values a model sets: a series R-C branch and a
// model-defined resistance.
#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The branch enters the harmonic-solution list as one set by a model; the
// list is built on the first step of a run from the case files only.
void list_model_branch(int32_t s, int32_t b) {
  if (LTEST(FIRSTSTEP)) HARM_APPEND(9, {b, 0, 0, 0, 0, 0, s});
}

}  // namespace

void SETBR_RC(int32_t s, int32_t b, double r, double c) {
  if (!LTEST(FIRSTSTEP)) return;
  if (r <= 0.0) {
    // No conductance; the model gives the branch's history current.
    DEFRDBR(b, s) = LTRUE;
    GEQ(b, s) = 0.0;
  } else {
    // Capacitive companion resistance DELT / (2C), C in microfarads.
    const bool capacitive = c >= 1.0E-12;
    const double rc = capacitive ? 5.0E5 * DELT / c : 0.0;
    const double g = 1.0 / (r + rc);
    if (capacitive) {
      G2C(b, s) = 1.0 / rc;
      RCG(b, s) = g * rc;
      RSL(b, s) = g * rc * r;
      CAPACITR(b, s) = LTRUE;
      BRANCH_C(b, s) = c * 1.0E-6;
    } else {
      CAPACITR(b, s) = LFALSE;
    }
    GEQ(b, s) = g;
    GEQD(b, s) = g;
    GSWON(b, s) = g;
    GSWOFF(b, s) = g;
    RESISTOR(b, s) = LTRUE;
    INDUCTOR(b, s) = LFALSE;
    BRANCH_R(b, s) = r;
  }
  list_model_branch(s, b);
}

void SETBR_R(int32_t s, int32_t b, double r) {
  GEQ(b, s) = r > 0.0 ? 1.0 / r : 0.0;
  RESISTOR(b, s) = LTRUE;
  BRANCH_R(b, s) = 1.0;
  DEFRDBR(b, s) = LTRUE;
  list_model_branch(s, b);
}

}  // namespace kavro
