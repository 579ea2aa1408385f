// Run control and host link: program start, runs and time steps, the host
// link, output-channel files, console dialogue.
#pragma once

#include "runctl/bindings.h"
#include "runctl/dialog.h"
#include "runctl/exchange.h"
#include "runctl/hostlink.h"
#include "runctl/outfiles.h"
#include "runctl/runstate.h"
