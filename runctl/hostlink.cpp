/*
 * Forwards each call to the connection in HOST_PORT; while that is null, puts do nothing and
 * HOST_SEND returns 0, the same value as a failed send.
 */
#include "runctl/hostlink.h"

#include "storage/state.h"

namespace kavro {

HostPort* HOST_PORT = nullptr;

namespace {
// Only forgets the port; nothing is deleted here.
void reset_host_port() { HOST_PORT = nullptr; }
}  // namespace

KAVRO_RESET_HOOK(reset_host_port);

void HOST_PUTINT(int /*ch*/, int32_t v) {
  if (HOST_PORT) HOST_PORT->PutInt(v);
}

void HOST_PUTREAL(int /*ch*/, double v) {
  if (HOST_PORT) HOST_PORT->PutDouble(v);
}

void HOST_PUTSTR(int /*ch*/, std::string_view text) {
  if (!HOST_PORT) return;
  if (text.size() > 511) text = text.substr(0, 511);
  HOST_PORT->PutString(text);
}

int HOST_SEND(int /*ch*/) { return HOST_PORT ? HOST_PORT->Send() : 0; }

}  // namespace kavro
