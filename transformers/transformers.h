// Transformers: the case reader, the TRANSFORMERS: section reader, the
// common set-up, the transformer models and the magnetic-core (UMEC)
// transformer with its energisation ramp. The transformer and winding
// tables and NTRF are engine arrays (storage/arrays_trf.h); the per-step
// winding update is the network's (DSMDYN).
#pragma once

#include "transformers/classical.h"
#include "transformers/dsmint.h"
#include "transformers/energise.h"
#include "transformers/readdata.h"
#include "transformers/setup.h"
#include "transformers/tsat21.h"
#include "transformers/umec.h"
#include "transformers/umec_models.h"
