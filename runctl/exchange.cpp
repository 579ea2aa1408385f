/*
 * Carries messages between the engine and its host over a stream socket. Outgoing values gather in
 * a send buffer behind room for a length word, which Send fills in last. Incoming bytes are
 * collected unit by unit: one opening after a connection, then a length word and a body for each
 * message, from which the Get methods read in order. The opening settles the byte order for both
 * directions. A transport or framing failure marks the link dead, and it stays so until Connect
 * resets it.
 */
#include "runctl/exchange.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "runctl/socket.h"
#include "storage/state.h"
#include "storage/units.h"

namespace kavro {

namespace {

// The key word of 4 bytes and the test number of 8.
constexpr int OPENING_BYTES = 12;
// A message's length counts this word too, so a message with one integer has length 8.
constexpr int LENGTH_BYTES = 4;
constexpr double TEST_REAL = 3.14159265359;
constexpr double TEST_TOLERANCE = 1e-11;

// The host's byte-order word 0x12345678 as it reads here.
constexpr int32_t SAME_ORDER = 0x12345678;
// The key's bytes 12 34 56 78 read in the opposite order; this is the one mismatch that reversing
// each value puts right.
constexpr int32_t BYTES_REVERSED = 0x78563412;
constexpr int32_t HALVES_EXCHANGED = 0x56781234;
constexpr int32_t HALVES_EXCHANGED_REVERSED = 0x34127856;

constexpr std::string_view TRANSPORT_ERROR = "Unexpected error at transport mechanism.";
constexpr std::string_view TRANSPORT_CLOSED = "Unexpected closure of transport mechanism.";
constexpr std::string_view BAD_LENGTH = "Bad message length received.";
constexpr std::string_view PAST_MESSAGE = "Read beyond the end of the message.";

}  // namespace

// Counts the live objects: the first starts the socket library and the last one destroyed shuts it
// down.
int Exchange::ExchangeCount = 0;
Exchange* theExchange = nullptr;

namespace {
void reset_exchange() { theExchange = nullptr; }
}  // namespace

KAVRO_RESET_HOOK(reset_exchange);

Exchange::Exchange() {
  if (ExchangeCount++ == 0 && !sock::Startup()) ReportError("Unable to start Windows sockets");
}

// The socket must be closed before the library is shut down. The global pointers are cleared only
// when they refer to this object, so another exchange stays in place.
Exchange::~Exchange() {
  if (socket_ != sock::NO_SOCKET) sock::Close(socket_);
  socket_ = sock::NO_SOCKET;
  if (--ExchangeCount == 0) sock::Cleanup();
  if (HOST_PORT == this) HOST_PORT = nullptr;
  if (theExchange == this) theExchange = nullptr;
}

bool Exchange::Connect(std::string_view host, uint16_t port) {
  sock::Address addr;
  if (!sock::Resolve(host, addr)) {
    ERROR_TEXT("Exchange::Connect: Cannot resolve address '" + std::string(host) + "'\n");
    return false;
  }
  const sock::Handle s = sock::OpenStream();
  if (s == sock::NO_SOCKET) return false;
  sock::NoDelay(s);
  if (!sock::Connect(s, addr, port)) {
    // The caller reports the same error code again: keep it.
    const int err = errno;
    const std::string why = sock::ErrorText();
    sock::Close(s);
    ERROR_TEXT("Exchange Connect: " + why + "\n");
    errno = err;
    return false;
  }
  // The old socket is given up only once the new one is connected, so a failed attempt leaves the
  // present link and its state as they were.
  if (socket_ != sock::NO_SOCKET) sock::Close(socket_);
  socket_ = s;
  Reset();
  return true;
}

// Starts the send buffer behind the space for the length word, and expects an opening before
// anything else.
void Exchange::Reset() {
  send_.SetLength(LENGTH_BYTES);
  reverse_ = false;
  handshake_ = false;
  received_ = 0;
  expected_ = OPENING_BYTES;
  unit_ = Unit::OPENING;
  dead_ = false;
  message_ = 0;
  overrun_told_ = false;
}

Exchange& Exchange::PutInt(int32_t v) {
  send_.Put(&v, sizeof v, reverse_);
  return *this;
}

Exchange& Exchange::PutDouble(double v) {
  send_.Put(&v, sizeof v, reverse_);
  return *this;
}

// Text is cut at its first NUL, since the receiver takes that byte as the end. Characters are
// never reversed.
Exchange& Exchange::PutString(std::string_view text) {
  const std::size_t z = text.find('\0');
  if (z != std::string_view::npos) text = text.substr(0, z);
  // Text and NUL grow the buffer as one put.
  send_.Reserve(static_cast<int>(text.size()) + 1);
  send_.Put(text.data(), static_cast<int>(text.size()), false);
  const char nul = '\0';
  send_.Put(&nul, 1, false);
  return *this;
}

// Going back to position 0 lets PutInt write the length over the reserved space while the body
// stays behind it. This happens on a dead link too, so unsent values do not pile up. Returns the
// full length sent, or 0 on failure.
int Exchange::Send() {
  const int length = send_.Length();
  send_.SetLength(0);
  PutInt(length);  // the length word, in the host's order; the length is 4 again
  if (dead_) return 0;
  const long n = sock::SendAll(socket_, send_.Data(), static_cast<std::size_t>(length));
  if (n < 0) {
    Fail(TRANSPORT_ERROR);
    return 0;
  }
  if (n == 0) {
    Fail(TRANSPORT_CLOSED);
    return 0;
  }
  return length;
}

int Exchange::Pending() {
  if (dead_) return -1;
  const long n = sock::Available(socket_);
  if (n < 0) {
    Fail("Unable to check read buffer.");
    return -1;
  }
  return static_cast<int>(n);
}

// False means either no complete message yet or a failed link. A non-blocking call may stop inside
// a unit; the counts and the bytes taken so far are kept, and the next call goes on from there.
bool Exchange::Receive(bool blocking) {
  message_ = 0;  // the previous message is gone, whatever comes
  if (dead_) return false;
  if (blocking) {
    const int waiting = Pending();
    if (waiting < 0) return false;
    if (waiting == 0) CONSOLE_FLUSH();  // show everything before the wait
  }
  for (;;) {
    if (!blocking) {
      const int waiting = Pending();
      if (waiting < 0) return false;
      if (waiting == 0) {
        // Nothing to take; but a host that has gone is told now, not at
        // the engine's next wait.
        const int gone = sock::PeerGone(socket_);
        if (gone > 0) return Fail(TRANSPORT_CLOSED);
        if (gone < 0) return Fail(TRANSPORT_ERROR);
        return false;
      }
    }
    // Asks only for what the present unit still lacks, so no byte of the next message is taken
    // early.
    const long got = sock::Recv(socket_, recv_.Data() + received_,
                                static_cast<std::size_t>(expected_ - received_));
    if (got < 0) return Fail(TRANSPORT_ERROR);
    if (got == 0) return Fail(TRANSPORT_CLOSED);
    received_ += static_cast<int>(got);
    if (received_ < expected_) continue;
    const Step step = UnitDone();
    if (step != Step::MORE) return step == Step::MESSAGE;
  }
}

Exchange::Step Exchange::UnitDone() {
  switch (unit_) {
    case Unit::OPENING:
      // Only the count restarts; the opening's bytes are still in the buffer for CheckHandshake to
      // read.
      received_ = 0;
      expected_ = LENGTH_BYTES;
      unit_ = Unit::LENGTH;
      return CheckHandshake() ? Step::MORE : Step::FAILED;
    case Unit::LENGTH: {
      recv_.SetLength(0);
      int32_t length = 0;
      recv_.Get(&length, LENGTH_BYTES, reverse_);
      // Checked before the length is used to size the buffer.
      if (length < EXCHANGE_MIN_MESSAGE || length > EXCHANGE_MAX_MESSAGE) {
        Fail(BAD_LENGTH);
        return Step::FAILED;
      }
      // The received count stays at 4, so the body lands behind its length word: a length of 20
      // leaves 16 bytes to come.
      expected_ = length;
      recv_.Reserve(length - LENGTH_BYTES);
      unit_ = Unit::BODY;
      return Step::MORE;
    }
    case Unit::BODY:
      message_ = expected_;
      received_ = 0;
      expected_ = LENGTH_BYTES;
      unit_ = Unit::LENGTH;
      // The buffer's length serves as the read position, which starts just after the length word.
      recv_.SetLength(LENGTH_BYTES);
      overrun_told_ = false;
      return Step::MESSAGE;
  }
  return Step::FAILED;
}

// The key is read unreversed, as its value tells the order; the test number is then read in the
// order found.
bool Exchange::CheckHandshake() {
  recv_.SetLength(0);
  int32_t word = 0;
  recv_.Get(&word, sizeof word, false);
  switch (word) {
    case SAME_ORDER:
      reverse_ = false;
      break;
    case BYTES_REVERSED:
      reverse_ = true;
      break;
    case HALVES_EXCHANGED:
      return Fail("Word reversal not supported");
    case HALVES_EXCHANGED_REVERSED:
      return Fail("Word-byte reversal not supported");
    default:
      return Fail("Bad key value received.");
  }
  handshake_ = true;
  double test = 0.0;
  recv_.Get(&test, sizeof test, reverse_);
  // Written so that a NaN is refused too. The link goes on either way.
  if (!(std::fabs(test - TEST_REAL) <= TEST_TOLERANCE)) ReportError("Bad floating point format");
  return true;
}

void Exchange::ReportError(std::string_view text) {
  ERROR_TEXT("Exchange Error: " + std::string(text));
}

// Returns false so that callers can report and leave in one statement. The socket itself stays
// open until the destructor or the next successful Connect.
bool Exchange::Fail(std::string_view text) {
  ReportError(text);
  dead_ = true;
  return false;
}

int Exchange::Remaining() const { return message_ > 0 ? message_ - recv_.Length() : 0; }

// Tells of an overrun once per message, however many reads fail, and stays silent when there is no
// message.
void Exchange::Overrun() {
  if (message_ > 0 && !overrun_told_) {
    ReportError(PAST_MESSAGE);
    overrun_told_ = true;
  }
}

// A refused read leaves the position alone, so a shorter value may still be taken.
bool Exchange::Take(void* bytes, int n, bool reverse) {
  if (n > Remaining()) {
    Overrun();
    return false;
  }
  return recv_.Get(bytes, n, reverse);
}

bool Exchange::GetInt(int32_t& v) {
  int32_t t = 0;
  const bool ok = Take(&t, sizeof t, reverse_);
  v = ok ? t : 0;
  return ok;
}

bool Exchange::GetDouble(double& v) {
  double t = 0.0;
  const bool ok = Take(&t, sizeof t, reverse_);
  v = ok ? t : 0.0;
  return ok;
}

// A text too long for dest is shortened but used up whole: ABCDE with a cap of 4 gives ABC, and
// the position moves on by 6.
bool Exchange::GetString(char* dest, int cap) {
  if (cap >= 1) dest[0] = '\0';
  const int left = Remaining();
  const unsigned char* at = recv_.Data() + recv_.Length();
  const void* nul = left > 0 ? std::memchr(at, 0, static_cast<std::size_t>(left)) : nullptr;
  if (nul == nullptr) {
    // A text that runs past the message: refused, and the message used up.
    Overrun();
    // Moves the position to the end, so later reads cannot take the unfinished text for other
    // values.
    if (message_ > 0) recv_.SetLength(message_);
    return false;
  }
  const int len = static_cast<int>(static_cast<const unsigned char*>(nul) - at);
  if (cap >= 1) {
    const int k = std::min(len, cap - 1);
    std::memcpy(dest, at, static_cast<std::size_t>(k));
    dest[k] = '\0';
  }
  recv_.SetLength(recv_.Length() + len + 1);
  return true;
}

}  // namespace kavro
