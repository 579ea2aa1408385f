// Network solution: factoring, substitution, switching inside the step,
// ideal branches, the branch and switch services for the models, and the
// registration of the model routines that the solution calls. The subsystem
// matrices are storage (storage/ssmat.h).
#pragma once

#include "network/brvalues.h"
#include "network/modelcalls.h"
#include "network/netstate.h"
#include "network/services.h"
#include "network/solctx.h"
#include "network/solver.h"
