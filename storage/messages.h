// Abnormal termination, user stops, component messages and the message
// catalogue.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "storage/fixedtext.h"

namespace kavro {

// ---- abnormal termination and user stops ----
// Frames the report on the console and ends the engine: stand-alone it
// releases all storage and exits with status 0; under the host it sends the
// abort notice and leaves with status 2000. `name` is the calling routine's
// 12-character name (cut or blank-padded to 12). Never returns.
[[noreturn]] void ABNORMAL_END(std::string_view name, int32_t code);
// The stand-alone end of a failed run: releases all storage (FREE_ALL,
// FREE_MONTAB, FREE_SSMAT) and ends the program with status 0.
[[noreturn]] void ALONE_EXIT();
[[noreturn]] void KAVRO_STOP();
void USER_ENDSIM(int32_t announce);
void USER_ENDRUN();
[[noreturn]] void DISCONTINUED(std::string_view name);

// ---- component messages ----
struct ComponentIdState {
  int32_t CMPID1 = 0;
  int32_t CMPID2 = 0;
  int32_t MSGOPEN = LFALSE;  // under the host: a message 14 is being built
};
extern ComponentIdState COMPID;
inline int32_t& CMPID1 = COMPID.CMPID1;
inline int32_t& CMPID2 = COMPID.CMPID2;

// One line of a component message: kind > 0 starts a message, 0 adds a line,
// < 0 adds the last line; kind 1 is a whole one-line message. The text is
// used with its full length, trailing blanks included. Under the host a
// message goes out as one frame [14, id1, id2, kind, line, ...] with its last
// line; a line of kind 0 or below with no message under way goes out at once
// as a one-line message (kind 1), and a new start sends the message still
// under way first, so that every frame holds one whole message.
void NONSTD_MSG(int32_t id1, int32_t id2, int32_t kind, std::string_view text);
void SETCOMPID(int32_t id1, int32_t id2);

}  // namespace kavro
