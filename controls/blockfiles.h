// What the file-driven blocks share: opening their own file on the input
// unit stack.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// The block's file: its name (behind "../" when mode is 0) cut to 72
// characters, of which the first token becomes DATAFILE; OPENFILE opens it
// on the next unit of the stack (or ends the run). Returns that unit, the
// new MAPUNIT.
int32_t BLOCK_OPEN(std::string_view name, int32_t mode);

}  // namespace kavro
