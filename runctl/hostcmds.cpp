// The host's run-time commands and the engine's replies to them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/exchange.h"
#include "runctl/hostfields.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// Command codes.
constexpr int32_t HC_STOP = 0;
constexpr int32_t HC_GRANT = 1;
constexpr int32_t HC_SUBSCRIBE = 2;
constexpr int32_t HC_UNSUBSCRIBE = 3;
constexpr int32_t HC_SLIDER = 4;
constexpr int32_t HC_PRINT_STEP = 5;
constexpr int32_t HC_READBACK = 6;
constexpr int32_t HC_BUTTON = 7;
constexpr int32_t HC_MONITOR = 8;
constexpr int32_t HC_SNAPSHOT = 15;
constexpr int32_t HC_TX = 21;
constexpr int32_t HC_GO_ON = 22;
constexpr int32_t HC_LAST_RUN = 23;

// The timing workload of a grant of n below 1 is -1000 n iterations, at most
// this many (a few tens of milliseconds).
constexpr int64_t PROBE_MAX = 10'000'000;

// A read-back reply is kept within the longest message the link takes.
constexpr int32_t READBACK_MAX = (EXCHANGE_MAX_MESSAGE - 16) / 8;

// 1 with n below 1: a fixed workload by which the host times the engine,
// then the step and time.
void TIMINGPROBE(int32_t n) {
  const int64_t iterations = std::min(-1000 * int64_t{n}, PROBE_MAX);
  // volatile, so that the unused result is still computed.
  volatile double x = 1.123456789;
  for (int64_t i = 1; i <= iterations; ++i) x = i % 2 == 1 ? std::sqrt(x) : x * x;
  SEND_STEP();
}

void grant(int32_t& credit) {
  HostFields f;
  int32_t n = 0;
  if (!f.Int(n)) return HOST_INCOMPLETE(HC_GRANT);
  if (n < 1) return TIMINGPROBE(n);
  credit = static_cast<int32_t>(std::min<int64_t>(int64_t{credit} + n, INT32_MAX));
}

void reply(int32_t code, int32_t value) {
  HOST_PUTINT(0, code);
  HOST_PUTINT(0, value);
  HOST_SEND(0);
}

// 2: the identifier joins the values sent after every output step, while
// fewer than SUBS_MAX are subscribed.
void SUBSCRIBE() {
  HostFields f;
  int32_t id = 0;
  if (!f.Int(id)) return HOST_INCOMPLETE(HC_SUBSCRIBE);
  if (SUBSCOUNT >= SUBS_MAX) return;
  SUBSLIST[SUBSCOUNT++] = id;
  reply(7, id);
}

// 3: the first subscription of the identifier goes, the later ones move up.
// Answered whenever the list is not empty, also when id is not in it.
void UNSUBSCRIBE() {
  HostFields f;
  int32_t id = 0;
  if (!f.Int(id)) return HOST_INCOMPLETE(HC_UNSUBSCRIBE);
  if (SUBSCOUNT <= 0) return;
  int32_t* end = SUBSLIST + SUBSCOUNT;
  int32_t* at = std::find(SUBSLIST, end, id);
  if (at != end) {
    std::copy(at + 1, end, at);
    --SUBSCOUNT;
  }
  reply(8, id);
}

// A control index outside CX (or TX) is a fault of the case or the host that
// ends the run under the routine's name.
[[noreturn]] void invalid_control(std::string_view text, std::string_view routine) {
  NONSTD_MSG(0, 0, 1, text);
  ABNORMAL_END(routine, 0);
}

// The control index and value of message 4 or 7; a control index outside CX
// ends the run. False when the message is incomplete.
bool read_control(int32_t code, std::string_view invalid, std::string_view routine, int32_t& k,
                  double& v) {
  HostFields f;
  if (!f.Int(k)) {
    HOST_INCOMPLETE(code);
    return false;
  }
  if (!CX.contains(k)) invalid_control(invalid, routine);
  if (!f.Real(v)) {
    HOST_INCOMPLETE(code);
    return false;
  }
  return true;
}

// 4: a slider, switch or dial.
void SET_VAR() {
  int32_t k = 0;
  double v = 0.0;
  if (!read_control(HC_SLIDER, "Invalid address of Slider/Switch/Dial", "SET_VAR", k, v)) return;
  CX(k) = v;
  reply(9, k);
}

// 5: a new output interval. A value that is not a finite positive number
// would leave the run writing every step or never, and would be carried into
// the next snapshot: it is refused and the interval kept. Below the time step
// it is raised to it, as a case file's or a snapshot's would be.
void print_step() {
  HostFields f;
  double v = 0.0;
  if (!f.Real(v)) return HOST_INCOMPLETE(HC_PRINT_STEP);
  if (!(std::isfinite(v) && v > 0.0)) {
    WRITE_LIST(CONSOLE_UNIT, {"Print step from the host is not a positive number, ignored:", v});
    return;
  }
  PRINT_STEP = std::max(DELT, v);
}

// 6: the values of id and of the count - 1 identifiers after it.
void READBACK() {
  HostFields f;
  int32_t id = 0;
  int32_t count = 0;
  f.Int(id);
  f.Int(count);
  if (!f.Complete()) return HOST_INCOMPLETE(HC_READBACK);
  count = std::min(count, READBACK_MAX);
  // At most a real per value: the reply's buffer grows once.
  HOST_RESERVE(0, 12 + int64_t{std::max(count, 0)} * 8);
  HOST_PUTINT(0, 6);
  HOST_PUTINT(0, id);
  HOST_PUTINT(0, count);
  for (int32_t e = 0; e < count; ++e) PUT_ID_VALUE(id, e);
  HOST_SEND(0);
}

// 7: a push button, held for one step.
void SET_BUTTON() {
  int32_t k = 0;
  double v = 0.0;
  if (!read_control(HC_BUTTON, "Invalid address of Push Button", "SET_BUTTON", k, v)) return;
  if (BTNCOUNT >= BTN_MAX) return;
  BTNSTACK[BTNCOUNT] = k;
  BTNOLDVAL[BTNCOUNT] = CX(k);
  ++BTNCOUNT;
  CX(k) = v;
}

// 21: transmitter values, pairs (k, v) up to a k of 0 or below. The pairs
// are taken only from a message that holds its end mark.
void GET_TXARRAY() {
  HostFields f;
  struct Pair {
    int32_t k;
    double v;
  };
  std::vector<Pair> pairs;
  for (;;) {
    Pair p{0, 0.0};
    if (!f.Int(p.k)) return HOST_INCOMPLETE(HC_TX);
    if (p.k <= 0) break;
    if (!f.Real(p.v)) return HOST_INCOMPLETE(HC_TX);
    pairs.push_back(p);
  }
  for (const Pair& p : pairs) {
    if (!TX.contains(p.k)) invalid_control("Invalid element of TX array", "GET_TXARRAY");
    TX(p.k) = p.v;
  }
}

void snapshot_now() {
  RUNIV08 = LTRUE;
  WRITESNP();
  RUNIV08 = LFALSE;
}

}  // namespace

void HOST_CMDS(int32_t& credit, int32_t& status) {
  RUNIV08 = LFALSE;
  status = 0;
  for (;;) {
    const bool wait = credit <= 0;
    if (!HOST_RECV(0, wait)) {
      // Nothing waiting; or the link is gone, which counts as the host's stop.
      if (wait || HOST_DEAD(0)) status = 1;
      return;
    }
    int32_t code = 0;
    HOST_GETINT(0, code);
    switch (code) {
      case HC_STOP:
        status = 1;
        return;
      case HC_GO_ON:
        status = 2;
        return;
      case HC_GRANT:
        grant(credit);
        break;
      case HC_SUBSCRIBE:
        SUBSCRIBE();
        break;
      case HC_UNSUBSCRIBE:
        UNSUBSCRIBE();
        break;
      case HC_SLIDER:
        SET_VAR();
        break;
      case HC_PRINT_STEP:
        print_step();
        break;
      case HC_READBACK:
        READBACK();
        break;
      case HC_BUTTON:
        SET_BUTTON();
        break;
      case HC_MONITOR:
        SEND_MONITOR();
        break;
      case HC_SNAPSHOT:
        snapshot_now();
        break;
      case HC_TX:
        GET_TXARRAY();
        break;
      case HC_LAST_RUN:
        NRUNS = NRUN;
        LASTRUN = LTRUE;
        break;
      default:
        WRITE_LIST(CONSOLE_UNIT, {"Unimplemented message #", code});
        break;
    }
  }
}

void CLEAR_BTNSTACK() { BTNCOUNT = 0; }

void RESTORE_BTNS() {
  for (int32_t j = BTNCOUNT - 1; j >= 0; --j) {
    const int32_t k = BTNSTACK[j];
    if (CX.contains(k)) CX(k) = BTNOLDVAL[j];
  }
  BTNCOUNT = 0;
}

}  // namespace kavro
