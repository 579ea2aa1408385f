// Notifications of the case code and user models to the host: a named value
// of a component (messages 11 to 13).
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The header of a notification; a = -1 marks one without a first identifier.
bool start(int32_t code, int32_t a, int32_t b) {
  if (!LTEST(HOSTCONN)) return false;
  HOST_PUTINT(0, code);
  HOST_PUTINT(0, a);
  HOST_PUTINT(0, b);
  return true;
}

void finish(std::string_view name) {
  HOST_PUTSTR(0, name);
  HOST_SEND(0);
}

void notify_real(int32_t a, int32_t b, double value, std::string_view name) {
  if (!start(11, a, b)) return;
  HOST_PUTREAL(0, value);
  finish(name);
}

void notify_int(int32_t a, int32_t b, int32_t value, std::string_view name) {
  if (!start(12, a, b)) return;
  HOST_PUTINT(0, value);
  finish(name);
}

void notify_text(int32_t a, int32_t b, double value, std::string_view name) {
  if (!start(13, a, b)) return;
  HOST_PUTFMT(0, value);
  finish(name);
}

}  // namespace

void NOTIFYDBL(int32_t id, double value, std::string_view name) { notify_real(-1, id, value, name); }
void NOTIFYDBL_ID(int32_t id1, int32_t id2, double value, std::string_view name) {
  notify_real(id1, id2, value, name);
}
void NOTIFYINT(int32_t id, int32_t value, std::string_view name) { notify_int(-1, id, value, name); }
void NOTIFYINT_ID(int32_t id1, int32_t id2, int32_t value, std::string_view name) {
  notify_int(id1, id2, value, name);
}
void NOTIFYTXT(int32_t id, double value, std::string_view name) { notify_text(-1, id, value, name); }
void NOTIFYTXT_ID(int32_t id1, int32_t id2, double value, std::string_view name) {
  notify_text(id1, id2, value, name);
}

}  // namespace kavro
