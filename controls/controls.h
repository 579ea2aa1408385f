// Control and measurement library: control blocks, meters, file-driven
// sources and the frequency scanner, one header per topic.
#pragma once

#include "controls/chlpfn.h"
#include "controls/fft_blocks.h"
#include "controls/fft_scan.h"
#include "controls/filn15.h"
#include "controls/limitval.h"
#include "controls/pq_meter.h"
#include "controls/real_pole.h"
#include "controls/tfdn10.h"
