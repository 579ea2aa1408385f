// Transmission lines and cables: the line and cable data reader, the line
// sizing scan, the travelling-wave line models and the pi sections of the
// model library. The line tables and the reader's counters are engine arrays
// (storage/arrays_tl.h).
#pragma once

#include <cstdint>

#include "storage/farray.h"
#include "storage/fixedtext.h"

namespace kavro {

// The scan's verdict on short travel times, which the line reader acts on.
struct TlScanState {
  // Modes (and delay groups) of the case whose travel time is below one
  // step; the reader counts it down and reports when it reaches 0.
  int32_t TL_NSHORT = 0;
  // True once one of them is below half a step: the reader then ends the
  // run at its report.
  int32_t TL_DTABORT = LFALSE;
  // The scan's count, from which every run of the case counts down.
  int32_t NSHORT_FOUND = 0;
};
extern TlScanState TLSCAN;
inline int32_t& TL_NSHORT = TLSCAN.TL_NSHORT;
inline int32_t& TL_DTABORT = TLSCAN.TL_DTABORT;

// Reads the DIMENSIONS: section of the map or snapshot file on the current
// unit; on the first run scans the case (start from the case files) and
// allocates every engine array; on every run checks that the case fits. It
// stands with the lines because the scan sizes them through TLINEDIM.
void RDDIM();
// Reads the snapshot STARTFILE into the engine's arrays (allocating them in
// the first run), in the order of a case start: the header, the dimensions,
// the clearing, the parameters and then the blocks; returns with the file
// closed.
void READSNP();

// Line sizing of the case scan: called with CURLINE holding "TLINES:" or
// "GLOBAL_TLINES:" and the current unit after that key line (returns at once
// when the section holds no line); reads the section's lines and the
// constants files they name as the line reader will, and writes the line
// dimensions of the DIMENSIONS: table from all sections scanned so far. It
// returns with the key line that ended the section in CURLINE and the unit
// after it.
void TLINEDIM();

// Reads a TLINES: or GLOBAL_TLINES: section (CURLINE holds its key) of the
// page whose node base and subsystem base are given (0 and 0 for subsystem
// node numbers), and the constants files that it names: the line tables,
// and each line's terminal conductance stamped at both ends; returns with
// CURLINE holding the key line that ended the section.
void DSLINT(int32_t nodebase, int32_t subsbase);
// The end subsystems of a line under TLINES: from page to case numbers
// through SUBS, checked by CHECKSSN; under GLOBAL_TLINES: left as they are.
// A subsystem 0 ends the run under either key.
void DSLINTSSN(int32_t subsbase, int32_t& ss1, int32_t& ss2);
// A fitted function K (s + z1)...(s + znz) / (s + p1)...(s + pnp) (form 1: K
// of the normalised form (1 + s/z)/(1 + s/p), converted in place) as
// k0 + sum of r_j / (s + p_j): zeros in TLXW02, poles in TLRW02, residues
// out in TLRW03. nz must not exceed np.
void PZ_RESIDUES(int32_t nz, int32_t np, double& K, double& k0, int32_t form);

// The routines of the MFDTD lines, on the tables of MFDTD line l with its Np
// poles p_k (TLCW02) and residue matrices R_k (TLCW01) of n x n, for the
// step dt: with z = p dt, e = exp(z), zeta = (1 + (1 - e)/z)/z and
// xi = (e - 1)/z per pole,
//   D     = Re sum R_k / p_k          into TLRW22 (the work matrix of the reader)
//   Zeta1 = Re sum R_k zeta_k / p_k   into TLRW16(., ., l)
//   Xhi1  = Re sum R_k xi_k / p_k     into TLRW15(., ., l)
//   Zeta2 = Re(e_k zeta_k)            into TLRW18(k, l)
//   Xhi2  = Re(e_k xi_k)              into TLRW17(k, l)
void MFDTD_RSUM0(int32_t np, int32_t n, int32_t l);
void MFDTD_RSUM1(int32_t np, int32_t n, double dt, int32_t l);
void MFDTD_RSUM2(int32_t np, int32_t n, double dt, int32_t l);
void MFDTD_PCF1(int32_t np, double dt, int32_t l);
void MFDTD_PCF2(int32_t np, double dt, int32_t l);
// Inverts in place the leading n x n block of matrix l of the table a
// (Gauss-Jordan elimination with full pivoting). A singular matrix ends the
// run ("Singular matrix.").
void MMAT_INV(FArray<double, 3>& a, int32_t n, int32_t l);
// The factors of the pole states of line l for a step of DELT: exp(p_k dt)
// into MFPOLEXP(k, l) and R_k / p_k into MFRESPF(., ., k, l). The reader
// makes them, and so does the first step of every run.
void MFDTD_FACTORS(int32_t l);
// One segment's pole states: the states TLCW15(conductor, pole) move on by
// one step driven by the segment's currents at three successive half steps
// (x_new, x_mid, x_old, n values each), and the convolution term
// Re sum_k (R_k psi_k) / p_k goes into TLRW35(1..n). Uses the factors of
// MFDTD_FACTORS.
void MFDTD_PSI(int32_t np, int32_t n, const double* x_new, const double* x_mid,
               const double* x_old, int32_t l);

// The lines' history injections into TLINJ before the network solution of a
// step (called when the case has lines), and the line-end currents RUNRW02
// completed after it (called on every step).
void TLINE_STEP();
void TLINE_VOLTS();
// Start of the block of element (r, s) of an n x n matrix in a table packed
// by the block lengths TLMODE03(start + 1 ... start + n^2), elements by
// columns (r fastest); start plus all lengths when (r, s) lies outside.
int32_t TLINE_BLKOFF(int32_t n, int32_t start, int32_t r, int32_t s);

// Coupled pi section of a transposed three-phase line from its sequence
// data (a1, b1, c1 positive sequence, a0, b0, c0 zero sequence, by `form`):
// series self and mutual R (ohm) and L (H), capacitance to ground and
// between phases (uF, each end's half), and which of them are present.
void PI_SECTION(int32_t form, int32_t coupled, int32_t estimate, double kv, double mva,
                double freq, double length, double a1, double b1, double c1, double a0,
                double b0, double c0, double& rself, double& lself, double& cmutual,
                double& rmutual, double& lmutual, double& cground, int32_t& anyseries,
                int32_t& lflag, int32_t& cgflag, int32_t& cmflag);
// One sequence's R (ohm), L (H) and the capacitance of each end (uF) of a
// section, a third of the line's values.
void PI_SECTION2(int32_t form, int32_t estimate, double length, double kv, double mva,
                 double freq, double a, double b, double c, double d, double e, double f,
                 double& r, double& l, double& cap, int32_t& capflag);

}  // namespace kavro
