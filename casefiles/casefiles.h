// Case and snapshot files: the data-file line reader and unit stack, the map
// file and its section readers, parameters, snapshots.
#pragma once

#include "casefiles/branches.h"
#include "casefiles/linereader.h"
#include "casefiles/mapsections.h"
#include "casefiles/nodemap.h"
#include "casefiles/readdata.h"
#include "casefiles/records.h"
#include "casefiles/sections.h"
#include "casefiles/snapshot.h"
