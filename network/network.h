// Network solution: subsystem matrices, factoring, substitution, switching
// inside the step, ideal branches.
#pragma once

#include "network/brvalues.h"
#include "network/ssmat.h"
