// Hosts for tests of the host protocol.
//
// LinkedHost: the engine's TCP client connected over loopback to a fake
// host, the opening message accepted and the client made the engine's host
// port, so that a test can call the protocol routines directly and see the
// frames they send.
//
// HostSession: a whole connected run of the program in this process
// (PROGRAM_MAIN with "-v4 127.0.0.1 <port>"): the host sends its opening
// message and start-up settings, answers the engine's frames by a policy
// and keeps every frame the engine sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine_test.h"
#include "fake_tcp_host.h"
#include "runctl/runctl.h"

namespace kavro::test {

// The code of an engine frame (its first integer), the frame left unread.
int32_t CodeOf(const HostMessage& m);
// The frames with this code.
std::vector<HostMessage> WithCode(const std::vector<HostMessage>& frames, int32_t code);
// The codes of the frames, in order.
std::vector<int32_t> CodesOf(const std::vector<HostMessage>& frames);
// The frame read with the item types of `like` (its values do not matter),
// as FrameText shows it; bytes left over are shown as " +n bytes".
std::string FrameAs(const HostMessage& m, const HostFrame& like);

class LinkedHost {
 public:
  explicit LinkedHost(std::chrono::milliseconds deadline = std::chrono::seconds(10));
  ~LinkedHost();
  LinkedHost(const LinkedHost&) = delete;
  LinkedHost& operator=(const LinkedHost&) = delete;

  // Writes the frames to the engine in one write, so that all of them have
  // arrived once the first has.
  void Send(const std::vector<HostFrame>& frames);
  // The frames the engine has sent since the last call: the engine sends a
  // mark of its own behind them, and they are collected up to it.
  std::vector<HostMessage> Sent();

  FakeTcpHost host;
  Exchange ex;
};

// A clean engine (EngineTest) with a LinkedHost made after the engine's
// reset, so that the reset does not undo the link.
class LinkedHostTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  LinkedHost& Link() { return *link_; }

 private:
  std::unique_ptr<LinkedHost> link_;
};

// argv of the program: its name "kavro", then the arguments.
class ProgramArgs {
 public:
  explicit ProgramArgs(std::vector<std::string> args);
  int argc() const { return static_cast<int>(text_.size()); }
  char** argv() { return argv_.data(); }

 private:
  std::vector<std::string> text_;
  std::vector<char*> argv_;
};

class HostSession {
 public:
  // The host's answer to one frame of the engine (code already read).
  using Policy = std::function<std::vector<HostFrame>(int32_t code, HostMessage& rest)>;

  // startup: the start-up messages (message 19 is not added).
  explicit HostSession(std::vector<HostFrame> startup,
                       std::chrono::milliseconds deadline = std::chrono::seconds(10));

  // Answers of the default policy: a grant of every step at the start of a
  // run, a verdict (from `verdicts`, else stop) at the end of a run, and -999
  // to the engine's -999.
  std::vector<HostFrame> DefaultReply(int32_t code, HostMessage& rest);
  Policy policy;
  std::deque<HostFrame> verdicts;

  // Runs the program connected to this host ("-v4", the options, the host
  // and port, then the arguments after them); the frames it sent are in
  // `frames` afterwards. Returns the exit status.
  int Run(const std::vector<std::string>& options = {},
          const std::vector<std::string>& after_port = {});
  // The same in a child process, which exits with the program's status;
  // wstatus is what waitpid saw. Returns 0, or -1 when no child was made.
  int RunInChild(int& wstatus);
  std::vector<HostMessage> frames;

  FakeTcpHost host;

 private:
  // The host's side of a run: the policy hooked in, the opening message and
  // the settings sent; and, after the program, the frames collected.
  void Start();
  void Finish();
  std::vector<std::string> Arguments(const std::vector<std::string>& options,
                                     const std::vector<std::string>& after_port) const;

  std::vector<HostFrame> startup_;
  std::thread feeder_;
};

}  // namespace kavro::test
