// Control and measurement library: control blocks, meters, file-driven
// sources and the frequency scanner, one header per topic.
#pragma once

#include "controls/limitval.h"
