/*
 * Runs a small TCP server for tests: a thread accepts one loopback connection, cuts the incoming
 * stream into length-prefixed frames and queues them, while test threads write to the same socket
 * and take frames from the queue. mu_ guards the flags, the hook, the pause and the queue, and cv_
 * tells waiters of a connection, a frame or the end. write_mu_ guards the connection's descriptor,
 * so it cannot be closed under a sender. A sender holding write_mu_ takes mu_ to check for the
 * stop, so code holding mu_ must not wait for write_mu_.
 */
#include "fake_tcp_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kavro::test {

namespace {

// Copies the value's memory and reverses all its bytes on demand: on a little-endian machine 1 as
// int32_t gives 01 00 00 00, reversed 00 00 00 01.
template <typename T>
std::string wire_bytes(T v, bool reversed) {
  std::string s(sizeof v, '\0');
  std::memcpy(s.data(), &v, sizeof v);
  if (reversed) std::reverse(s.begin(), s.end());
  return s;
}

constexpr int POLL_MS = 20;

}  // namespace

std::string WireInt(int32_t v, bool reversed) { return wire_bytes(v, reversed); }
std::string WireReal(double v, bool reversed) { return wire_bytes(v, reversed); }

std::string WireText(std::string_view text) {
  std::string s(text);
  s.push_back('\0');
  return s;
}

std::string WireFrame(const HostFrame& f, bool reversed) {
  std::string body;
  for (const HostItem& item : f) {
    if (auto i = std::get_if<int32_t>(&item)) body += WireInt(*i, reversed);
    else if (auto d = std::get_if<double>(&item)) body += WireReal(*d, reversed);
    else body += WireText(std::get<std::string>(item));
  }
  // The length word counts its own four bytes: a frame of one integer and the text "ab" has a body
  // of 4 + 3 = 7 bytes and carries 11.
  return WireInt(static_cast<int32_t>(body.size() + 4), reversed) + body;
}

std::string WireOpening(bool reversed, double test, uint32_t word) {
  return wire_bytes(word, reversed) + WireReal(test, reversed);
}

bool HostMessage::Take(void* out, std::size_t n) {
  if (Left() < n) {
    ADD_FAILURE() << "read past the end of a frame of " << raw_.size() << " bytes";
    // Moving to the end makes later reads fail as well, instead of decoding bytes from the middle
    // of a field.
    pos_ = raw_.size();
    return false;
  }
  std::memcpy(out, raw_.data() + pos_, n);
  if (reversed_) std::reverse(static_cast<char*>(out), static_cast<char*>(out) + n);
  pos_ += n;
  return true;
}

int32_t HostMessage::Int() {
  int32_t v = 0;
  return Take(&v, sizeof v) ? v : 0;
}

double HostMessage::Real() {
  double v = 0.0;
  return Take(&v, sizeof v) ? v : 0.0;
}

std::string HostMessage::Text() {
  const std::size_t z = raw_.find('\0', pos_);
  if (z == std::string::npos) {
    ADD_FAILURE() << "text without its NUL at byte " << pos_;
    pos_ = raw_.size();
    return "";
  }
  std::string s = raw_.substr(pos_, z - pos_);
  pos_ = z + 1;
  return s;
}

FakeTcpHost::FakeTcpHost(bool reversed, std::chrono::milliseconds deadline)
    : reversed_(reversed), deadline_(Clock::now() + deadline) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_fd_ < 0) {
    ADD_FAILURE() << "fake host: no socket: " << std::strerror(errno);
    return;
  }
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sin.sin_port = 0;
  socklen_t len = sizeof sin;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 ||
      ::listen(listen_fd_, 1) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&sin), &len) != 0) {
    ADD_FAILURE() << "fake host: cannot listen: " << std::strerror(errno);
    ::close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  port_ = ntohs(sin.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

FakeTcpHost::~FakeTcpHost() { Close(); }

bool FakeTcpHost::Paused() {
  std::lock_guard<std::mutex> lock(mu_);
  return Clock::now() < resume_;
}

void FakeTcpHost::PauseReading(std::chrono::milliseconds d) {
  std::lock_guard<std::mutex> lock(mu_);
  resume_ = Clock::now() + d;
}

bool FakeTcpHost::Stopping() {
  std::lock_guard<std::mutex> lock(mu_);
  return stop_ || Clock::now() > deadline_;
}

void FakeTcpHost::Serve() {
  auto stopping = [this] { return Stopping(); };
  int fd = -1;
  while (!stopping()) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, POLL_MS) > 0) {
      fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd >= 0) break;
    }
  }
  if (fd >= 0) {
    {
      std::lock_guard<std::mutex> wlock(write_mu_);
      conn_fd_ = fd;
    }
    std::lock_guard<std::mutex> lock(mu_);
    connected_ = true;
    cv_.notify_all();
  }
  std::string buf;
  char chunk[65536];
  while (fd >= 0 && !stopping()) {
    if (Paused()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, POLL_MS) <= 0) continue;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    buf.append(chunk, static_cast<std::size_t>(n));
    bool garbage = false;
    // One recv may bring several frames or part of one: a 12-byte frame of which 7 bytes came
    // stays in buf until the other 5 arrive.
    while (buf.size() >= 4) {
      int32_t length = 0;
      std::memcpy(&length, buf.data(), 4);
      if (reversed_) length = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(length)));
      // The word counts itself, so less than 4 is no frame; a 0 would erase nothing and loop here
      // without end.
      if (length < 4) {
        garbage = true;
        break;
      }
      if (buf.size() < static_cast<std::size_t>(length)) break;
      HostMessage m(buf.substr(0, static_cast<std::size_t>(length)), reversed_);
      buf.erase(0, static_cast<std::size_t>(length));
      Hook hook;
      {
        std::lock_guard<std::mutex> lock(mu_);
        // A copy is called after mu_ is released, because the hook may send or use other methods
        // that lock mu_, and OnMessage may replace hook_ meanwhile.
        hook = hook_;
      }
      if (hook) hook(*this, m);
      std::lock_guard<std::mutex> lock(mu_);
      // Queued only after the hook has returned, so whoever takes this frame finds any answer the
      // hook sent already written. The hook read its own copy, so this one is still unread.
      frames_.push_back(std::move(m));
      cv_.notify_all();
    }
    if (garbage) break;
  }
  {
    std::lock_guard<std::mutex> wlock(write_mu_);
    if (conn_fd_ >= 0) {
      ::shutdown(conn_fd_, SHUT_RDWR);
      ::close(conn_fd_);
      conn_fd_ = -1;
    }
  }
  ::close(listen_fd_);
  listen_fd_ = -1;
  std::lock_guard<std::mutex> lock(mu_);
  // Set when no more frames can be queued; it wakes waiters that would otherwise sit out their
  // timeout.
  closed_ = true;
  cv_.notify_all();
}

bool FakeTcpHost::WaitConnected(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mu_);
  // connected_ stays true after the connection has ended, so true means that the engine connected
  // at some time, not that the link is still up.
  return cv_.wait_for(lock, timeout, [this] { return connected_ || closed_; }) && connected_;
}

void FakeTcpHost::SendRaw(std::string_view bytes) {
  if (!WaitConnected()) {
    ADD_FAILURE() << "fake host: the engine did not connect";
    return;
  }
  // Written without blocking, so that a write the engine never takes ends at
  // the host's deadline instead of hanging the test.
  std::lock_guard<std::mutex> wlock(write_mu_);
  std::size_t done = 0;
  while (conn_fd_ >= 0 && done < bytes.size() && !Stopping()) {
    pollfd p{conn_fd_, POLLOUT, 0};
    if (::poll(&p, 1, POLL_MS) <= 0) continue;
    const ssize_t n = ::send(conn_fd_, bytes.data() + done, bytes.size() - done,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done < bytes.size()) ADD_FAILURE() << "fake host: the engine took " << done << " of "
                                         << bytes.size() << " bytes";
}

void FakeTcpHost::SendOpening(double test, uint32_t word) {
  SendRaw(WireOpening(reversed_, test, word));
}

void FakeTcpHost::SendFrame(const HostFrame& f) { SendRaw(WireFrame(f, reversed_)); }

void FakeTcpHost::Close() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  // Serve sees the flag and closes the sockets itself. A hook must not call this, as the host's
  // thread would join itself; a second call finds nothing to join.
  if (thread_.joinable()) thread_.join();
}

void FakeTcpHost::Hangup() {
  std::lock_guard<std::mutex> wlock(write_mu_);
  // Only shuts down: the descriptor stays open until Serve, whose read loop then ends, closes it,
  // so its number cannot be reused while Serve still polls it.
  if (conn_fd_ >= 0) ::shutdown(conn_fd_, SHUT_RDWR);
}

std::optional<HostMessage> FakeTcpHost::NextMessage(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mu_);
  // Frames queued before the closure are still handed out; nullopt comes only when the queue is
  // empty at the timeout or after the closure.
  if (!cv_.wait_for(lock, timeout, [this] { return !frames_.empty() || closed_; }) ||
      frames_.empty())
    return std::nullopt;
  HostMessage m = std::move(frames_.front());
  frames_.pop_front();
  return m;
}

std::size_t FakeTcpHost::Queued() {
  std::lock_guard<std::mutex> lock(mu_);
  return frames_.size();
}

void FakeTcpHost::OnMessage(Hook hook) {
  std::lock_guard<std::mutex> lock(mu_);
  hook_ = std::move(hook);
}

}  // namespace kavro::test
