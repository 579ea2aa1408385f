// Appending to the harmonic-solution list.
#include "storage/harmonics.h"

#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

int32_t HARM_APPEND(int32_t type, std::initializer_list<int32_t> ints,
                    std::initializer_list<double> values) {
  if (NHARM < 0) NHARM = 0;
  // Past this test NHARM is below HARMMAX, so the increment gives an entry number from 1 to
  // HARMMAX, and 0 stays free to mean a dropped entry.
  if (NHARM >= HARMMAX) {
    if (!LTEST(HARMONICS.HARMFULL)) {
      HARMONICS.HARMFULL = LTRUE;
      WRITE_LIST(OUTUNIT, {"WARNING: The harmonic-solution list is full (", HARMMAX,
                           " entries);"});
      WRITE_LIST(OUTUNIT, {"further entries are dropped"});
    }
    return 0;
  }
  const int32_t k = ++NHARM;
  FArray<int32_t, 1>* const cols[] = {&HARMINT2, &HARMINT3, &HARMINT4, &HARMINT5,
                                      &HARMINT6, &HARMINT7, &HARMINT8};
  FArray<double, 1>* const vals[] = {&HARMVAL1, &HARMVAL2, &HARMVAL3, &HARMVAL4, &HARMVAL5};
  HARMTYPE(k) = type;
  const int32_t* in = ints.begin();
  // Writes every column, so a reused slot keeps no old value: ints {4, 7} puts 4 in HARMINT2, 7 in
  // HARMINT3 and 0 in the rest; an eighth integer is ignored.
  for (FArray<int32_t, 1>* c : cols) (*c)(k) = in != ints.end() ? *in++ : 0;
  const double* vn = values.begin();
  for (FArray<double, 1>* v : vals) (*v)(k) = vn != values.end() ? *vn++ : 0.0;
  return k;
}

}  // namespace kavro
