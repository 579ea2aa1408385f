// The layouts of the numbered messages, as OUTMSG looks them up.
#pragma once

#include <cstdint>

namespace kavro {

// What follows a message's own layout, in this order: the dimension table
// (whole, or without its first write), the offending line, and either the
// terminating or the continuing block.
enum MsgClosing : uint8_t {
  MSG_NONE = 0,
  MSG_DIMS = 1,       // the whole dimension table
  MSG_DIMS_TAIL = 2,  // the dimension table without its first write
  MSG_LINE = 4,       // the offending line (the caller's text, 72 characters)
  MSG_TERM = 8,       // EXECUTION TERMINATING, then the run ends
  MSG_CONT = 16,      // EXECUTION CONTINUING
};

struct MsgLayout {
  int32_t first;  // first and last number that write this layout
  int32_t last;
  // The values of the layout in order: '1', '2', '3' the integers i1..i3,
  // 'x' and 'y' the reals x1 and x2, 'n' the integer nearest x1, 't' the text.
  const char* values;
  int closing;         // MsgClosing flags
  const char* format;  // the message's own layout; nullptr when it has none
};

// The layout written for exactly this number, or nullptr when the number
// has none of its own.
const MsgLayout* FIND_MSGLAYOUT(int32_t number);

}  // namespace kavro
