// The blocks of a snapshot file that the writer and the reader walk alike,
// each for either side of snapio (SnapOut writes, SnapIn reads). Internal
// to casefiles/.
#pragma once

#include <cstdint>

#include "casefiles/snapio.h"

namespace kavro::snapio {

// "!STOL:" to "!STXFRC:" and "!PGB:": every storage array whose count (its
// raw DIMENSIONS: value) is positive, under its tag.
template <class Io>
void STORAGE_BLOCK(Io& io);
// "! MAP ": the node map, the page subsystems, the transmitters, the host's
// control values, the multiple-run channels and the channel names.
template <class Io>
void MAP_BLOCK(Io& io);
// "!*** SUBSYSTEM: ": the counts, Norton buses, node vectors, factor
// structure, mask, conductance matrix, branches and switches of subsystem s.
template <class Io>
void SUBSYSTEM_BLOCK(Io& io, int32_t s);
// After the subsystems: transformers, Bergeron and modal lines, the
// phase-domain and MFDTD lines (each after its count), the line terminals
// and the harmonic-solution list (after its count).
template <class Io>
void COMPONENT_BLOCKS(Io& io);
template <class Io>
void PHASE_DOMAIN_BLOCK(Io& io);
template <class Io>
void MFDTD_BLOCK(Io& io);

}  // namespace kavro::snapio
