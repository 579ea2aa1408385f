// Engine arrays of the transmission lines and cables, in three families:
// Bergeron and frequency-dependent modal lines, phase-domain
// frequency-dependent lines, MFDTD lines, plus the tables of all lines; and
// the counters of the line reader. All are created by ALLOC_COMPS. Shapes
// name the working dimensions (storage/dims.h):
//   ND5 MAXMODES, ND6 TLINES, ND8 MAXPOLES, ND31 TRAVWAVES, ND32 TRANSFORMS,
//   ND33 TRANSPOLES, ND34 ATTPOLES, ND35 SURGEPOLES, ND36 NUMMODES,
//   ND41 TLINES-PH, ND42 NUMMODES-PH, ND43 MAXMODES-PH, ND44 TRAVWAVES-PH,
//   ND45 PROP-PH, ND46 HSERC-PH, ND47 YCSERC-PH, ND48 XHK-PH,
//   ND49 MAXPOLES-PH, ND53 TLINES-MFDTD, ND54 NUMMODES-MFDTD,
//   ND55 MAXMODES-MFDTD, ND56 MAXPOLES-MFDTD, ND57 MAXINC-MFDTD,
//   ND58 TLINES-TOTAL.
// "reader work" arrays serve only the line data reader, "step work" only the
// line step; neither is carried by snapshots. The rest are.
#pragma once

#include "storage/arrays_def.h"

// clang-format off
#define KAVRO_TL_ARRAYS(X) \
  /* ---- line-end currents of all lines ---- */ \
  X(double,  3, RUNRW02,  COMPS, KEEP) /* (ND5,2,ND58) line-end current per mode, end 1 sending, end 2 receiving, read by the host monitor */ \
  /* ---- Bergeron and modal lines ---- */ \
  X(double,  1, TLXW06,   COMPS, KEEP) /* (ND36) per-mode value ("!*** Modes:") */ \
  X(double,  1, TLMODE07, COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  1, TLMODE08, COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  1, TLMODE09, COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  1, TLMODE10, COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  1, TLMODE11, COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  1, TLXW05,   COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  1, TLXW04,   COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  1, TLXW03,   COMPS, KEEP) /* (ND36) per-mode value */ \
  X(double,  2, TLRW07,   COMPS, KEEP) /* (ND36,2) two values per mode */ \
  X(double,  2, TLRW06,   COMPS, KEEP) /* (ND36,2) two values per mode */ \
  X(double,  1, TLTWBUF1, COMPS, KEEP) /* (ND31) travelling-wave buffer */ \
  X(double,  1, TLTWBUF2, COMPS, KEEP) /* (ND31) travelling-wave buffer */ \
  X(double,  1, TLTWBUF3, COMPS, KEEP) /* (ND31) travelling-wave buffer */ \
  X(double,  1, TLTWBUF4, COMPS, KEEP) /* (ND31) travelling-wave buffer */ \
  X(double,  1, TLTI,     COMPS, KEEP) /* (ND32) constant transformation terms (TI) */ \
  X(double,  1, TLRCTR1,  COMPS, KEEP) /* (ND33) recursive-convolution data of the transformation terms */ \
  X(double,  1, TLRCTR2,  COMPS, KEEP) /* (ND33) recursive-convolution data of the transformation terms */ \
  X(double,  1, TLRCTR3,  COMPS, KEEP) /* (ND33) recursive-convolution data of the transformation terms */ \
  X(double,  1, TLRCTR4,  COMPS, KEEP) /* (ND33) recursive-convolution data of the transformation terms */ \
  X(double,  1, TLRCTR5,  COMPS, KEEP) /* (ND33) recursive-convolution data of the transformation terms */ \
  X(double,  1, TLRCTR6,  COMPS, KEEP) /* (ND33) recursive-convolution data of the transformation terms */ \
  X(double,  1, STORW02,  COMPS, KEEP) /* (ND33) recursive-convolution data of the transformation terms */ \
  X(double,  2, TLRW05,   COMPS, KEEP) /* (ND5,ND5) reader work: terminal conductance matrix left for the common stamping */ \
  X(double,  2, TLRW04,   COMPS, KEEP) /* (ND5,ND5) reader work */ \
  X(double,  1, TLRW03,   COMPS, KEEP) /* (ND8) reader work */ \
  X(double,  1, TLRW02,   COMPS, KEEP) /* (ND8) reader work */ \
  X(double,  1, TLXW02,   COMPS, KEEP) /* (ND8) reader work */ \
  X(Cplx,    1, TLRCPF1,  COMPS, KEEP) /* (ND34) recursive-convolution data of the propagation functions */ \
  X(Cplx,    1, TLRCPF2,  COMPS, KEEP) /* (ND34) recursive-convolution data of the propagation functions */ \
  X(Cplx,    1, TLRCPF3,  COMPS, KEEP) /* (ND34) recursive-convolution data of the propagation functions */ \
  X(Cplx,    1, TLRCPF4,  COMPS, KEEP) /* (ND34) recursive-convolution data of the propagation functions */ \
  X(Cplx,    1, TLRCPF5,  COMPS, KEEP) /* (ND34) recursive-convolution data of the propagation functions */ \
  X(Cplx,    1, TLZSURG1, COMPS, KEEP) /* (ND35) frequency-dependent surge-impedance data */ \
  X(Cplx,    1, TLZSURG2, COMPS, KEEP) /* (ND35) frequency-dependent surge-impedance data */ \
  X(Cplx,    1, TLZSURG3, COMPS, KEEP) /* (ND35) frequency-dependent surge-impedance data */ \
  X(Cplx,    1, TLZSURG4, COMPS, KEEP) /* (ND35) frequency-dependent surge-impedance data */ \
  X(double,  1, TLBERG1,  COMPS, KEEP) /* (ND6) additional Bergeron data, one value per line */ \
  X(double,  2, TLBERG2,  COMPS, KEEP) /* (2,ND6) additional Bergeron data, two values per line */ \
  X(int32_t, 1, TLMODE03, COMPS, KEEP) /* (ND32) per-term integer */ \
  X(int32_t, 1, TLMODE01, COMPS, KEEP) /* (ND36) per-mode integer */ \
  X(int32_t, 1, TLMODE02, COMPS, KEEP) /* (ND36) per-mode integer */ \
  X(int32_t, 1, TLMODE06, COMPS, KEEP) /* (ND36) per-mode integer */ \
  X(int32_t, 1, TLXW01,   COMPS, KEEP) /* (ND36) per-mode integer */ \
  X(int32_t, 1, TLBASIC1, COMPS, KEEP) /* (ND6) per-line integer ("!*** Basic info:"), read by the host monitor */ \
  X(int32_t, 1, TLBASIC2, COMPS, KEEP) /* (ND6) per-line integer, read by the host monitor */ \
  X(int32_t, 1, TLBASIC3, COMPS, KEEP) /* (ND6) per-line integer */ \
  X(int32_t, 1, TLMODE04, COMPS, KEEP) /* (ND36) per-mode integer, read by the host monitor */ \
  X(int32_t, 1, TLMODE05, COMPS, KEEP) /* (ND36) per-mode integer, read by the host monitor */ \
  X(int32_t, 1, TLBASIC4, COMPS, KEEP) /* (ND6) per-line integer */ \
  X(int32_t, 1, TLBASIC5, COMPS, KEEP) /* (ND6) logical per line */ \
  X(Text200, 1, TLNAME,   COMPS, KEEP) /* (ND6) text of each line */ \
  /* ---- all lines ---- */ \
  X(int32_t, 2, RUNIW01,  COMPS, ZERO) /* (ND58,3) per line: family, number within the family, conductor offset; read by the host monitor */ \
  X(double,  3, TLRW01,   COMPS, ZERO) /* (ND5,ND5,ND58) terminal conductance matrix of each line */ \
  /* ---- phase-domain lines ---- */ \
  X(int32_t, 2, TLIW05,   COMPS, ZERO) /* (ND41,ND43) per line and mode ("!*** NG Parameters") */ \
  X(int32_t, 1, TLIW04,   COMPS, ZERO) /* (ND41) per line ("!*** Basic Information:") */ \
  X(double,  2, TLXW11,   COMPS, ZERO) /* (ND41,ND43) per line and mode ("!*** NG Parameters") */ \
  X(double,  2, TLXW10,   COMPS, ZERO) /* (ND43,ND41) per mode and line ("!*** MODEPH Parameters") */ \
  X(double,  2, TLXW09,   COMPS, ZERO) /* (ND43,ND41) per mode and line */ \
  X(double,  2, TLXW08,   COMPS, ZERO) /* (ND43,ND41) per mode and line */ \
  X(double,  2, TLXW07,   COMPS, ZERO) /* (ND43,ND41) per mode and line */ \
  X(double,  3, TLRW21,   COMPS, ZERO) /* (ND43,ND43,ND41) mode-by-mode matrix per line */ \
  X(double,  3, TLRW20,   COMPS, ZERO) /* (ND43,ND43,ND41) mode-by-mode matrix per line */ \
  X(double,  3, TLRW19,   COMPS, ZERO) /* (ND43,ND43,ND41) mode-by-mode matrix per line */ \
  X(double,  1, PHSPARSE6, COMPS, ZERO) /* (ND44) travelling-wave buffer, stored sparse */ \
  X(double,  1, PHSPARSE7, COMPS, ZERO) /* (ND44) travelling-wave buffer, stored sparse */ \
  X(double,  1, PHSPARSE5, COMPS, ZERO) /* (ND45) propagation terms, stored sparse */ \
  X(Cplx,    1, PHSPARSE1, COMPS, ZERO) /* (ND46) HSERC terms, stored sparse */ \
  X(Cplx,    1, PHSPARSE2, COMPS, ZERO) /* (ND47) YCSERC terms, stored sparse */ \
  X(Cplx,    1, PHSPARSE3, COMPS, ZERO) /* (ND48) XHK terms, stored sparse */ \
  X(Cplx,    1, PHSPARSE4, COMPS, ZERO) /* (ND48) XHK terms, stored sparse */ \
  X(Cplx,    3, TLCW06,   COMPS, ZERO) /* (ND49,ND43,ND41) per pole, mode and line */ \
  X(Cplx,    3, TLCW05,   COMPS, ZERO) /* (ND49,ND43,ND41) per pole, mode and line */ \
  X(Cplx,    3, TLCW04,   COMPS, ZERO) /* (ND49,ND43,ND41) per pole, mode and line */ \
  X(Cplx,    3, TLCW03,   COMPS, ZERO) /* (ND49,ND43,ND41) per pole, mode and line */ \
  X(int32_t, 2, TLIW08,   COMPS, ZERO) /* (ND43,ND41) per mode and line ("!*** MODEPH Parameters") */ \
  X(int32_t, 2, TLIW07,   COMPS, ZERO) /* (ND43,ND41) per mode and line ("!*** NG Parameters") */ \
  X(int32_t, 1, PHBASIC5, COMPS, ZERO) /* (ND41) per line ("!*** Basic Information:") */ \
  X(int32_t, 2, TLIW06,   COMPS, ZERO) /* (ND43,ND41) per mode and line ("!*** NG Parameters") */ \
  X(int32_t, 1, PHBASIC4, COMPS, ZERO) /* (ND41) per line */ \
  X(int32_t, 1, PHBASIC1, COMPS, KEEP) /* (ND41) per line, read by the host monitor */ \
  X(int32_t, 1, PHBASIC2, COMPS, KEEP) /* (ND41) per line, read by the host monitor */ \
  X(int32_t, 1, PHBASIC3, COMPS, KEEP) /* (ND41) per line */ \
  X(int32_t, 1, RUNIW03,  COMPS, KEEP) /* (ND42) per mode of all phase-domain lines, read by the host monitor */ \
  X(int32_t, 1, RUNIW02,  COMPS, KEEP) /* (ND42) per mode of all phase-domain lines, read by the host monitor */ \
  X(int32_t, 1, TLIW03,   COMPS, KEEP) /* (ND41) logical per line */ \
  X(Text200, 1, PHNAME,   COMPS, KEEP) /* (ND41) text of each phase-domain line */ \
  /* ---- MFDTD lines ---- */ \
  X(int32_t, 1, MFBASIC1, COMPS, ZERO) /* (ND53) per line ("!*** Basic Data:"), read by the host monitor */ \
  X(int32_t, 1, MFBASIC2, COMPS, ZERO) /* (ND53) per line, read by the host monitor */ \
  X(int32_t, 1, MFBASIC3, COMPS, ZERO) /* (ND53) per line */ \
  X(int32_t, 1, MFNODE3,  COMPS, ZERO) /* (ND53) logical per line */ \
  X(Text200, 1, MFNAME,   COMPS, KEEP) /* (ND53) text of each MFDTD line */ \
  X(int32_t, 1, MFNODE1,  COMPS, ZERO) /* (ND54) node numbers per mode of all MFDTD lines, read by the host monitor */ \
  X(int32_t, 1, MFNODE2,  COMPS, ZERO) /* (ND54) node numbers per mode of all MFDTD lines, read by the host monitor */ \
  X(int32_t, 1, TLIW02,   COMPS, ZERO) /* (ND53) per line */ \
  X(int32_t, 1, TLIW01,   COMPS, ZERO) /* (ND53) per line */ \
  X(Cplx,    2, TLCW02,   COMPS, ZERO) /* (ND56,ND53) per pole and line ("!Alpha:") */ \
  X(Cplx,    4, TLCW01,   COMPS, ZERO) /* (ND55,ND55,ND56,ND53) mode-by-mode matrix per pole and line ("!Ai:") */ \
  X(double,  2, TLRW18,   COMPS, ZERO) /* (ND56,ND53) per pole and line ("!Zeta2:") */ \
  X(double,  2, TLRW17,   COMPS, ZERO) /* (ND56,ND53) per pole and line ("!Xhi2:") */ \
  X(double,  3, TLRW16,   COMPS, ZERO) /* (ND55,ND55,ND53) mode-by-mode matrix per line ("!Zeta1:") */ \
  X(double,  3, TLRW15,   COMPS, ZERO) /* (ND55,ND55,ND53) ("!Xhi1:") */ \
  X(double,  3, TLRW14,   COMPS, ZERO) /* (ND55,ND55,ND53) ("!Zp^-1:") */ \
  X(double,  3, TLRW13,   COMPS, ZERO) /* (ND55,ND55,ND53) ("!Zm:") */ \
  X(double,  3, TLRW12,   COMPS, ZERO) /* (ND55,ND55,ND53) ("!Yp:") */ \
  X(double,  3, TLRW11,   COMPS, ZERO) /* (ND55,ND55,ND53) ("!Yp^-1:") */ \
  X(double,  3, TLRW10,   COMPS, ZERO) /* (ND55,ND55,ND53) ("!Ym:") */ \
  X(double,  3, TLRW09,   COMPS, ZERO) /* (ND55,ND55,ND53) ("!Yh:") */ \
  X(double,  1, TLRW08,   COMPS, ZERO) /* (ND53) per line */ \
  /* ---- Bergeron and modal reader work ---- */ \
  X(Cplx,    1, TLCW13,   COMPS, KEEP) /* (ND8) reader work */ \
  X(Cplx,    1, TLCW12,   COMPS, KEEP) /* (ND8) reader work */ \
  /* ---- phase-domain reader work ---- */ \
  X(Cplx,    2, TLCW11,   COMPS, KEEP) /* (ND43,ND49) reader work */ \
  X(Cplx,    3, TLCW10,   COMPS, KEEP) /* (ND43,ND43,ND49) reader work */ \
  X(Cplx,    2, TLCW09,   COMPS, KEEP) /* (ND43,ND49) reader work */ \
  X(Cplx,    2, TLCW08,   COMPS, KEEP) /* (ND43,ND49) reader work */ \
  X(Cplx,    2, TLCW07,   COMPS, KEEP) /* (ND43,ND49) reader work */ \
  X(double,  2, TLRW28,   COMPS, KEEP) /* (ND43,ND43) reader work */ \
  X(double,  1, TLRW27,   COMPS, KEEP) /* (ND43) reader work */ \
  X(int32_t, 1, TLIW10,   COMPS, KEEP) /* (ND5) reader work: sending-end nodes of a header block */ \
  X(int32_t, 1, TLIW09,   COMPS, KEEP) /* (ND5) reader work: receiving-end nodes of a header block */ \
  /* ---- MFDTD reader work ---- */ \
  X(double,  2, TLRW26,   COMPS, ZERO) /* (ND55,ND55) reader work */ \
  X(double,  2, TLRW25,   COMPS, ZERO) /* (ND55,ND55) reader work */ \
  X(double,  2, TLRW24,   COMPS, ZERO) /* (ND55,ND55) reader work */ \
  X(double,  2, TLRW23,   COMPS, ZERO) /* (ND55,ND55) reader work */ \
  X(double,  2, TLRW22,   COMPS, ZERO) /* (ND55,ND55) reader work */ \
  /* ---- phase-domain step work ---- */ \
  X(double,  3, TLRW50,   COMPS, KEEP) /* (ND43,ND43,ND41) step work */ \
  X(double,  3, TLRW49,   COMPS, KEEP) /* (ND43,ND43,ND41) step work */ \
  X(double,  1, TLRW48,   COMPS, KEEP) /* (ND43) step work */ \
  X(double,  1, TLRW47,   COMPS, KEEP) /* (ND43) step work */ \
  X(int32_t, 2, TLIW11,   COMPS, KEEP) /* (ND43,ND41) step work */ \
  /* ---- MFDTD history and step work ---- */ \
  X(double,  3, TLRW46,   COMPS, ZERO) /* (ND55,ND57,ND53) per mode, increment and line ("!History Voltage Array:") */ \
  X(double,  1, TLRW45,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  1, TLRW44,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  2, TLRW43,   COMPS, ZERO) /* (ND55,ND53) per mode and line ("!ISH:") */ \
  X(double,  2, TLRW42,   COMPS, ZERO) /* (ND55,ND53) per mode and line ("!ILH:") */ \
  X(double,  1, TLRW41,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  1, TLRW40,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  1, TLXW12,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  3, TLRW39,   COMPS, ZERO) /* (ND55,ND57,ND53) ("!History Current 1 Array:") */ \
  X(double,  3, TLRW38,   COMPS, ZERO) /* (ND55,ND57,ND53) ("!History Current 2 Array:") */ \
  X(double,  3, TLRW37,   COMPS, ZERO) /* (ND55,ND57,ND53) ("!History Current 3 Array:") */ \
  X(double,  3, TLRW36,   COMPS, ZERO) /* (ND55,ND57,ND53) ("!Current Array:") */ \
  X(Cplx,    2, TLCW15,   COMPS, ZERO) /* (ND55,ND56) step work */ \
  X(double,  1, TLRW35,   COMPS, ZERO) /* (ND55) step work */ \
  X(Cplx,    4, TLCW14,   COMPS, ZERO) /* (ND55,ND57,ND56,ND53) per mode, increment, pole and line ("!History Psi:") */ \
  X(double,  1, TLRW34,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  1, TLRW33,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  1, TLRW32,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  1, TLRW31,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  1, TLRW30,   COMPS, ZERO) /* (ND55) step work */ \
  X(double,  2, TLRW29,   COMPS, ZERO) /* (ND55,ND57) step work */ \
  X(Cplx,    2, MFPOLEXP, COMPS, ZERO) /* (ND56,ND53) step work: exp(p dt) of each pole, made on every run's first step */ \
  X(Cplx,    4, MFRESPF,  COMPS, ZERO) /* (ND55,ND55,ND56,ND53) step work: residue matrix over its pole, R/p, made likewise */
// clang-format on

namespace kavro {

struct TlArrays {
  KAVRO_TL_ARRAYS(KAVRO_ARRAY_MEMBER)

  // Counters of the line and cable reader, set to 0 at the start of every
  // run by CLEARARRAYS.
  int32_t NTLINE = 0;    // Bergeron and modal lines
  int32_t NTLTERM = 0;   // line terminals
  int32_t NTLPHASE = 0;  // phase-domain lines
  int32_t NTLMFDTD = 0;  // MFDTD lines
  // Further counts and sizes of the phase-domain and MFDTD families.
  int32_t TLIV[12] = {};
  // Entries of the packed phase-domain tables used so far: admittance
  // residues (PHSPARSE2), propagation residues (PHSPARSE1) and propagation
  // direct terms (PHSPARSE5).
  int32_t NTLPHYRES = 0;
  int32_t NTLPHHRES = 0;
  int32_t NTLPHHDIR = 0;

  template <class F>
  void each(F&& f) {
    KAVRO_TL_ARRAYS(KAVRO_ARRAY_VISIT)
  }
};

extern TlArrays TLARR;

#define KAVRO_TL_REF(T, R, NAME, GROUP, CLEAR) inline FArray<T, R>& NAME = TLARR.NAME;
KAVRO_TL_ARRAYS(KAVRO_TL_REF)
#undef KAVRO_TL_REF

inline int32_t& NTLINE = TLARR.NTLINE;
inline int32_t& NTLTERM = TLARR.NTLTERM;
inline int32_t& NTLPHASE = TLARR.NTLPHASE;
inline int32_t& NTLMFDTD = TLARR.NTLMFDTD;
inline int32_t& NTLPHYRES = TLARR.NTLPHYRES;
inline int32_t& NTLPHHRES = TLARR.NTLPHHRES;
inline int32_t& NTLPHHDIR = TLARR.NTLPHHDIR;
inline int32_t& TLIV01 = TLARR.TLIV[0];
inline int32_t& TLIV02 = TLARR.TLIV[1];
inline int32_t& TLIV03 = TLARR.TLIV[2];
inline int32_t& TLIV04 = TLARR.TLIV[3];
inline int32_t& TLIV05 = TLARR.TLIV[4];
inline int32_t& TLIV06 = TLARR.TLIV[5];
inline int32_t& TLIV07 = TLARR.TLIV[6];
inline int32_t& TLIV08 = TLARR.TLIV[7];
inline int32_t& TLIV09 = TLARR.TLIV[8];
inline int32_t& TLIV10 = TLARR.TLIV[9];
inline int32_t& TLIV11 = TLARR.TLIV[10];
inline int32_t& TLIV12 = TLARR.TLIV[11];

}  // namespace kavro
