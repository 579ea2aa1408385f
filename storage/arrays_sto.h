// Engine arrays of the model and signal storage, the output channels, the
// node map and page tables, the host's control values and the wireless
// transmitters. Shapes name the working dimensions (storage/dims.h).
// Logicals are 32-bit integers, -1 true and 0 false (LTRUE, LTEST).
#pragma once

#include "storage/arrays_def.h"

// clang-format off
#define KAVRO_STO_ARRAYS(X) \
  /* ---- model storage and output channels (ALLOC_COMPS) ---- */ \
  X(double,  1, STOR,    COMPS, ZERO) /* (ND10 STOR) real storage of the models, slots taken after NEXC; snapshot */ \
  X(double,  1, VAR,     COMPS, ZERO_RUN1) /* (ND11 VARS) variables that the host can read back; zeroed in the first run only */ \
  X(double,  1, CON,     COMPS, KEEP) /* (ND12 CONS) constants that the host can read back */ \
  X(double,  1, PGB,     COMPS, ZERO) /* (ND13 PGBS, or as ALLOC_PGB left it) output channel values, channels from 1; snapshot */ \
  X(int32_t, 1, MPGBS,   COMPS, KEEP) /* (ND13) multiple-run channel list, NMPGBS entries in use; snapshot */ \
  X(Text200, 1, PGBNAME, COMPS, DEFAULT) /* (ND13) output channel names, "PGB" until named; snapshot */ \
  /* ---- node map, page tables, signal storage, host controls (ALLOC_MAPSTO) ---- */ \
  X(int32_t, 1, NODE,    MAPSTO, ZERO) /* (ND21 NNODES) node numbers of the case's components, taken through NNODE; node 0 is ground */ \
  X(int32_t, 1, SUBS,    MAPSTO, ZERO) /* (ND7 SUBSYSPAGE) subsystem of each page instance, taken through NSUBS */ \
  X(int32_t, 1, STOIW01, MAPSTO, KEEP) /* (ND21) subsystem number of each node-map position, as SSNUM returns it */ \
  X(int32_t, 2, TXFR,    MAPSTO, KEEP) /* (ND22 NPAGES,4) per page entry (row NTXFR) the pointers NSTOL, NSTOI, NSTOF, NSTOC */ \
  X(int32_t, 1, STOL,    MAPSTO, ZERO) /* (ND23) logical signal storage of the case; "!STOL:" */ \
  X(int32_t, 1, STOI,    MAPSTO, ZERO) /* (ND24) integer signal storage; "!STOI:" */ \
  X(double,  1, STOF,    MAPSTO, ZERO) /* (ND25) real signal storage; "!STOF:" */ \
  X(Cplx,    1, STOC,    MAPSTO, ZERO) /* (ND26) complex signal storage; "!STOC:" */ \
  X(double,  1, CX,      MAPSTO, ZERO) /* (ND16) values of the host's sliders, switches and dials */ \
  X(int32_t, 1, CXMAP,   MAPSTO, ZERO) /* (ND17) map of CX (section CXMAP:) */ \
  /* ---- model state and transfer storage (ALLOC_STORX) ---- */ \
  X(int32_t, 1, STORL,   STORX, ZERO) /* (ND27) logical state storage, pointer NSTORL */ \
  X(int32_t, 1, STORI,   STORX, ZERO) /* (ND28) integer state storage, pointer NSTORI */ \
  X(double,  1, STORF,   STORX, ZERO) /* (ND29) real state storage, pointer NSTORF */ \
  X(Cplx,    1, STORC,   STORX, ZERO) /* (ND30) complex state storage, pointer NSTORC */ \
  X(int32_t, 1, STXFRL,  STORX, ZERO) /* (ND51) logical transfer storage, pointer NSTXFRL */ \
  X(int32_t, 1, STXFRI,  STORX, ZERO) /* (ND52) integer transfer storage, pointer NSTXFRI */ \
  X(double,  1, STXFRF,  STORX, ZERO) /* (ND59) real transfer storage, pointer NSTXFRF */ \
  X(Cplx,    1, STXFRC,  STORX, ZERO) /* (ND60) complex transfer storage, pointer NSTXFRC */ \
  /* ---- harmonic-solution list (ALLOC_STORX), HARMMAX entries, NHARM (storage/harmonics.h) in use; snapshot "!*** HARMONIC SOLUTION DATA" ---- */ \
  X(int32_t, 1, HARMTYPE, STORX, KEEP) /* (HARMMAX) type code of each entry (9: a branch set by a model) */ \
  X(int32_t, 1, HARMINT2, STORX, KEEP) /* (HARMMAX) first integer column (node or branch) */ \
  X(int32_t, 1, HARMINT3, STORX, KEEP) /* (HARMMAX) second integer column */ \
  X(int32_t, 1, HARMINT4, STORX, KEEP) /* (HARMMAX) third integer column */ \
  X(int32_t, 1, HARMINT5, STORX, KEEP) /* (HARMMAX) fourth integer column */ \
  X(int32_t, 1, HARMINT6, STORX, KEEP) /* (HARMMAX) fifth integer column */ \
  X(int32_t, 1, HARMINT7, STORX, KEEP) /* (HARMMAX) sixth integer column */ \
  X(int32_t, 1, HARMINT8, STORX, KEEP) /* (HARMMAX) seventh integer column (the subsystem) */ \
  X(double,  1, HARMVAL1, STORX, KEEP) /* (HARMMAX) first value of each entry */ \
  X(double,  1, HARMVAL2, STORX, KEEP) /* (HARMMAX) second value */ \
  X(double,  1, HARMVAL3, STORX, KEEP) /* (HARMMAX) third value */ \
  X(double,  1, HARMVAL4, STORX, KEEP) /* (HARMMAX) fourth value */ \
  X(double,  1, HARMVAL5, STORX, KEEP) /* (HARMMAX) fifth value */ \
  /* ---- wireless transmitters (ALLOC_ALL) ---- */ \
  X(double,  1, TX,      TXRX, ZERO) /* (ND37 TX) values of the wireless transmitters */ \
  X(int32_t, 1, TXRX,    TXRX, KEEP) /* (ND38 TXRX) wireless transmitter/receiver map */ \
  /* ---- run-time constants (ALLOC_RTC) ---- */ \
  X(int32_t, 1, RTCL,    RTC, ZERO) /* (ND61) logical run-time constants, pointer NRTCL */ \
  X(int32_t, 1, RTCI,    RTC, ZERO) /* (ND62) integer run-time constants, pointer NRTCI */ \
  X(double,  1, RTCF,    RTC, ZERO) /* (ND63) real run-time constants, pointer NRTCF */ \
  X(Cplx,    1, RTCC,    RTC, ZERO) /* (ND64) complex run-time constants, pointer NRTCC */
// clang-format on

namespace kavro {

// Length of the harmonic-solution list.
constexpr int32_t HARMMAX = 10000;

struct StoArrays {
  KAVRO_STO_ARRAYS(KAVRO_ARRAY_MEMBER)

  int32_t NMPGBS = 0;  // entries of MPGBS in use; 0 at the start of every run
  // True once ALLOC_ALL has created every engine array; FREE_ALL clears it.
  int32_t ALLOCATED = LFALSE;

  template <class F>
  void each(F&& f) {
    KAVRO_STO_ARRAYS(KAVRO_ARRAY_VISIT)
  }
};

extern StoArrays STOARR;

#define KAVRO_STO_REF(T, R, NAME, GROUP, CLEAR) inline FArray<T, R>& NAME = STOARR.NAME;
KAVRO_STO_ARRAYS(KAVRO_STO_REF)
#undef KAVRO_STO_REF

inline int32_t& NMPGBS = STOARR.NMPGBS;

}  // namespace kavro
