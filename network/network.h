// Network solution: subsystem matrices, factoring, substitution, switching
// inside the step, ideal branches, and the branch and switch services for
// the models.
#pragma once

#include "network/brvalues.h"
#include "network/netstate.h"
#include "network/services.h"
#include "network/solctx.h"
#include "network/solver.h"
