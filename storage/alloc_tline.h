// The transmission-line tables of ALLOC_COMPS (used inside storage/ only).
#pragma once

#include "storage/alloc_seq.h"

namespace kavro {

// Allocates the 151 line arrays, in their fixed order, as part of the
// sequence of ALLOC_COMPS.
void ALLOC_TLTABS(AllocSeq& a);

}  // namespace kavro
