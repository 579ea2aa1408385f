// Storage and messages: the engine's arrays and texts, formatted I/O, units,
// messages, abnormal termination and the shared numeric helpers, with the
// state that every folder reads: the run parameters, the line reader's
// state and the subsystem matrices. (The run state and the host seam have
// headers of their own: storage/runstate.h, storage/hostlink.h.)
#pragma once

#include "storage/engine_exit.h"
#include "storage/farray.h"
#include "storage/fixedtext.h"
#include "storage/fmtio.h"
#include "storage/state.h"
#include "storage/units.h"
#include "storage/messages.h"
#include "storage/catalog.h"
#include "storage/numeric.h"
#include "storage/matrix.h"
#include "storage/release.h"
#include "storage/dims.h"
#include "storage/arrays.h"
#include "storage/alloc.h"
#include "storage/outmsg.h"
#include "storage/storptrs.h"
#include "storage/harmonics.h"
#include "storage/stochecks.h"
#include "storage/argchecks.h"
#include "storage/parameters.h"
#include "storage/linestate.h"
#include "storage/ssmat.h"
