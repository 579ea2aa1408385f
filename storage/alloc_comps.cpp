// ALLOC_COMPS: the node and injection arrays, the model storage and output
// channels, the transformer and winding tables, the line tables and MXINV.
#include "storage/alloc_seq.h"
#include "storage/alloc_tline.h"
#include "storage/storage.h"

namespace kavro {

int32_t ALLOC_COMPS() {
  AllocSeq a;
  // Node and injection arrays.
  a(GINJ, ND1, ND2)(VNODE, ND1, ND2)(NODECUR, ND1, ND2)(NETRW04, ND1, ND2);
  a(TLINJ, ND1, ND2)(CURINJ, ND1, ND2)(NETRW03, ND1);
  a(WNDVOLT, ND3, ND4)(NETRW02, ND3, ND4);
  a(NBUS, ND2)(IDEALSS, ND2)(NETIW08, ND1, ND2)(RUNRW02, ND5, 2, ND58);
  // Model storage and output channels.
  a(STOR, ND10)(VAR, ND11)(CON, ND12)(PGB, ND13)(MPGBS, ND13)(PGBNAME, ND13);
  // Transformer and winding tables.
  a(TRFYOLD, ND3, ND3, ND4)(TRFYNEW, ND3, ND3, ND4)(WNDHIST, ND3, ND4)(WNDHISTOLD, ND3, ND4);
  a(TRFRW01, 2LL * ND3)(WNDNODE1, ND3, ND4)(WNDNODE2, ND3, ND4)(NWIND, ND4)(NTRFSS, ND2);
  a(TRFSAT, ND4)(TRFRW03, ND3, ND3, ND4)(TRFRW02, ND3, ND3, ND4)(TRFSS, ND4);
  // Transmission-line tables.
  ALLOC_TLTABS(a);
  a(MXINV, ND2);
  return a.status();
}

}  // namespace kavro
