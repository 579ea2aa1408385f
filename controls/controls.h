// Control and measurement library: control blocks, meters, file-driven
// sources and the frequency scanner, one header per topic.
#pragma once

#include "controls/limitval.h"
#include "controls/pq_meter.h"
#include "controls/real_pole.h"
