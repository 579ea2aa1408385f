// The network solution of one step and the routines of its loop. All of them
// work on the subsystem of the context and on the shared arrays
// (storage/arrays_net.h); the flags and fractions are those of NETSOLVE's
// loop (network/solctx.h).
#pragma once

#include <cstdint>

#include "network/solctx.h"

namespace kavro {

// Solves every subsystem for the present step (TIME), between the lines'
// history injections and their line-end update. Called once per step.
void NETSOLVE();

// The start of a run for subsystem s: every row refactored at its first
// solution, the chatter detector of its nodes and branches afresh, its
// switching count from 0.
void SUBSYSTEM_RUNSTART(int32_t s);

// The instant to which the present solution is taken (the decision after a
// pass of the solution loop): from the context and FSTART, the event
// fractions that INTERPOL returned, sets INTERP and STEPEND, FEVENT, FGROUP,
// FSTEP and HALFSTEP, clears the switches' event fractions when the step
// ends after a switching, and moves TPREV to the chosen instant.
void SOLPOINT(SOLCTX& ctx, double FSTART, double& FEVENT, double& FGROUP, double& FSTEP,
              bool& HALFSTEP);

// Brings the factors of the subsystem up to date: rebuilds and refactors
// the rows from MXINV on (the sparse structure once per run), checks for an
// ungrounded subsystem at time zero, for an exhausted sparsity dimension and
// for zero pivots, and lists collapsed pivots in the last step of the run.
void ITRIANG(SOLCTX& ctx);
// The diagnostic text of the factoring: node >= 1 the singular matrix at
// that node, node < 1 the warning listing the nodes whose pivot collapsed.
void ITRIANG_DIAG(int32_t node, SOLCTX& ctx);

// History currents of the inductive and capacitive branches (and, through
// DSMDYN, of the transformer windings) for a new step of DELT, into NODECUR.
void HISTINJECT(SOLCTX& ctx);
// The right-hand side of the present solution into NETRW03.
void FORM_RHS(SOLCTX& ctx, double FSTART, bool INTERP, bool ATINSTANT, bool ATSTEPSTART);
// The ideal-branch equations and forward and back substitution into VSOL.
void SUBSTITUTE(SOLCTX& ctx, double FSTART, bool INTERP, bool ATINSTANT, bool ATSTEPSTART);
// Takes the subsystem to the instant FSTART + FSTEP of the sub-step: node
// voltages, branch currents, internal branch voltages, histories, winding
// currents, arrester energies, ideal-branch currents; chatter detection on
// the solution that ends the step.
void INCALCVI(SOLCTX& ctx, double FSTART, double FSTEP, bool STEPEND, bool INTERP,
              bool ATSTEPSTART, bool ATINSTANT);
// Counts alternating changes of the node voltages (kind 1) or branch
// currents (kind 2) and requests a half step when one chatters; kind 3
// does nothing.
void CHATDETECT(int32_t s, int32_t kind);
// The end of the subsystem's step: previous-step copies for the next step.
void FINISHUP(SOLCTX& ctx);
// INTERPOLATE(s) := (interp = 1), REMOVE_CHATTER(s) := (chatter = 1).
void SETSSFLAGS(int32_t s, int32_t interp, int32_t chatter);

// Search for switching instants inside the sub-step just solved: for every
// watched switch its event fraction into SWBRDAT1 (1.5 none, never below
// 1e-4); FEVENT the earliest, FGROUP the last of the events within 1e-4 of
// it (1.5 when none, or when that lies beyond the sub-step).
void INTERPOL(SOLCTX& ctx, double FSTART, double& FEVENT, double& FGROUP, bool ATSTEPSTART,
              bool ATINSTANT);
// The fraction at which a quantity going linearly from ys to ye reaches c,
// within 0 to 1; 1 when the two values lie within 1e-10 of each other.
double SWFRACTION(double ys, double ye, double c);
// Corrects the estimated fraction x of the instant at which a0 - b0 moving
// linearly to a1 - b1 reaches c, by 2 q times the miss; at least 1e-4.
void ADJFRACTION(double& x, double q, double a0, double a1, double b0, double b1, double c);
// Applies the switchings due at the present instant, FEVENT of the sub-step:
// plain switches change state, valves turn on or off, arresters and
// user-defined switches move to their next segment; MXINV is lowered for the
// rows that changed.
void SWITCHBR(SOLCTX& ctx, double FEVENT);
// Transformer winding update of a new step: saves NODECUR into NETRW04,
// clears it and injects the winding histories.
void DSMDYN(SOLCTX& ctx);
// Ideal branches: the rows to rebuild, their entry into the working matrix,
// the loop test and their currents.
void IDLMXINV(SOLCTX& ctx);
void IDLSRC(SOLCTX& ctx);
void SCTEST(int32_t s);
void IDLCUR(int32_t s, double f, int32_t b, double& result, bool STEPEND, bool ATINSTANT);

}  // namespace kavro
