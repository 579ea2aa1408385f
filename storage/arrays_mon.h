// Run-time monitor tables of the host link: the buses and points whose
// smoothed voltages, currents and powers the engine reports to the host.
// They exist only under the host, from its start-up command 17
// (ALLOC_MONTAB) to the end of the program (FREE_MONTAB). Their extents are
// the working dimensions ND50 (buses) and ND65 to ND68 (points, branches,
// winding pairs and line-end pairs per node of a point), set only by
// ALLOC_MONTAB.
#pragma once

#include "storage/arrays_def.h"

// clang-format off
#define KAVRO_MON_ARRAYS(X) \
  X(double,  1, MONVAL2,  MONTAB, KEEP) /* (ND50) smoothed value of each monitored bus, sent as host message 15 */ \
  X(int32_t, 2, MONLIST6, MONTAB, KEEP) /* (ND50,2) per monitored bus: its type, and the number of node numbers that the host gave */ \
  X(int32_t, 2, MONLIST5, MONTAB, KEEP) /* (ND50,3) per monitored bus: three node-number slots */ \
  X(int32_t, 1, MONLIST4, MONTAB, KEEP) /* (ND65) per monitored point: the monitored bus that it belongs to */ \
  X(int32_t, 3, MONLIST3, MONTAB, KEEP) /* (ND65,3,ND66) per monitored point and node slot: the branch numbers */ \
  X(int32_t, 4, MONLIST2, MONTAB, KEEP) /* (ND65,3,ND67,2) per monitored point and node slot: the winding pairs */ \
  X(int32_t, 4, MONLIST1, MONTAB, KEEP) /* (ND65,3,ND68,2) per monitored point and node slot: the line-end pairs */ \
  X(double,  2, MONVAL1,  MONTAB, KEEP) /* (ND65,3) three smoothed values of each monitored point, sent as host message 16 */
// clang-format on

namespace kavro {

struct MonArrays {
  KAVRO_MON_ARRAYS(KAVRO_ARRAY_MEMBER)

  // The five counts of start-up command 17, stored as the host sent them
  // (they may be 0 or negative).
  int32_t RUNIV01 = 0;  // monitored buses
  int32_t RUNIV02 = 0;  // monitored points
  int32_t RUNIV03 = 0;  // branches kept per node of a monitored point
  int32_t RUNIV04 = 0;  // winding pairs kept per node of a monitored point
  int32_t RUNIV05 = 0;  // line-end pairs kept per node of a monitored point

  template <class F>
  void each(F&& f) {
    KAVRO_MON_ARRAYS(KAVRO_ARRAY_VISIT)
  }
};

extern MonArrays MONARR;

#define KAVRO_MON_REF(T, R, NAME, GROUP, CLEAR) inline FArray<T, R>& NAME = MONARR.NAME;
KAVRO_MON_ARRAYS(KAVRO_MON_REF)
#undef KAVRO_MON_REF

inline int32_t& RUNIV01 = MONARR.RUNIV01;
inline int32_t& RUNIV02 = MONARR.RUNIV02;
inline int32_t& RUNIV03 = MONARR.RUNIV03;
inline int32_t& RUNIV04 = MONARR.RUNIV04;
inline int32_t& RUNIV05 = MONARR.RUNIV05;

}  // namespace kavro
