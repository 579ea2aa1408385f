/*
 * Reads message fields under one sticky flag, ok_: the first shortfall clears it, and later Int
 * and Real calls give zero without touching the link.
 */
#include "runctl/hostfields.h"

#include "storage/storage.h"

namespace kavro {

bool HostFields::Holds(int64_t n) {
  if (ok_ && HOST_REMAINING(0) < n) ok_ = false;
  return ok_;
}

bool HostFields::Int(int32_t& v) {
  v = 0;
  // The size test runs first, so a field cut short is never requested.
  if (Holds(HOST_INT_BYTES) && !HOST_GETINT(0, v)) ok_ = false;
  return ok_;
}

bool HostFields::Real(double& v) {
  v = 0.0;
  if (Holds(HOST_REAL_BYTES) && !HOST_GETREAL(0, v)) ok_ = false;
  return ok_;
}

void HOST_INCOMPLETE(int32_t code) {
  WRITE_LIST(CONSOLE_UNIT, {"Incomplete message #", code, "from the host: ignored"});
}

}  // namespace kavro
