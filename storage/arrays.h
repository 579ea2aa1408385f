// Every engine array, by owner: network solution (arrays_net.h),
// transformers (arrays_trf.h), transmission lines (arrays_tl.h), storage,
// channels and maps (arrays_sto.h), and the host's monitor tables
// (arrays_mon.h). How they are declared: arrays_def.h.
#pragma once

#include "storage/arrays_def.h"
#include "storage/arrays_mon.h"
#include "storage/arrays_net.h"
#include "storage/arrays_sto.h"
#include "storage/arrays_tl.h"
#include "storage/arrays_trf.h"

namespace kavro {

// Calls f(array, group, clearing) for every array that ALLOC_ALL creates.
template <class F>
void FOR_EACH_ENGINE_ARRAY(F&& f) {
  NETARR.each(f);
  TRFARR.each(f);
  TLARR.each(f);
  STOARR.each(f);
}

}  // namespace kavro
