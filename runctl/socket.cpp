/*
 * Wraps blocking IPv4 TCP calls and keeps no state of its own; the handle and errno are all that
 * link one call to the next. A client resolves a name, opens a stream, connects it to the resolved
 * address and then exchanges bytes until it closes the handle. Sends, reads and polls that a
 * signal interrupts are repeated here.
 */
#include "runctl/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kavro::sock {

bool Startup() { return true; }

void Cleanup() {}

bool Resolve(std::string_view host, Address& out) {
  const std::string name(host);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
  // The AF_INET hint makes each list entry a sockaddr_in, so this copy has the right size; only
  // the first address is used.
  sockaddr_in sin{};
  std::memcpy(&sin, list->ai_addr, sizeof sin);
  out.ipv4 = sin.sin_addr.s_addr;
  ::freeaddrinfo(list);
  return true;
}

Handle OpenStream() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  return s < 0 ? NO_SOCKET : s;
}

bool NoDelay(Handle s) {
  const int one = 1;
  return ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0;
}

bool Connect(Handle s, const Address& addr, uint16_t port) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_port = htons(port);
  sin.sin_addr.s_addr = addr.ipv4;
  int rc;
  do {
    rc = ::connect(s, reinterpret_cast<const sockaddr*>(&sin), sizeof sin);
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
}

long SendAll(Handle s, const void* bytes, std::size_t n) {
  const char* p = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < n) {
    // If 4 of 10 bytes go out, the next pass sends 6 from offset 4. An error returns -1 without
    // telling how many went before it.
    const ssize_t k = ::send(s, p + done, n - done, MSG_NOSIGNAL);
    if (k < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (k == 0) return 0;
    done += static_cast<std::size_t>(k);
  }
  return static_cast<long>(done);
}

long Recv(Handle s, void* bytes, std::size_t n) {
  for (;;) {
    const ssize_t k = ::recv(s, bytes, n, 0);
    if (k < 0 && errno == EINTR) continue;
    return static_cast<long>(k);
  }
}

long Available(Handle s) {
  int n = 0;
  if (::ioctl(s, FIONREAD, &n) < 0) return -1;
  return n;
}

int PeerGone(Handle s) {
  pollfd p{s, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, 0);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return -1;
  if (rc == 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return 0;
  char byte;
  ssize_t k;
  do {
    // An orderly close also polls as readable, and only a read of 0 tells it from data. Peeking
    // leaves the byte for Recv.
    k = ::recv(s, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  } while (k < 0 && errno == EINTR);
  if (k == 0) return 1;
  if (k < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  return 0;
}

void Close(Handle s) {
  if (s != NO_SOCKET) ::close(s);
}

// Call this before anything else can overwrite errno.
std::string ErrorText() { return std::generic_category().message(errno); }

}  // namespace kavro::sock
