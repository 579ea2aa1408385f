// Switches, sources and passive branches for the case code: R-L-C branches
// and fixed loads, breakers, the three-phase fault with the timed commands
// and switching timers, the three-phase source behind impedance, and the
// static var compensator.
#pragma once

#include "devices/acsources.h"
#include "devices/branch_sources.h"
#include "devices/breakers.h"
#include "devices/esys65.h"
#include "devices/faults.h"
#include "devices/filters.h"
#include "devices/pesw.h"
#include "devices/rlc_branch.h"
#include "devices/sparkgap.h"
#include "devices/svc.h"
