// The TCP client of the host link: the byte buffer of a message, the opening
// byte-order handshake, the framing of messages and the packing of integers,
// reals and texts.
//
// Wire format: the host first sends 12 bytes, a byte-order word 0x12345678
// and the real 3.14159265359, both in its own byte order. Every later message,
// both ways, is a 32-bit length counting the whole message (its length word
// included), then its fields: 32-bit integers, 64-bit reals, and texts as
// characters ended by a NUL. When the host's order is the opposite of ours,
// every integer and real (length words included) is byte-reversed both ways;
// texts never are.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "storage/hostlink.h"

namespace kavro {

// Bounds of the length word of a received message: at least the length word
// and a code, at most 16 MiB.
constexpr int32_t EXCHANGE_MIN_MESSAGE = 8;
constexpr int32_t EXCHANGE_MAX_MESSAGE = 16 * 1024 * 1024;

// A growable byte buffer with one position: the fill length of a message
// being built, or the read position within a message received.
class ExchangeBuffer {
 public:
  static constexpr int INITIAL_CAPACITY = 4096;

  ExchangeBuffer();
  ~ExchangeBuffer();
  ExchangeBuffer(const ExchangeBuffer&) = delete;
  ExchangeBuffer& operator=(const ExchangeBuffer&) = delete;

  // When length + n exceeds the capacity, the capacity becomes length + n +
  // 16, the contents kept.
  void Reserve(int n);
  // Appends n bytes at the length, last byte first when reverse is set.
  void Put(const void* bytes, int n, bool reverse);
  // Copies the n bytes at the position, last byte first when reverse is set,
  // and moves on by n. False (nothing copied, position kept) when they lie
  // beyond the capacity.
  bool Get(void* bytes, int n, bool reverse);

  int Capacity() const { return capacity_; }
  int Length() const { return length_; }
  void SetLength(int n) { length_ = n; }
  unsigned char* Data() { return data_.get(); }
  const unsigned char* Data() const { return data_.get(); }

 private:
  std::unique_ptr<unsigned char[]> data_;
  int capacity_ = 0;
  int length_ = 0;
};

class Exchange final : public HostLink {
 public:
  // The first live instance starts the socket layer.
  Exchange();
  // Closes the socket; the last live instance shuts the socket layer down.
  ~Exchange() override;
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // Resolves the host, connects to it with Nagle's algorithm off and makes
  // ready for its opening message. False (with a message on the error
  // stream) when the host cannot be resolved or reached.
  bool Connect(std::string_view host, uint16_t port);
  // An empty message to build, and the host's opening message expected next.
  void Reset();

  Exchange& PutInt(int32_t v) override;
  Exchange& PutDouble(double v) override;
  Exchange& PutString(std::string_view text) override;
  void Reserve(int bytes) override { send_.Reserve(bytes); }
  int Send() override;
  bool Receive(bool blocking) override;
  int Pending() override;
  bool Dead() const override { return dead_; }
  int Remaining() const override;
  bool GetInt(int32_t& v) override;
  bool GetDouble(double& v) override;
  bool GetString(char* dest, int cap) override;

  // Examines the opening message held in the receive buffer: sets the byte
  // order, or refuses the link. False when refused.
  bool CheckHandshake();
  // Prints "Exchange Error: " and the text on the error stream.
  static void ReportError(std::string_view text);

  bool Reversed() const { return reverse_; }
  bool HandshakeDone() const { return handshake_; }
  const ExchangeBuffer& SendBuffer() const { return send_; }
  const ExchangeBuffer& ReceiveBuffer() const { return recv_; }

  // Live instances.
  static int Count() { return ExchangeCount; }

 private:
  // What the bytes being received are.
  enum class Unit { OPENING, LENGTH, BODY };

  // Reports the text and marks the link dead; returns false.
  bool Fail(std::string_view text);
  // Reports, once per message, a read past the end of the current message.
  void Overrun();
  // Takes n bytes of the current message; false past its end.
  bool Take(void* bytes, int n, bool reverse);
  // What a unit received whole leads to.
  enum class Step { MORE, MESSAGE, FAILED };
  Step UnitDone();

  static int ExchangeCount;

  int socket_ = -1;
  ExchangeBuffer send_;
  ExchangeBuffer recv_;
  bool reverse_ = false;
  bool handshake_ = false;
  int received_ = 0;
  int expected_ = 0;
  Unit unit_ = Unit::OPENING;
  bool dead_ = false;
  int message_ = 0;          // length of the current message, 0 when none
  bool overrun_told_ = false;  // a read past the current message was reported
};

// The Exchange object of the program: made and connected by the connected
// program start (which also points HOST_PORT at it), null stand-alone.
extern Exchange* theExchange;

}  // namespace kavro
