// The pointers into the shared model storage, and the checked accessors
// through which a model takes its slots.
//
// NEXC counts the STOR slots used so far in the step (a call's slots begin at
// NEXC + 1); every other model pointer names the next free slot of its array.
// The run control resets them before every step; a model must take the same
// slots, in the same order, on every step and on every path.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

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

// ---- checked accessors ----
// Each returns the next slot of its array and advances the array's pointer
// past it; the block forms return n consecutive slots (n >= 0) and advance
// by n. A slot beyond the allocated array is never handed out: the accessor
// writes the storage-overflow report ("KAVRO: STORF array dimension
// exceeded" and the slot count required so far) and ends the run.
//
//   STOR            NEXC is advanced first; the slot is STOR(NEXC).
//   STORL..STORC    the slot is at NSTORx, which then advances.
//   RTCL..RTCC      the slot is at NRTCx, which then advances.
//   STXFRL..STXFRC  the slot is at NSTXFRx, which then advances.
double& TAKE_STOR();
int32_t& TAKE_STORL();
int32_t& TAKE_STORI();
double& TAKE_STORF();
std::complex<double>& TAKE_STORC();
int32_t& TAKE_RTCL();
int32_t& TAKE_RTCI();
double& TAKE_RTCF();
std::complex<double>& TAKE_RTCC();
int32_t& TAKE_STXFRL();
int32_t& TAKE_STXFRI();
double& TAKE_STXFRF();
std::complex<double>& TAKE_STXFRC();

std::span<double> TAKE_STOR(int32_t n);
std::span<int32_t> TAKE_STORL(int32_t n);
std::span<int32_t> TAKE_STORI(int32_t n);
std::span<double> TAKE_STORF(int32_t n);
std::span<std::complex<double>> TAKE_STORC(int32_t n);
std::span<int32_t> TAKE_RTCL(int32_t n);
std::span<int32_t> TAKE_RTCI(int32_t n);
std::span<double> TAKE_RTCF(int32_t n);
std::span<std::complex<double>> TAKE_RTCC(int32_t n);
std::span<int32_t> TAKE_STXFRL(int32_t n);
std::span<int32_t> TAKE_STXFRI(int32_t n);
std::span<double> TAKE_STXFRF(int32_t n);
std::span<std::complex<double>> TAKE_STXFRC(int32_t n);

// ---- walking a device's storage block ----
// With h = LASTTHISBR (the STORI position of the device's header): NSTORI and
// c := h + 4, b := STORI(h + 1), d := STORI(h + 2), a := STORI(h + 3).
void GET_STORBLK(int32_t& a, int32_t& b, int32_t& c, int32_t& d);
// Advances NSTORC, NSTORF, NSTORI and NSTORL by nc, nf, ni and nl; sets
// LASTTHISBR to the new NSTORI and returns it.
int32_t ADV_STORPTRS(int32_t nc, int32_t nf, int32_t ni, int32_t nl);

}  // namespace kavro
