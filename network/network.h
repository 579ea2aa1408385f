// Network solution: subsystem matrices, factoring, substitution, switching
// inside the step, ideal branches.
#pragma once

#include "network/ssmat.h"
