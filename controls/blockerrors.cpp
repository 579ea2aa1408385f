/*
 * Ends the run for a failing control block: the limit and file variants only build their text, and
 * BLOCK_MESSAGE_END reports it under CMPID1 and CMPID2 before terminating.
 */
#include "controls/blockerrors.h"

#include <string>

#include "storage/linestate.h"
#include "storage/messages.h"

namespace kavro {

void BLOCK_MESSAGE_END(std::string_view name, std::string_view text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(name, 0);
}

void BLOCK_LIMIT_END(std::string_view name, std::string_view text, int64_t value) {
  BLOCK_MESSAGE_END(name, std::string(text) + "; it is " + std::to_string(value));
}

void BLOCK_FILE_END(std::string_view name, std::string_view text) {
  BLOCK_MESSAGE_END(name, std::string(text) + DATAFILE.str());
}

}  // namespace kavro
