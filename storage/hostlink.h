// The engine's only way to the host: the HOST_* routines, always on channel
// 0. Behind them stands a HostLink: the TCP client (Exchange) in the connected
// mode, a recording fake in tests, nothing when the engine runs stand-alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/fixedtext.h"

namespace kavro {

// What the HOST_* routines need of a host connection; Exchange is the real
// one.
class HostLink {
 public:
  virtual ~HostLink() = default;
  // Append one item to the pending outgoing message; each returns the port,
  // so that puts chain.
  virtual HostLink& PutInt(int32_t v) = 0;
  virtual HostLink& PutDouble(double v) = 0;
  // The text up to its first NUL, followed by a NUL.
  virtual HostLink& PutString(std::string_view text) = 0;
  // Makes room at once for `bytes` more bytes of the pending message, so
  // that a long message built item by item does not grow its buffer at
  // every put. Nothing else changes.
  virtual void Reserve(int bytes) { (void)bytes; }
  // Sends the pending message as one frame and starts an empty one. The bytes
  // sent, or 0 when the message could not be sent.
  virtual int Send() = 0;
  // Takes the next incoming message. A blocking call waits for it; a
  // non-blocking one takes only what has already arrived. True when a whole
  // message is there to be read; false when none is, or when the link is
  // dead. A new call ends the previous message.
  virtual bool Receive(bool blocking) = 0;
  // Bytes that can be read without waiting (above 0 when something has
  // arrived), -1 after an error.
  virtual int Pending() = 0;
  // The link is closed or failed for good: every later receive fails at once.
  // Callers treat this as the host's stop.
  virtual bool Dead() const = 0;
  // Bytes of the current message not read yet (0 when there is no message).
  virtual int Remaining() const = 0;
  // Take the next item of the current message. False, with v = 0, when the
  // message holds no such item; nothing past the message is ever read.
  virtual bool GetInt(int32_t& v) = 0;
  virtual bool GetDouble(double& v) = 0;
  // Copies the next text into dest, cut to cap - 1 characters and ended with
  // a NUL (cap >= 1). False, with dest empty, when the rest of the message
  // holds no NUL-ended text.
  virtual bool GetString(char* dest, int cap) = 0;
};

// The host connection in use, or null when the engine runs stand-alone.
extern HostLink* HOST_PORT;

// Longest text the HOST_* routines pass either way.
constexpr int HOST_TEXT_MAX = 511;

// ---- engine-callable routines; `ch` is the host channel, always 0 ----
// Sends the pending message; the bytes sent, 0 on failure or without host.
int HOST_SEND(int ch);
// Takes the next message (see HostLink::Receive); false without host.
bool HOST_RECV(int ch, bool blocking);
// True when there is no host to wait for: no connection, or a dead one.
bool HOST_DEAD(int ch);
// Bytes of the received message not read yet.
int HOST_REMAINING(int ch);
// The next field of the received message; false with a zero value when the
// message has no such field.
bool HOST_GETINT(int ch, int32_t& v);
bool HOST_GETREAL(int ch, double& v);
// The next text (at most 511 characters) into the n characters of `text`,
// blank-padded (C2FSTR). False, with the n characters blank, when the message
// holds no text there. With n below 1 nothing is stored.
bool HOST_GETSTR(int ch, int n, char* text);
template <int N>
bool HOST_GETSTR(int ch, FixedText<N>& text) {
  return HOST_GETSTR(ch, N, text.data());
}
// Room for `bytes` more bytes of the pending message, taken in one growth
// (see HostLink::Reserve); called before a message of many items.
void HOST_RESERVE(int ch, int64_t bytes);
// Append to the pending message.
void HOST_PUTINT(int ch, int32_t v);
void HOST_PUTREAL(int ch, double v);
// The real as a text formatted like "%.4g", with a decimal point (never a
// comma) whatever the locale.
void HOST_PUTFMT(int ch, double v);
// The text as given (trailing blanks included), up to a NUL inside it and at
// most 511 characters, followed by a NUL.
void HOST_PUTSTR(int ch, std::string_view text);

}  // namespace kavro
