// A host over loopback TCP for tests of the host link: it listens on
// 127.0.0.1 on a free port, serves the one connection the engine makes in a
// thread of its own, lets a test write raw bytes or whole frames in either
// byte order, and hands back the frames the engine sent, decoded field by
// field in the host's order. The engine learns that order from the opening
// message: frames it sends before its first receive are in its own order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "recording_host.h"

namespace kavro::test {

constexpr double WIRE_TEST_REAL = 3.14159265359;
constexpr uint32_t WIRE_ORDER_WORD = 0x12345678;

// Wire bytes of fields and frames; `reversed` writes integers and reals with
// their bytes in the opposite of this machine's order.
std::string WireInt(int32_t v, bool reversed);
std::string WireReal(double v, bool reversed);
std::string WireText(std::string_view text);  // the characters and a NUL
// A frame: its length word (counting itself) and the fields.
std::string WireFrame(const HostFrame& f, bool reversed);
// The host's opening message: the order word and the test real.
std::string WireOpening(bool reversed, double test = WIRE_TEST_REAL,
                        uint32_t word = WIRE_ORDER_WORD);

// One frame the engine sent, read field by field in the host's order. A read
// past its end fails the test and gives 0 or "".
class HostMessage {
 public:
  HostMessage(std::string frame, bool reversed) : raw_(std::move(frame)), reversed_(reversed) {}
  int32_t Int();
  double Real();
  std::string Text();
  // Bytes not read yet.
  std::size_t Left() const { return raw_.size() - pos_; }
  bool AtEnd() const { return pos_ == raw_.size(); }
  // The whole frame, length word included.
  const std::string& Raw() const { return raw_; }

 private:
  bool Take(void* out, std::size_t n);
  std::string raw_;
  bool reversed_;
  std::size_t pos_ = 4;  // behind the length word
};

class FakeTcpHost {
 public:
  using Clock = std::chrono::steady_clock;
  using Hook = std::function<void(FakeTcpHost&, HostMessage)>;

  // After `deadline` the host drops the connection, so that an engine waiting
  // on it is released even when a test goes wrong.
  explicit FakeTcpHost(bool reversed = false,
                       std::chrono::milliseconds deadline = std::chrono::seconds(20));
  ~FakeTcpHost();
  FakeTcpHost(const FakeTcpHost&) = delete;
  FakeTcpHost& operator=(const FakeTcpHost&) = delete;

  uint16_t Port() const { return port_; }
  bool Reversed() const { return reversed_; }

  // Waits until the engine has connected; false after the timeout.
  bool WaitConnected(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Writes to the engine (waiting for its connection first).
  void SendRaw(std::string_view bytes);
  void SendOpening(double test = WIRE_TEST_REAL, uint32_t word = WIRE_ORDER_WORD);
  void SendFrame(const HostFrame& f);

  // The host reads nothing more for this long, so that what the engine
  // writes fills the socket buffers and its writes wait.
  void PauseReading(std::chrono::milliseconds d);

  // Closes the host's side for good; the engine sees the closure.
  void Close();
  // Drops the connection without waiting for the host's thread, so that a
  // message hook may hang up on the engine.
  void Hangup();

  // The next frame the engine sent, waiting at most `timeout`.
  std::optional<HostMessage> NextMessage(
      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Frames received and not yet taken.
  std::size_t Queued();

  // Called in the host's thread with every frame the engine sends (the frame
  // is queued for NextMessage too), so that a host can answer at once.
  void OnMessage(Hook hook);

 private:
  void Serve();
  bool Stopping();
  bool Paused();

  bool reversed_;
  Clock::time_point deadline_;
  Clock::time_point resume_ = Clock::time_point::min();
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  int conn_fd_ = -1;
  bool connected_ = false;
  bool stop_ = false;
  bool closed_ = false;
  std::deque<HostMessage> frames_;
  Hook hook_;
  std::mutex write_mu_;
  std::thread thread_;
};

}  // namespace kavro::test
