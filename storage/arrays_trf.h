// Engine arrays of the transformers: the winding tables, the winding
// admittance matrices, the magnetic-core (UMEC) state and the work areas of
// the transformer set-up. Shapes name the working dimensions
// (storage/dims.h): ND2 subsystems, ND3 windings per transformer,
// ND4 transformers.
#pragma once

#include "storage/arrays_def.h"

// clang-format off
#define KAVRO_TRF_ARRAYS(X) \
  /* ---- winding values of the network solution (ALLOC_COMPS) ---- */ \
  X(double,  2, WNDVOLT,    COMPS, ZERO) /* (ND3,ND4) winding voltage (current) of the last solution; snapshot */ \
  X(double,  2, NETRW02,    COMPS, ZERO) /* (ND3,ND4) winding array set at the end of each subsystem's solution, read by the host monitor */ \
  /* ---- transformer and winding tables (ALLOC_COMPS) ---- */ \
  X(double,  3, TRFYOLD,    COMPS, KEEP) /* (ND3,ND3,ND4) admittance-type matrix applied to the previous winding voltages; snapshot */ \
  X(double,  3, TRFYNEW,    COMPS, KEEP) /* (ND3,ND3,ND4) admittance-type matrix applied to the new winding voltages; snapshot */ \
  X(double,  2, WNDHIST,    COMPS, ZERO) /* (ND3,ND4) history current of each winding; snapshot */ \
  X(double,  2, WNDHISTOLD, COMPS, ZERO) /* (ND3,ND4) previous-step value of WNDHIST; snapshot */ \
  X(double,  1, TRFRW01,    COMPS, KEEP) /* (2*ND3) work array of the transformer data reader */ \
  X(int32_t, 2, WNDNODE1,   COMPS, KEEP) /* (ND3,ND4) first node of each winding; snapshot */ \
  X(int32_t, 2, WNDNODE2,   COMPS, KEEP) /* (ND3,ND4) second node of each winding; snapshot */ \
  X(int32_t, 1, NWIND,      COMPS, KEEP) /* (ND4) number of windings of each transformer; snapshot */ \
  X(int32_t, 1, NTRFSS,     COMPS, ZERO) /* (ND2) number of transformers of each subsystem; snapshot */ \
  X(int32_t, 1, TRFSAT,     COMPS, ZERO) /* (ND4) 1 when the magnetic-core update runs for the transformer each step; snapshot */ \
  X(double,  3, TRFRW03,    COMPS, KEEP) /* (ND3,ND3,ND4) winding-by-winding matrix set from the transformer data; snapshot */ \
  X(double,  3, TRFRW02,    COMPS, KEEP) /* (ND3,ND3,ND4) winding-by-winding matrix set from the transformer data; snapshot */ \
  X(int32_t, 1, TRFSS,      COMPS, KEEP) /* (ND4) subsystem of each transformer, negated for inverse-inductance and core records (users take the magnitude); snapshot */ \
  /* ---- model values per transformer and winding (ALLOC_WDGS), snapshot "!*** TRANSFORMER DATA" but TRFON, TRFENERG ---- */ \
  X(double,  1, TRFXW11,    WDGS, ZERO) /* (ND4) per-transformer value of DSMINT, TRANSFORMER and the UMEC core */ \
  X(double,  1, TRFXW10,    WDGS, ZERO) /* (ND4) per-transformer value, same users */ \
  X(double,  1, TRFXW09,    WDGS, ZERO) /* (ND4) per-transformer value, same users */ \
  X(double,  1, TRFXW08,    WDGS, ZERO) /* (ND4) per-transformer value, same users */ \
  X(double,  1, TRFXW07,    WDGS, ZERO) /* (ND4) per-transformer value, same users */ \
  X(double,  1, TRFXW06,    WDGS, ZERO) /* (ND4) per-transformer value, same users */ \
  X(double,  2, TRFRW13,    WDGS, ZERO) /* (ND3,ND4) per-winding value, same users */ \
  X(double,  1, TRFRW12,    WDGS, ZERO) /* (ND4) linear permeance factor, used when TRFXW05 is not 1 */ \
  X(double,  2, TRFRW11,    WDGS, ZERO) /* (ND3,ND4) per-winding value, same users as TRFXW11 */ \
  X(double,  1, TRFRW10,    WDGS, ZERO) /* (ND4) per-transformer value, same users as TRFXW11 */ \
  X(double,  2, NETRW12,    WDGS, ZERO) /* (ND3,ND4) per-winding value of UMEC_DYN and INCALCVI */ \
  X(double,  2, NETRW11,    WDGS, ZERO) /* (ND3,ND4) per-winding value of INCALCVI */ \
  X(double,  2, NETRW10,    WDGS, ZERO) /* (23,ND4) UMEC core vector of each transformer */ \
  X(double,  2, NETRW09,    WDGS, ZERO) /* (23,ND4) second UMEC core vector */ \
  X(double,  2, TRFRW09,    WDGS, ZERO) /* (10,ND4) B-H table of each transformer, one coordinate */ \
  X(double,  2, TRFRW08,    WDGS, ZERO) /* (10,ND4) B-H table, the other coordinate */ \
  X(double,  2, WNDICORE,   WDGS, ZERO) /* (ND3,ND4) winding correction current of the core model, injected with the winding history currents */ \
  X(double,  2, NETRW08,    WDGS, ZERO) /* (ND3,ND4) per-winding value of UMEC_DYN and INCALCVI */ \
  X(int32_t, 1, TRFXW05,    WDGS, ZERO) /* (ND4) saturation mode: 1 through the B-H table, otherwise linear with TRFRW12 */ \
  X(int32_t, 1, TRFXW04,    WDGS, ZERO) /* (ND4) per-transformer integer read by DSMINT */ \
  X(int32_t, 1, TRFXW03,    WDGS, ZERO) /* (ND4) per-transformer integer read by DSMINT, an index of the UMEC routines */ \
  X(int32_t, 1, TRFXW02,    WDGS, ZERO) /* (ND4) per-transformer integer of DSMINT and the UMEC routines */ \
  X(int32_t, 2, TRFIW01,    WDGS, ZERO) /* (23,ND4) integer states of the UMEC core of each transformer */ \
  X(int32_t, 1, TRFON,      WDGS, ZERO) /* (ND4) 1 while the energisation factor TRFENERG is at least 1e-10 */ \
  X(double,  1, TRFENERG,   WDGS, ZERO) /* (ND4) energisation factor of each UMEC transformer, ramped between 0 and 1 */ \
  /* ---- set-up work areas (ALLOC_BRCH3) ---- */ \
  X(double,  2, TRFRW04,    BRCH3, KEEP) /* (ND3,ND3) square winding work matrix of DSMINT and TRANSFORMER */ \
  X(double,  1, WNDVNEW,    BRCH3, KEEP) /* (ND3) new winding voltages of the transformer being updated (DSMDYN) */ \
  X(double,  1, WNDVOLD,    BRCH3, KEEP) /* (ND3) previous winding voltages of the transformer being updated (DSMDYN) */ \
  X(double,  2, TRFRW07,    BRCH3, KEEP) /* (ND3,ND3) square winding work matrix of DSMINT and TRANSFORMER */ \
  X(double,  2, TRFRW06,    BRCH3, KEEP) /* (ND3,ND3) square winding work matrix, same users */ \
  X(double,  2, TRFRW05,    BRCH3, KEEP) /* (ND3,ND3) square winding work matrix, same users */ \
  X(double,  2, TRFXW01,    BRCH3, KEEP) /* (ND3,ND3) square winding work matrix, same users */ \
  /* ---- set-up work areas (ALLOC_RTC) ---- */ \
  X(double,  2, TRFRW15,    RTC, KEEP) /* (2*ND3,ND3) winding matrix work area of TRANSFORMER and the models that call it */ \
  X(double,  2, TRFRW14,    RTC, KEEP) /* (ND3,2) two-column winding work table of TRANSFORMER and the UMEC set-ups */ \
  X(double,  1, TRFRW16,    RTC, KEEP) /* (10) B-H abscissas (magnetising currents, then forces) that a core model passes to TRANSFORMER */ \
  X(double,  1, TRFRW17,    RTC, KEEP) /* (10) B-H ordinates (voltages, then fluxes) that a core model passes to TRANSFORMER */
// clang-format on

namespace kavro {

struct TrfArrays {
  KAVRO_TRF_ARRAYS(KAVRO_ARRAY_MEMBER)

  // Transformers read from the TRANSFORMERS: sections (at most ND4); set to 0
  // by the engine main program at the start of every run, not by CLEARARRAYS.
  int32_t NTRF = 0;

  // The core values that a magnetic-core model passes to TRANSFORMER (mode
  // 3): area and length ratios of the winding limbs, of the yokes and of the
  // outer limbs, the zero-sequence permeance and the base permeance.
  double TRFRV01 = 0.0, TRFRV02 = 0.0, TRFRV03 = 0.0, TRFRV04 = 0.0;
  double TRFRV05 = 0.0, TRFRV06 = 0.0, TRFRV07 = 0.0, TRFRV08 = 0.0;

  template <class F>
  void each(F&& f) {
    KAVRO_TRF_ARRAYS(KAVRO_ARRAY_VISIT)
  }
};

extern TrfArrays TRFARR;

#define KAVRO_TRF_REF(T, R, NAME, GROUP, CLEAR) inline FArray<T, R>& NAME = TRFARR.NAME;
KAVRO_TRF_ARRAYS(KAVRO_TRF_REF)
#undef KAVRO_TRF_REF

inline int32_t& NTRF = TRFARR.NTRF;
inline double& TRFRV01 = TRFARR.TRFRV01;
inline double& TRFRV02 = TRFARR.TRFRV02;
inline double& TRFRV03 = TRFARR.TRFRV03;
inline double& TRFRV04 = TRFARR.TRFRV04;
inline double& TRFRV05 = TRFARR.TRFRV05;
inline double& TRFRV06 = TRFARR.TRFRV06;
inline double& TRFRV07 = TRFARR.TRFRV07;
inline double& TRFRV08 = TRFARR.TRFRV08;

}  // namespace kavro
