#include "storage/release.h"

namespace kavro {

// The engine arrays come with the allocation routines; until then there is
// nothing to release.
void FREE_ALL() {}
void FREE_MONTAB() {}

}  // namespace kavro
