// Engine arrays of the network solution: node voltages and injections, the
// factorisation structure, the branch tables of every subsystem, the switch
// and Norton-bus state, the per-subsystem solution settings and the solver's
// work areas. Shapes name the working dimensions (storage/dims.h):
// ND1 nodes, ND2 subsystems, ND15 branches, ND19 sparsity entries.
// Logicals are 32-bit integers, -1 true and 0 false (LTRUE, LTEST).
#pragma once

#include "storage/arrays_def.h"

// clang-format off
#define KAVRO_NET_ARRAYS(X) \
  /* ---- node and injection arrays (ALLOC_COMPS) ---- */ \
  X(double,  2, GINJ,     COMPS, ZERO) /* (ND1,ND2) Norton current injected at each node by the models; taken into the right-hand side at the Norton buses */ \
  X(double,  2, VNODE,    COMPS, ZERO) /* (ND1,ND2) node voltage; snapshot */ \
  X(double,  2, NODECUR,  COMPS, ZERO) /* (ND1,ND2) nodal history-current vector of each subsystem, a term of the right-hand side; snapshot */ \
  X(double,  2, NETRW04,  COMPS, ZERO) /* (ND1,ND2) node array of the network solution; snapshot */ \
  X(double,  2, TLINJ,    COMPS, ZERO) /* (ND1,ND2) history-current injections of the travelling-wave lines; snapshot */ \
  X(double,  2, CURINJ,   COMPS, ZERO) /* (ND1,ND2) Norton conductance added at each node by the models; added to the diagonal of the working matrix */ \
  X(double,  1, NETRW03,  COMPS, KEEP) /* (ND1) right-hand side of the subsystem being solved (GINJ added at the Norton buses) */ \
  X(int32_t, 1, NBUS,     COMPS, ZERO) /* (ND2) number of buses (nodes) of each subsystem; snapshot */ \
  X(int32_t, 1, IDEALSS,  COMPS, ZERO) /* (ND2) logical: the subsystem is an ideal subsystem; snapshot */ \
  X(int32_t, 2, NETIW08,  COMPS, ZERO) /* (ND1,ND2) logical set by the models: the node is a Norton bus even when its GINJ and CURINJ are below 1e-20 */ \
  X(int32_t, 1, MXINV,    COMPS, KEEP) /* (ND2) lowest node row of each subsystem to be re-triangularised; snapshot */ \
  /* ---- factorisation structure (ALLOC_NETMAT), snapshot section "!*** Sparsity information" ---- */ \
  X(int32_t, 2, SPINFO3,  NETMAT, KEEP) /* (ND19,ND2) column of each lower entry (c < r) of the factors, row after row; the first SPINFO2(NBUS) are in use */ \
  X(int32_t, 2, SPINFO1,  NETMAT, KEEP) /* (ND1,ND2) first position in SPINFO3 of each row's lower entries */ \
  X(int32_t, 2, SPINFO2,  NETMAT, KEEP) /* (ND1,ND2) last position in SPINFO3 of each row's lower entries (first - 1 when none) */ \
  X(int32_t, 2, NETIW11,  NETMAT, KEEP) /* (ND19,ND2) column of each upper entry (c > r) of the factors, row after row; the first NETIW09(NBUS) are in use */ \
  X(int32_t, 2, NETIW10,  NETMAT, KEEP) /* (ND1,ND2) first position in NETIW11 of each row's upper entries */ \
  X(int32_t, 2, NETIW09,  NETMAT, KEEP) /* (ND1,ND2) last position in NETIW11 of each row's upper entries (first - 1 when none) */ \
  /* ---- the factors in the order of the row lists, as ITRIANG leaves them in TRIMAT (ALLOC_NETMAT); not in snapshots ---- */ \
  X(double,  2, SPLOWER,  NETMAT, KEEP) /* (ND19,ND2) elimination factor of each lower entry, aligned with SPINFO3 */ \
  X(double,  2, SPUPPER,  NETMAT, KEEP) /* (ND19,ND2) upper factor (divided by the pivot) of each upper entry, aligned with NETIW11 */ \
  X(double,  2, SPDIAG,   NETMAT, KEEP) /* (ND1,ND2) reciprocal pivot of each row */ \
  /* ---- switch state, Norton buses, per-subsystem settings (ALLOC_BRCH1) ---- */ \
  X(int32_t, 2, IORV,     BRCH1, KEEP) /* (ND15,ND2) pending switching-event code of each switch branch (6 none); snapshot "!IORV" */ \
  X(double,  2, SWBRDAT1, BRCH1, KEEP) /* (ND15,ND2) switching value (event fraction) of each branch, 1.5 while no event is due; snapshot */ \
  X(double,  2, STORW01,  BRCH1, KEEP) /* (ND15,ND2) set to 0 for every new branch; read by no routine */ \
  X(int32_t, 1, NBRANCH,  BRCH1, ZERO) /* (ND2) number of branches of each subsystem; snapshot */ \
  X(int32_t, 1, NETXW04,  BRCH1, KEEP) /* (ND2) number of matrix switchings of each subsystem, counted by ITRIANG */ \
  X(int32_t, 1, NNORTON,  BRCH1, ZERO) /* (ND2) number of Norton buses of each subsystem; snapshot */ \
  X(int32_t, 2, NORTBUS,  BRCH1, KEEP) /* (ND1,ND2) node numbers of the Norton buses of each subsystem; snapshot */ \
  X(int32_t, 2, NETIW06,  BRCH1, KEEP) /* (ND1,ND2) logical per-node flag of ITRIANG and its diagnostics */ \
  X(double,  1, CHATTER_LEVEL, BRCH1, DEFAULT) /* (ND2) chatter detection level of each subsystem (PARAMETERS:), default 0.001 */ \
  X(double,  2, NETXW07,  BRCH1, ZERO) /* (ND1,ND2) GINJ at each Norton bus as the previous solution left it; snapshot */ \
  X(double,  2, NETXW06,  BRCH1, ZERO) /* (ND1,ND2) CURINJ at each Norton bus as the previous solution left it; snapshot */ \
  X(double,  2, NETXW05,  BRCH1, ZERO) /* (ND1,ND2) per-node value of FORM_RHS, FINISHUP and TLINE_STEP (previous TLINJ); snapshot */ \
  X(int32_t, 1, NETIW07,  BRCH1, ZERO) /* (ND1) logical per Norton bus of the subsystem being solved: its CURINJ changed */ \
  X(int32_t, 1, SOLUTION, BRCH1, ZERO) /* (ND2) integration rule code of each subsystem, 0 the trapezoidal rule (PARAMETERS:) */ \
  X(int32_t, 1, INTERPOLATE,    BRCH1, DEFAULT) /* (ND2) logical: interpolation of switching instants (PARAMETERS:), default true */ \
  X(int32_t, 1, EXTRAPOLATE,    BRCH1, DEFAULT) /* (ND2) logical: source extrapolation (PARAMETERS:), default true */ \
  X(int32_t, 1, REMOVE_CHATTER, BRCH1, DEFAULT) /* (ND2) logical: chatter removal (PARAMETERS:), default true */ \
  X(int32_t, 1, DETECT_CHATTER, BRCH1, DEFAULT) /* (ND2) logical: chatter detection (PARAMETERS:), default true */ \
  /* ---- chatter-detector states (ALLOC_ALL) ---- */ \
  X(int32_t, 2, CHATND2,  CHAT, KEEP) /* (ND1,ND2) chatter-detector state 2 of the node voltages */ \
  X(int32_t, 2, CHATBR2,  CHAT, KEEP) /* (ND15,ND2) chatter-detector state 2 of the branch currents */ \
  X(int32_t, 2, CHATND1,  CHAT, KEEP) /* (ND1,ND2) chatter-detector state 1 of the node voltages */ \
  X(int32_t, 2, CHATBR1,  CHAT, KEEP) /* (ND15,ND2) chatter-detector state 1 of the branch currents */ \
  /* ---- saved diagonal, short-circuit limit, ideal-branch lists (ALLOC_BRCH2) ---- */ \
  X(double,  2, RUNRW01,  BRCH2, ZERO) /* (ND1,ND2) diagonal of the stored matrix saved before it becomes the column sum; snapshot */ \
  X(double,  1, SHORT_CIRCUIT, BRCH2, DEFAULT) /* (ND2) inverse of the short-circuit resistance limit of each subsystem, default 1.0E8 */ \
  X(int32_t, 2, NETIW05,  BRCH2, KEEP) /* (ND15,2) two-column list of IDLSRC and SUBSTITUTE */ \
  X(int32_t, 2, NETIW04,  BRCH2, KEEP) /* (ND15,ND2) signed ideal-branch list of each subsystem */ \
  X(int32_t, 1, NETIW03,  BRCH2, ZERO) /* (ND2) entries of NETIW04 in use in each subsystem */ \
  X(int32_t, 1, NETXW03,  BRCH2, ZERO) /* (ND2) entries of the first part of each subsystem's NETIW04 list */ \
  X(int32_t, 1, NETXW02,  BRCH2, KEEP) /* (ND15) branch list of IDLCUR (loops of ideal closed switches) */ \
  X(int32_t, 1, NETXW01,  BRCH2, KEEP) /* (ND15) logical work list of SCTEST: source flag of each listed ideal branch */ \
  X(int32_t, 2, NETIW02,  BRCH2, KEEP) /* (ND15,2) work list of SCTEST: from-node and to-node of each listed ideal branch */ \
  /* ---- vectors of the subsystem being solved (ALLOC_ALL) ---- */ \
  X(double,  1, VSOL,     VSOL, KEEP) /* (ND1) node-voltage solution of the subsystem being solved */ \
  X(double,  1, NETRW05,  VSOL, KEEP) /* (ND15) branch array of the network solution */ \
  /* ---- branch tables (ALLOC_PERSS), (branch, subsystem) unless noted; snapshot tags "!NAME" ---- */ \
  X(double,  2, CBR,      PERSS, KEEP) /* (ND15,ND2) branch current */ \
  X(double,  2, CCBR,     PERSS, KEEP) /* (ND15,ND2) history or source current of the branch, written each step by the models */ \
  X(double,  2, CCBRD,    PERSS, KEEP) /* (ND15,ND2) previous-step history current of the branch */ \
  X(double,  2, EBR,      PERSS, KEEP) /* (ND15,ND2) present source voltage of the branch */ \
  X(double,  2, EBRD,     PERSS, KEEP) /* (ND15,ND2) previous-step source voltage of the branch */ \
  X(double,  2, SWBRDAT2, PERSS, KEEP) /* (ND15,ND2) negated on-state source value of a switch branch */ \
  X(double,  2, NETRW01,  PERSS, KEEP) /* (ND15,ND2) negated off-state source value of a switch branch */ \
  X(double,  2, ISWFORCE, PERSS, KEEP) /* (ND15,ND2) value that goes with the pending event code IORV (threshold or instant) */ \
  X(double,  2, GEQ,      PERSS, KEEP) /* (ND15,ND2) present conductance of the branch */ \
  X(double,  2, GSWON,    PERSS, KEEP) /* (ND15,ND2) on-state conductance of a switch branch, 0 for an ideal on-state */ \
  X(double,  2, GSWOFF,   PERSS, KEEP) /* (ND15,ND2) off-state conductance of a switch branch */ \
  X(double,  2, GEQD,     PERSS, KEEP) /* (ND15,ND2) previous-step conductance of the branch, set with GEQ by RLC_BRANCH */ \
  X(int32_t, 2, FLIPIDLBR, PERSS, KEEP) /* (ND15,ND2) logical ideal-branch flag of IDLSRC */ \
  X(int32_t, 1, NETIW01,  PERSS, KEEP) /* (ND15) logical per branch number, shared by all subsystems, cleared for every new branch */ \
  X(double,  2, RLG,      PERSS, KEEP) /* (ND15,ND2) coefficient of the R-L-C branch model */ \
  X(double,  2, RCG,      PERSS, KEEP) /* (ND15,ND2) coefficient of the R-L-C and series R-C branch models */ \
  X(double,  2, RCL,      PERSS, KEEP) /* (ND15,ND2) coefficient of the R-L-C branch model */ \
  X(double,  2, RSC,      PERSS, KEEP) /* (ND15,ND2) coefficient of the R-L-C branch model */ \
  X(double,  2, RSL,      PERSS, KEEP) /* (ND15,ND2) coefficient of the R-L-C and series R-C branch models */ \
  X(double,  2, CCL,      PERSS, KEEP) /* (ND15,ND2) history current of the branch inductance */ \
  X(double,  2, CCLD,     PERSS, KEEP) /* (ND15,ND2) second history term of the inductance */ \
  X(double,  2, CCC,      PERSS, KEEP) /* (ND15,ND2) history current of the branch capacitance */ \
  X(double,  2, CCCD,     PERSS, KEEP) /* (ND15,ND2) second history term of the capacitance */ \
  X(double,  2, G2L,      PERSS, KEEP) /* (ND15,ND2) companion coefficient of the inductance */ \
  X(double,  2, G2C,      PERSS, KEEP) /* (ND15,ND2) companion coefficient of the capacitance */ \
  X(double,  2, V12L,     PERSS, KEEP) /* (ND15,ND2) voltage term of the lumped branch model */ \
  X(double,  2, V20L,     PERSS, KEEP) /* (ND15,ND2) second voltage term of the lumped branch model */ \
  X(int32_t, 1, NSWBR,    PERSS, ZERO) /* (ND2) number of switch branches of each subsystem; snapshot */ \
  X(int32_t, 2, SWBRNO,   PERSS, KEEP) /* (ND15,ND2) branch numbers of the switch branches of each subsystem (k, subsystem) */ \
  X(int32_t, 2, IET,      PERSS, KEEP) /* (ND15,ND2) to-node of the branch */ \
  X(int32_t, 2, IEF,      PERSS, KEEP) /* (ND15,ND2) from-node of the branch */ \
  X(int32_t, 2, THISBR,   PERSS, KEEP) /* (ND15,ND2) position of an interpolating device's header in STORI (minus its RTCI position for a user-defined switch), 0 none */ \
  X(int32_t, 2, RESISTOR, PERSS, KEEP) /* (ND15,ND2) logical branch kind */ \
  X(int32_t, 2, INDUCTOR, PERSS, KEEP) /* (ND15,ND2) logical branch kind */ \
  X(int32_t, 2, CAPACITR, PERSS, KEEP) /* (ND15,ND2) logical branch kind */ \
  X(int32_t, 2, SOURCE,   PERSS, KEEP) /* (ND15,ND2) logical branch kind: a source branch */ \
  X(int32_t, 2, SWITCH,   PERSS, KEEP) /* (ND15,ND2) logical branch kind: a switch branch */ \
  X(int32_t, 2, IDEALBR,  PERSS, KEEP) /* (ND15,ND2) logical branch kind: an ideal branch */ \
  X(int32_t, 2, OPENBR,   PERSS, KEEP) /* (ND15,ND2) logical open state of a switch branch */ \
  X(int32_t, 2, DEFRDBR,  PERSS, KEEP) /* (ND15,ND2) logical: the branch is set up by a component model (SETBR_RC, SETBR_R, machines, sources) */ \
  X(double,  2, BRANCH_R, PERSS, KEEP) /* (ND15,ND2) resistance of the branch, ohm */ \
  X(double,  2, BRANCH_L, PERSS, KEEP) /* (ND15,ND2) inductance of the branch, H */ \
  X(double,  2, BRANCH_C, PERSS, KEEP) /* (ND15,ND2) capacitance of the branch, farad (the data give microfarads) */ \
  /* ---- running branch count (ALLOC_MAPSTO) ---- */ \
  X(int32_t, 1, NBRCH,    MAPSTO, KEEP) /* (ND2) branches used so far in each subsystem, taken by the case code */ \
  /* ---- solver work areas (ALLOC_BRCH3) ---- */ \
  X(double,  1, NETRW07,  BRCH3, KEEP) /* (ND1) per-node work vector of SUBSTITUTE */ \
  X(double,  1, NETRW06,  BRCH3, KEEP) /* (ND15) per-branch work vector of SUBSTITUTE */ \
  X(int32_t, 1, NETIW14,  BRCH3, KEEP) /* (ND15) per-branch work list with signed entries (NETSOLVE, SWITCHBR) */ \
  X(int32_t, 1, NETIW13,  BRCH3, KEEP) /* (ND2) logical: the subsystem's matrix has changed (half-step request) */ \
  X(int32_t, 1, NETIW12,  BRCH3, KEEP) /* (ND15) logical per-branch flag of NETSOLVE, SWITCHBR and INTERPOL */ \
  X(int32_t, 1, SPROW,    BRCH3, KEEP) /* (ND1) one row of a sparsity pattern as 0/1 digits, for the snapshot */ \
  X(int32_t, 1, NETIW15,  BRCH3, KEEP) /* (ND1) logical per-node flag of IDLSRC */ \
  X(double,  1, TRIROW,   BRCH3, KEEP) /* (ND1) dense work row of the numeric factoring */ \
  X(int32_t, 1, FILLROW,  BRCH3, KEEP) /* (ND1) work row of the fill-in scan of ITRIANG */
// clang-format on

namespace kavro {

struct NetArrays {
  KAVRO_NET_ARRAYS(KAVRO_ARRAY_MEMBER)

  template <class F>
  void each(F&& f) {
    KAVRO_NET_ARRAYS(KAVRO_ARRAY_VISIT)
  }
};

extern NetArrays NETARR;

#define KAVRO_NET_REF(T, R, NAME, GROUP, CLEAR) inline FArray<T, R>& NAME = NETARR.NAME;
KAVRO_NET_ARRAYS(KAVRO_NET_REF)
#undef KAVRO_NET_REF

}  // namespace kavro
