// Branch values that the case reader and the models read.
#pragma once

#include <cstdint>

namespace kavro {

// Voltage across branch br of subsystem s: VNODE of the from-node minus VNODE
// of the to-node, ground counting 0.
double BRVOLT(int32_t s, int32_t br);
// History current of the branch; b, t, a and the fraction (the position
// inside the step) choose between the present and the previous value and
// their interpolation.
double BRHISTORY(int32_t br, int32_t s, bool b, bool t, bool a, double fraction);
// Source term of the branch, chosen in the same way; kind is true for a
// branch whose device header kind is 101.
double BRSOURCE(int32_t br, int32_t s, bool b, bool kind, bool t, bool f, bool a,
                double fraction);

}  // namespace kavro
