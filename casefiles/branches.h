// The BRANCHES: section of a page: its lumped branches.
#pragma once

#include <cstdint>

namespace kavro {

// Reads the BRANCHES: section (entered with CURLINE "BRANCHES:") of the page
// at position pos of the node map; returns with CURLINE holding the key line
// that ended the section.
void RDBRS(int32_t pos);

}  // namespace kavro
