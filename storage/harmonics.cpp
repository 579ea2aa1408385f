/*
 * Defines the list's count and full flag; the reset zeroes both, not the columns.
 */
#include "storage/harmonics.h"

#include "storage/state.h"

namespace kavro {

HarmonicState HARMONICS;

namespace {
void reset_harmonics() { HARMONICS = HarmonicState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_harmonics);

}  // namespace kavro
