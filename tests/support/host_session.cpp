/*
 * Ties the fake host to the engine, either as a bare link for calling protocol routines or as a
 * full program run. In a full run three threads work together: a feeder sends the opening and
 * start-up frames once the engine connects, the host's thread answers frames through the policy,
 * and the calling thread runs the program or waits for the child that does. Afterwards the feeder
 * is joined and the queued frames are moved into the result list, which is therefore complete only
 * after the run.
 */
#include "host_session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace kavro::test {

namespace {
// The mark LinkedHost::Sent puts behind the engine's frames.
constexpr int32_t SENT_MARK = -123456789;

// The frames one after another, as one write sends them.
std::string wire_frames(const std::vector<HostFrame>& frames, bool reversed) {
  std::string bytes;
  for (const HostFrame& f : frames) bytes += WireFrame(f, reversed);
  return bytes;
}
}  // namespace

// Reads from a copy, so the caller's read position stays. A frame too short for an integer gives
// INT32_MIN instead of a test failure.
int32_t CodeOf(const HostMessage& m) {
  HostMessage copy = m;
  return copy.Left() >= 4 ? copy.Int() : INT32_MIN;
}

std::vector<HostMessage> WithCode(const std::vector<HostMessage>& frames, int32_t code) {
  std::vector<HostMessage> out;
  for (const HostMessage& m : frames)
    if (CodeOf(m) == code) out.push_back(m);
  return out;
}

std::vector<int32_t> CodesOf(const std::vector<HostMessage>& frames) {
  std::vector<int32_t> out;
  for (const HostMessage& m : frames) out.push_back(CodeOf(m));
  return out;
}

std::string FrameAs(const HostMessage& m, const HostFrame& like) {
  HostMessage r = m;
  HostFrame got;
  for (const HostItem& item : like) {
    if (std::holds_alternative<int32_t>(item))
      got.emplace_back(r.Int());
    else if (std::holds_alternative<double>(item))
      got.emplace_back(r.Real());
    else
      got.emplace_back(r.Text());
  }
  std::string text = FrameText(got);
  if (!r.AtEnd()) text += " +" + std::to_string(r.Left()) + " bytes";
  return text;
}

LinkedHost::LinkedHost(std::chrono::milliseconds deadline) : host(false, deadline) {
  EXPECT_TRUE(ex.Connect("127.0.0.1", host.Port()));
  EXPECT_TRUE(host.WaitConnected());
  host.SendOpening();
  HOST_PORT = &ex;
  HOSTCONN = LTRUE;
}

LinkedHost::~LinkedHost() {
  // Clears the pointer only while it is still this link's, so that a port set by other code
  // meanwhile survives.
  if (HOST_PORT == &ex) HOST_PORT = nullptr;
}

void LinkedHost::Send(const std::vector<HostFrame>& frames) {
  host.SendRaw(wire_frames(frames, host.Reversed()));
}

std::vector<HostMessage> LinkedHost::Sent() {
  std::vector<HostMessage> out;
  // A link that is dead or cannot send the mark gives no end sign, so the loop then stops at the
  // first 200 ms without a frame.
  const bool marked = !ex.Dead() && (ex.PutInt(SENT_MARK), ex.Send() > 0);
  for (;;) {
    auto m = host.NextMessage(marked ? std::chrono::seconds(5) : std::chrono::milliseconds(200));
    if (!m) break;
    if (marked && CodeOf(*m) == SENT_MARK) break;
    out.push_back(*m);
  }
  return out;
}

void LinkedHostTest::SetUp() {
  EngineTest::SetUp();
  link_ = std::make_unique<LinkedHost>();
}

void LinkedHostTest::TearDown() {
  link_.reset();
  EngineTest::TearDown();
}

ProgramArgs::ProgramArgs(std::vector<std::string> args) : text_(std::move(args)) {
  text_.insert(text_.begin(), "kavro");
  // Pointers are taken only after the insertion, which moves the strings; short ones may hold
  // their characters inside the object, so earlier pointers would dangle.
  for (std::string& t : text_) argv_.push_back(t.data());
  argv_.push_back(nullptr);
}

HostSession::HostSession(std::vector<HostFrame> startup, std::chrono::milliseconds deadline)
    : host(false, deadline), startup_(std::move(startup)) {
  policy = [this](int32_t code, HostMessage& rest) { return DefaultReply(code, rest); };
}

std::vector<HostFrame> HostSession::DefaultReply(int32_t code, HostMessage&) {
  switch (code) {
    case 2:
      return {{int32_t{1}, int32_t{1'000'000'000}}};
    case 0: {
      if (verdicts.empty()) return {{int32_t{0}}};
      HostFrame v = verdicts.front();
      verdicts.pop_front();
      return {v};
    }
    case -999:
      return {{int32_t{-999}}};
    default:
      return {};
  }
}

void HostSession::Start() {
  // The policy runs in the host's thread only; the verdicts are its own
  // while the program runs.
  host.OnMessage([this](FakeTcpHost& h, HostMessage m) {
    const int32_t code = m.Int();
    const std::string bytes = wire_frames(policy(code, m), h.Reversed());
    if (!bytes.empty()) h.SendRaw(bytes);
  });
  // SendRaw waits for the engine's connection, which is made only once the program runs, so it
  // needs a thread of its own; called here directly it would hold up the start.
  feeder_ = std::thread([this] {
    host.SendRaw(WireOpening(host.Reversed()) + wire_frames(startup_, host.Reversed()));
  });
}

void HostSession::Finish() {
  feeder_.join();
  // The program has closed the link: every frame it sent is queued.
  while (auto m = host.NextMessage(std::chrono::seconds(2))) frames.push_back(*m);
  host.OnMessage(nullptr);
}

std::vector<std::string> HostSession::Arguments(const std::vector<std::string>& options,
                                               const std::vector<std::string>& after_port) const {
  std::vector<std::string> args = {"-v4"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"127.0.0.1", std::to_string(host.Port())});
  args.insert(args.end(), after_port.begin(), after_port.end());
  return args;
}

int HostSession::Run(const std::vector<std::string>& options,
                     const std::vector<std::string>& after_port) {
  Start();
  ProgramArgs a(Arguments(options, after_port));
  const int status = PROGRAM_MAIN(a.argc(), a.argv());
  Finish();
  return status;
}

int HostSession::RunInChild(int& wstatus) {
  Start();
  ProgramArgs a(Arguments({}, {}));
  const pid_t pid = ::fork();
  // The child has a copy of only the forking thread, so feeder and host go on in the parent. _exit
  // ends the child without the test's cleanup, such as joining threads it does not have.
  if (pid == 0) ::_exit(PROGRAM_MAIN(a.argc(), a.argv()));
  int rc = -1;
  if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid) rc = 0;
  Finish();
  return rc;
}

}  // namespace kavro::test
