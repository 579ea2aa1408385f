// The harmonic-solution list that the models fill at set-up: HARMTYPE, the
// integer columns HARMINT2 to HARMINT8 and the values HARMVAL1 to HARMVAL5,
// NHARM entries of at most HARMMAX (storage/arrays_sto.h).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kavro {

// Appends one entry: the type, then the integer columns from HARMINT2 on and
// the values from HARMVAL1 on (columns not given are 0). Returns the entry's
// number. A full list takes nothing more: the entry is dropped, the first
// dropped entry of the program is announced on the console, and 0 is
// returned.
int32_t HARM_APPEND(int32_t type, std::initializer_list<int32_t> ints,
                    std::initializer_list<double> values = {});

}  // namespace kavro
