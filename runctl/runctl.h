// Run control and host link: program start, runs and time steps, the host
// link, output-channel files, console dialogue, the study case.
#pragma once

#include "storage/bindings.h"
#include "runctl/dialog.h"
#include "runctl/engine.h"
#include "runctl/exchange.h"
#include "runctl/hostcmds.h"
#include "storage/hostlink.h"
#include "runctl/hoststate.h"
#include "runctl/outfiles.h"
#include "runctl/program.h"
#include "storage/runstate.h"
#include "runctl/studycase.h"
