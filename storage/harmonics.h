// The harmonic-solution list that the models' set-up routines append to.
#pragma once

#include <cstdint>

namespace kavro {

struct HarmonicState {
  int32_t NHARM = 0;  // entries in the list; emptied before the case's initialisation
};

extern HarmonicState HARMONICS;
inline int32_t& NHARM = HARMONICS.NHARM;

}  // namespace kavro
