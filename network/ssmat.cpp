/*
 * Sets the caller's status to 0, whatever it held, and releases nothing.
 */
#include "network/network.h"

namespace kavro {

void FREE_SSMAT(int32_t& status) { status = 0; }

}  // namespace kavro
