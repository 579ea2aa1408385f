// Node voltages and their differences for the models, ground counting 0,
// and the voltage across a branch.
#include "storage/storage.h"

namespace kavro {

namespace {
double vsol(int32_t node) { return node == 0 ? 0.0 : VSOL(node); }
double vnode(int32_t node, int32_t ss) { return node == 0 ? 0.0 : VNODE(node, ss); }
}  // namespace

double NODEVDIFF(int32_t a, int32_t b) { return vsol(a) - vsol(b); }
double SSNODEVDIFF(int32_t ss, int32_t a, int32_t b) { return vnode(a, ss) - vnode(b, ss); }
double NODEV(int32_t node) { return vsol(node); }
double SSNODEV(int32_t ss, int32_t node) { return vnode(node, ss); }
double BRVOLT(int32_t s, int32_t br) { return SSNODEVDIFF(s, IEF(br, s), IET(br, s)); }

}  // namespace kavro
