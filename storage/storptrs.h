// The pointers into the shared model storage.
//
// NEXC counts the STOR slots used so far in the step (a call's slots begin at
// NEXC + 1); every other model pointer names the next free slot of its array.
// The run control resets them before every step; a model must take the same
// slots, in the same order, on every step and on every path.
#pragma once

#include <cstdint>

namespace kavro {

struct StorPtrState {
  // Model state storage STOR and STORL/STORI/STORF/STORC.
  int32_t NEXC = 0;
  int32_t NSTORL = 1;
  int32_t NSTORI = 1;
  int32_t NSTORF = 1;
  int32_t NSTORC = 1;
  // Run-time constants RTCL/RTCI/RTCF/RTCC.
  int32_t NRTCL = 1;
  int32_t NRTCI = 1;
  int32_t NRTCF = 1;
  int32_t NRTCC = 1;
  // Transfer storage STXFRL/STXFRI/STXFRF/STXFRC, set to 1 before the dynamics
  // part and again before the output part of each step.
  int32_t NSTXFRL = 1;
  int32_t NSTXFRI = 1;
  int32_t NSTXFRF = 1;
  int32_t NSTXFRC = 1;
  // Pointers of the generated case code: signal storage STOL/STOI/STOF/STOC
  // (slots used so far), the variable counter, the node and subsystem lists
  // NODE and SUBS, and the page-entry rows of TXFR.
  int32_t NSTOL = 0;
  int32_t NSTOI = 0;
  int32_t NSTOF = 0;
  int32_t NSTOC = 0;
  int32_t NVAR = 0;
  int32_t NNODE = 0;
  int32_t NSUBS = 0;
  int32_t NTXFR = 0;
  // STORI position of the header of the device being evaluated.
  int32_t LASTTHISBR = 0;
};

extern StorPtrState STORPTRS;
inline int32_t& NEXC = STORPTRS.NEXC;
inline int32_t& NSTORL = STORPTRS.NSTORL;
inline int32_t& NSTORI = STORPTRS.NSTORI;
inline int32_t& NSTORF = STORPTRS.NSTORF;
inline int32_t& NSTORC = STORPTRS.NSTORC;
inline int32_t& NRTCL = STORPTRS.NRTCL;
inline int32_t& NRTCI = STORPTRS.NRTCI;
inline int32_t& NRTCF = STORPTRS.NRTCF;
inline int32_t& NRTCC = STORPTRS.NRTCC;
inline int32_t& NSTXFRL = STORPTRS.NSTXFRL;
inline int32_t& NSTXFRI = STORPTRS.NSTXFRI;
inline int32_t& NSTXFRF = STORPTRS.NSTXFRF;
inline int32_t& NSTXFRC = STORPTRS.NSTXFRC;
inline int32_t& NSTOL = STORPTRS.NSTOL;
inline int32_t& NSTOI = STORPTRS.NSTOI;
inline int32_t& NSTOF = STORPTRS.NSTOF;
inline int32_t& NSTOC = STORPTRS.NSTOC;
inline int32_t& NVAR = STORPTRS.NVAR;
inline int32_t& NNODE = STORPTRS.NNODE;
inline int32_t& NSUBS = STORPTRS.NSUBS;
inline int32_t& NTXFR = STORPTRS.NTXFR;
inline int32_t& LASTTHISBR = STORPTRS.LASTTHISBR;

}  // namespace kavro
