// The node map of a case: which subsystem node each page node is and which
// subsystem it belongs to, built from the MAP: records, and the small
// SUBS: and SUBSYSDIM: sections.
//
// NODE holds one block per MAP: record: entry 1 the page's subsystem (0 when
// each node carries its own, mode "NEW"), entry 2 a 0 for page node 0
// (ground), then the subsystem node numbers of page nodes 1 to n. Page node
// k of the page whose block has its ground entry at `base` is NODE(base + k).
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

struct NodeMapState {
  // Mode of the latest MAP: record: "OLD" (one subsystem for the page) or
  // "NEW" (a subsystem per node, in STOIW01); blank before the first.
  FixedText<3> MAPMODE;
  int32_t NODEBASE = 0;   // index in NODE of page node 0 of the latest page; 0 before any
  int32_t SUBSBASE = 0;   // NSUBS before the latest MAP: record
  int32_t PAGEBASE = 0;   // NODE index of page node 0 of the latest MAP: record
  int32_t PAGENODES = 0;  // number of page nodes of the latest MAP: record
  // True once the SUBSYSDIM: section of the present run has sized and
  // cleared the subsystem matrices.
  int32_t SSDIMREAD = LFALSE;
};

extern NodeMapState NODEMAP;
inline FixedText<3>& MAPMODE = NODEMAP.MAPMODE;
inline int32_t& NODEBASE = NODEMAP.NODEBASE;
inline int32_t& SUBSBASE = NODEMAP.SUBSBASE;

// Reads the records that follow a MAP: line (CURLINE "MAP:") and appends the
// page's block to NODE; base and sbase receive the new NODEBASE and
// SUBSBASE. Ends the run on a bad record.
void NODELKUP(int32_t& base, int32_t& sbase);
// g := the subsystem node number of page node k of the page at `base` (k
// itself when base is 0), registered in NBUS of its subsystem. Never returns
// on a bad number.
void KAVRO_NODE(int32_t base, int32_t k, int32_t& g);
// The same lookup as an integer function, without the node-dimension check
// and without NBUS.
int32_t NODENUM(int32_t base, int32_t k);
// The subsystem of page node k (1 or more) of the page at `base`, checked by
// CHECKSSN.
int32_t SSNUM(int32_t base, int32_t k);
// Returns when 1 <= s <= NSS; ends the run otherwise.
void CHECKSSN(int32_t s);
// The SUBS: section (CURLINE "SUBS:").
void SETSUBS();
// The SUBSYSDIM: section (CURLINE "SUBSYSDIM:").
// The line reader then moves on to the key after the record, as the map
// file's dispatch needs.
void READSSDIM();
// The same section of a snapshot, whose reader reads on right after the
// record.
void READSSDIM_SNAP();

}  // namespace kavro
