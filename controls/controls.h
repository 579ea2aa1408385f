// Control and measurement library for the case code.
#pragma once

#include "controls/pq_meter.h"
#include "controls/real_pole.h"
