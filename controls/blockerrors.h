// The ends of a control block that cannot go on: a component message, then
// the abnormal termination under the block's name.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// A count or index of the block outside the range its storage holds: the
// message is the text followed by "; it is " and the value given.
[[noreturn]] void BLOCK_LIMIT_END(std::string_view name, std::string_view text, int64_t value);
// A block's own message as it is, then the end.
[[noreturn]] void BLOCK_MESSAGE_END(std::string_view name, std::string_view text);
// A file-driven block's failure: the text followed by the 72-character name
// of the file (DATAFILE).
[[noreturn]] void BLOCK_FILE_END(std::string_view name, std::string_view text);

}  // namespace kavro
