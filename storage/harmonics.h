// The harmonic-solution list that the models' set-up routines append to:
// HARMTYPE, the integer columns HARMINT2 to HARMINT8 and the values HARMVAL1
// to HARMVAL5 (storage/arrays_sto.h), NHARM entries of at most HARMMAX.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kavro {

struct HarmonicState {
  int32_t NHARM = 0;  // entries in the list; emptied before the case's initialisation
  int32_t HARMFULL = 0;  // logical: an entry has been dropped from the full list
};

extern HarmonicState HARMONICS;
inline int32_t& NHARM = HARMONICS.NHARM;

// Appends one entry: the type, then the integer columns from HARMINT2 on and
// the values from HARMVAL1 on (columns not given are 0). Returns the entry's
// number. A full list takes nothing more: the entry is dropped, the first
// dropped entry of the program is announced on the console, and 0 is
// returned.
int32_t HARM_APPEND(int32_t type, std::initializer_list<int32_t> ints,
                    std::initializer_list<double> values = {});

}  // namespace kavro
