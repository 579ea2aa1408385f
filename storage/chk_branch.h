// Checks of the subsystem and branch numbers that the models pass to the
// network services. A failed check writes its line on the console and ends
// the run under the caller's name (code 0).
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Returns when 1 <= s <= NSS and 1 <= br <= NBRANCH(s).
void CHK_BRANCH(std::string_view name, int32_t br, int32_t s);
// Returns when s is a subsystem and branch br of s has the switch attribute.
void CHK_SWBRANCH(std::string_view name, int32_t br, int32_t s);

}  // namespace kavro
