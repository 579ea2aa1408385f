// The stream-socket layer under the host link: a thin layer over the POSIX
// socket calls, so that the client above it sees plain handles, counts and
// error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::sock {

using Handle = int;
constexpr Handle NO_SOCKET = -1;

// An IPv4 address in network byte order.
struct Address {
  uint32_t ipv4 = 0;
};

// Start-up and shut-down of the socket layer (nothing to do on POSIX).
bool Startup();
void Cleanup();

// Resolves a host name or a dotted address; false when it cannot.
bool Resolve(std::string_view host, Address& out);

// A new TCP stream socket, or NO_SOCKET.
Handle OpenStream();
// Turns Nagle's algorithm off; false on failure.
bool NoDelay(Handle s);
// Connects to address and port; false on failure (ErrorText tells why).
bool Connect(Handle s, const Address& addr, uint16_t port);

// Writes all n bytes, repeating partial writes and interrupted calls, without
// raising a broken-pipe signal. The count written (n), 0 when the socket
// stops taking bytes, -1 on an error.
long SendAll(Handle s, const void* bytes, std::size_t n);
// Reads at most n bytes, waiting for at least one; repeats interrupted calls.
// The count read, 0 when the peer has closed, -1 on an error.
long Recv(Handle s, void* bytes, std::size_t n);
// Bytes that can be read without waiting, -1 on an error.
long Available(Handle s);
// Without waiting, whether the peer has closed the connection (1), the
// connection has failed (-1), or neither is known (0). Bytes that wait
// unread count as neither.
int PeerGone(Handle s);
void Close(Handle s);

// The system's text for the last error code.
std::string ErrorText();

}  // namespace kavro::sock
