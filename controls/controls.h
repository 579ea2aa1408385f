// Control and measurement library: control blocks, meters, signal
// generators, file-driven sources and tables, edge and zero-crossing
// primitives, logic and timing, phase-locked loops and firing, transfer
// functions and filters, and the frequency scanner.
#pragma once

#include "controls/chlpfn.h"
#include "controls/crossings.h"
#include "controls/delays.h"
#include "controls/fft_blocks.h"
#include "controls/fft_scan.h"
#include "controls/fileread.h"
#include "controls/filn15.h"
#include "controls/filters.h"
#include "controls/firing.h"
#include "controls/fwav22.h"
#include "controls/integrators.h"
#include "controls/lags.h"
#include "controls/limitval.h"
#include "controls/logic.h"
#include "controls/meters.h"
#include "controls/pll.h"
#include "controls/pq_meter.h"
#include "controls/real_pole.h"
#include "controls/rmsmeters.h"
#include "controls/rtcblocks.h"
#include "controls/sgen11.h"
#include "controls/svcalloc.h"
#include "controls/tfdn10.h"
#include "controls/threephase.h"
#include "controls/xytables.h"
