// Transformers: the case reader, the TRANSFORMERS: section reader, the
// common set-up and the transformer models. The transformer and winding
// tables and NTRF are engine arrays (storage/arrays_trf.h); the per-step
// winding update is the network's (DSMDYN).
#pragma once

#include "transformers/classical.h"
#include "transformers/dsmint.h"
#include "transformers/readdata.h"
#include "transformers/setup.h"
#include "transformers/tsat21.h"
