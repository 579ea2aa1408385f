// Release of the engine arrays.
#pragma once

namespace kavro {

// Releases every engine array (each only when allocated).
void FREE_ALL();
// Releases the run-time monitor tables (each only when allocated).
void FREE_MONTAB();

}  // namespace kavro
