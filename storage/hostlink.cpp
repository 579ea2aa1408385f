#include "storage/hostlink.h"

#include <algorithm>
#include <charconv>

#include "storage/bindings.h"
#include "storage/state.h"

namespace kavro {

HostLink* HOST_PORT = nullptr;

namespace {
void reset_host_port() { HOST_PORT = nullptr; }

// The port of a channel; only channel 0 exists.
HostLink* port(int ch) { return ch == 0 ? HOST_PORT : nullptr; }
}  // namespace

KAVRO_RESET_HOOK(reset_host_port);

int HOST_SEND(int ch) {
  HostLink* p = port(ch);
  return p ? p->Send() : 0;
}

bool HOST_RECV(int ch, bool blocking) {
  HostLink* p = port(ch);
  return p ? p->Receive(blocking) : false;
}

bool HOST_DEAD(int ch) {
  HostLink* p = port(ch);
  return p == nullptr || p->Dead();
}

int HOST_REMAINING(int ch) {
  HostLink* p = port(ch);
  return p ? p->Remaining() : 0;
}

namespace {
// One field of the received message through the port's get, zero when the
// message has no such field.
template <typename T>
bool get_field(int ch, T& v, bool (HostLink::*get)(T&)) {
  HostLink* p = port(ch);
  T t{};
  const bool ok = p && (p->*get)(t);
  v = ok ? t : T{};
  return ok;
}
}  // namespace

bool HOST_GETINT(int ch, int32_t& v) { return get_field(ch, v, &HostLink::GetInt); }

bool HOST_GETREAL(int ch, double& v) { return get_field(ch, v, &HostLink::GetDouble); }

bool HOST_GETSTR(int ch, int n, char* text) {
  HostLink* p = port(ch);
  char got[HOST_TEXT_MAX + 1] = {};
  const bool ok = p && p->GetString(got, static_cast<int>(sizeof got));
  if (n >= 1) C2FSTR(text, ok ? std::string_view(got) : std::string_view(), n);
  return ok;
}

void HOST_RESERVE(int ch, int64_t bytes) {
  // Far beyond any message the host takes; keeps the sum within int.
  constexpr int64_t MOST = int64_t{1} << 30;
  HostLink* p = port(ch);
  if (p && bytes > 0) p->Reserve(static_cast<int>(std::min(bytes, MOST)));
}

void HOST_PUTINT(int ch, int32_t v) {
  if (HostLink* p = port(ch)) p->PutInt(v);
}

void HOST_PUTREAL(int ch, double v) {
  if (HostLink* p = port(ch)) p->PutDouble(v);
}

void HOST_PUTFMT(int ch, double v) {
  // Four significant digits, fixed or exponent form as "%.4g" chooses, in the
  // "C" notation whatever the locale.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4);
  HOST_PUTSTR(ch, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void HOST_PUTSTR(int ch, std::string_view text) {
  HostLink* p = port(ch);
  if (!p) return;
  const std::size_t z = text.find('\0');
  if (z != std::string_view::npos) text = text.substr(0, z);
  if (text.size() > HOST_TEXT_MAX) text = text.substr(0, HOST_TEXT_MAX);
  p->PutString(text);
}

}  // namespace kavro
