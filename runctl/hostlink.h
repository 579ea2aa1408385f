// The engine's only way to the host: the HOST_* routines, always on channel
// 0. Behind them stands a HostPort: the TCP client in the connected mode, a
// recording fake in tests, nothing when the engine runs stand-alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// What the HOST_* routines need of a host connection.
class HostPort {
 public:
  virtual ~HostPort() = default;
  // Append one item to the pending outgoing message.
  virtual void PutInt(int32_t v) = 0;
  virtual void PutDouble(double v) = 0;
  virtual void PutString(std::string_view text) = 0;
  // Send the pending message as one frame; 1 on success, 0 on failure.
  virtual int Send() = 0;
  // Wait for the next incoming message; its length in bytes, or 0 when the
  // connection is closed or failed.
  virtual int Recv() = 0;
  // True when a whole incoming message can be taken without waiting.
  virtual bool Pending() = 0;
  // Take the next item of the message received last; false when the message
  // holds no further item of that kind.
  virtual bool GetInt(int32_t& v) = 0;
  virtual bool GetDouble(double& v) = 0;
  // At most `cap` characters are stored; the text is NUL-terminated in the
  // message.
  virtual bool GetString(char* dest, int cap) = 0;
};

// The host connection in use, or null when the engine runs stand-alone.
extern HostPort* HOST_PORT;

// Appends to / sends the pending message of host channel `ch` (always 0).
void HOST_PUTINT(int ch, int32_t v);
void HOST_PUTREAL(int ch, double v);
// Appends the text (its given length, at most 511 characters) NUL-terminated.
void HOST_PUTSTR(int ch, std::string_view text);
int HOST_SEND(int ch);

}  // namespace kavro
