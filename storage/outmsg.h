// The numbered message writer.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Writes numbered message `number` on the console output unit (OUTUNIT).
// i1..i3, x1, x2 and t are the values that the message shows; a message uses
// only those its layout names. t may be shorter than the width a message
// shows: it is taken as padded with blanks. The data-file errors (numbers up
// to 100) are headed by the data-file banner; the terminating messages (every
// number below 1, 1 to 39, 41 to 100, 401 and above) end the run through
// ABNORMAL_END and do not return. A number without a layout of its own
// writes the layout of the first number of its group.
void OUTMSG(int32_t number, int32_t i1, int32_t i2, int32_t i3, double x1, double x2,
            std::string_view t);

}  // namespace kavro
