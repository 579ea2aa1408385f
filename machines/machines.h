// Rotating machines.
#pragma once

#include "machines/induction.h"
#include "machines/park.h"
