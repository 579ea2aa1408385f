// Values by identifier, for the subscriptions (message 1) and the
// read-back (message 6).
#include "casefiles/casefiles.h"
#include "runctl/checked.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The time of the step whose values are sent; with SNAPRELTIME, the time
// since the snapshot. Taken from TIME rather than from NSTEP, which at the
// end of a run has already moved one step past the final one.
double step_time() { return LTEST(SNAPRELTIME) ? TIME - SNAP_IIISNP * DELT : TIME; }

}  // namespace

void PUT_ID_VALUE(int32_t id, int32_t element) {
  const int32_t type = BITFIELD(id, 24, 7);
  const bool per_subsystem = type >= ID_VNODE && type <= ID_CBR_NEG;
  const int64_t i = int64_t{BITFIELD(id, 0, per_subsystem ? 16 : 24)} + element;
  const int64_t s = int64_t{BITFIELD(id, 16, 8)} + element;
  switch (type) {
    case ID_TIME:
      HOST_PUTREAL(0, step_time());
      break;
    case ID_STOL:
      HOST_PUTINT(0, LOG2INT(ELEMENT_OR_ZERO(STOL, i)));
      break;
    case ID_STOI:
      HOST_PUTINT(0, ELEMENT_OR_ZERO(STOI, i));
      break;
    case ID_STOF:
    case ID_STOF5:
      HOST_PUTREAL(0, ELEMENT_OR_ZERO(STOF, i));
      break;
    case ID_NONE:
      break;
    case ID_PGB:
      HOST_PUTREAL(0, ELEMENT_OR_ZERO(PGB, i));
      break;
    case ID_VAR:
      HOST_PUTREAL(0, ELEMENT_OR_ZERO(VAR, i));
      break;
    case ID_CON:
      HOST_PUTREAL(0, ELEMENT_OR_ZERO(CON, i));
      break;
    case ID_VNODE:
      HOST_PUTREAL(0, ELEMENT_OR_ZERO(VNODE, i, s));
      break;
    case ID_CBR:
      HOST_PUTREAL(0, ELEMENT_OR_ZERO(CBR, i, s));
      break;
    case ID_CBR_NEG:
      HOST_PUTREAL(0, IN_ARRAY(CBR, i, s) ? -CBR(static_cast<int>(i), static_cast<int>(s)) : 0.0);
      break;
    default:
      HOST_PUTREAL(0, 0.0);  // no value is defined for the type
      break;
  }
}

void SEND_VALUES() {
  HOST_RESERVE(0, 4 + int64_t{SUBSCOUNT} * 8);  // at most a real per value
  HOST_PUTINT(0, 1);
  for (int32_t k = 0; k < SUBSCOUNT; ++k) PUT_ID_VALUE(SUBSLIST[k], 0);
  HOST_SEND(0);
}

}  // namespace kavro
