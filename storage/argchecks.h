// Checks of the subsystem, node and branch numbers that models receive, and
// the node and branch voltages they read. Node 0 is ground: it
// counts 0.0 in every value routine and is never looked up.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Each check returns when the numbers are valid; otherwise it writes what is
// wrong and ends the run under the caller's 12-character name.
void CHK_SUBSYS(std::string_view name, int32_t ss);
void CHK_NODE(std::string_view name, int32_t node, int32_t ss);
void CHK_BRANCH(std::string_view name, int32_t br, int32_t ss);
// The branch must carry the switch attribute; its number is not tested
// against the branch count.
void CHK_SWBRANCH(std::string_view name, int32_t br, int32_t ss);

// VSOL(a) - VSOL(b) of the subsystem being solved.
double NODEVDIFF(int32_t a, int32_t b);
// VNODE(a, ss) - VNODE(b, ss).
double SSNODEVDIFF(int32_t ss, int32_t a, int32_t b);
double NODEV(int32_t node);
double SSNODEV(int32_t ss, int32_t node);
// VNODE of the from-node minus VNODE of the to-node of branch br of
// subsystem s, ground counting 0.
double BRVOLT(int32_t s, int32_t br);

// Current from node n1 to node n2 through the first branch of subsystem ss
// that joins them (n1 = n2 stands for the branch from ground to n2). Ends
// the run when no branch joins them.
double CDC(int32_t n1, int32_t n2, int32_t ss);

}  // namespace kavro
