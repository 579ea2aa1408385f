// The engine-callable host routines, over the TCP client and over the
// recording host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/engine_test.h"
#include "support/fake_tcp_host.h"
#include "support/recording_host.h"
#include "runctl/runctl.h"

namespace kavro::test {
namespace {

using namespace std::string_literals;

// Checks the HOST_ routines by what arrives at the other end and by what the engine's variables
// hold afterwards. The fixture joins an Exchange to a fake TCP host and publishes it through the
// global HOST_PORT, which the routines work through. Put calls gather items until HOST_SEND turns
// them into one message; HOST_RECV takes in a message whose items the get calls then read in
// order. The plain tests at the end do without the socket and use a RecordingHost, whose queue and
// sent list stand in for the peer.
class HostRoutinesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    capture_ = std::make_unique<ConsoleCapture>();
    ASSERT_TRUE(ex_.Connect("127.0.0.1", host_.Port()));
    ASSERT_TRUE(host_.WaitConnected());
    HOST_PORT = &ex_;
    host_.SendOpening();
  }
  void TearDown() override {
    // HOST_PORT points into this fixture, so it is cleared before ex_ is destroyed; otherwise the
    // global would dangle into the next test.
    HOST_PORT = nullptr;
    capture_.reset();
    EngineTest::TearDown();
  }
  const std::string& Errors() const { return capture_->errors(); }

  Exchange ex_;
  FakeTcpHost host_{false, std::chrono::seconds(10)};

 private:
  std::unique_ptr<ConsoleCapture> capture_;
};

TEST_F(HostRoutinesTest, PutstrSendsTheGivenLengthWithoutRelyingOnANul) {
  const Text34 padded("snap.snp");  // 34 characters, no NUL anywhere
  const std::string long_text(600, 'x');
  HOST_PUTINT(0, 14);
  HOST_PUTSTR(0, padded.view());
  HOST_PUTSTR(0, long_text);
  // The s suffix keeps the embedded NUL and the characters after it in the string, so the cut at
  // "cut" is the routine's doing.
  HOST_PUTSTR(0, "cut\0here"s);
  HOST_PUTFMT(0, 1234.5678);
  HOST_PUTREAL(0, -0.25);
  // The first 4 belongs to the message itself, not to an item. Texts count one byte beyond their
  // characters: 34 + 1, 511 + 1, 3 + 1 and 4 + 1.
  EXPECT_EQ(HOST_SEND(0), 4 + 4 + 35 + 512 + 4 + 5 + 8);
  auto m = host_.NextMessage();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Int(), 14);
  EXPECT_EQ(m->Text(), "snap.snp" + std::string(26, ' '));  // trailing blanks sent
  EXPECT_EQ(m->Text(), std::string(511, 'x'));
  EXPECT_EQ(m->Text(), "cut");
  EXPECT_EQ(m->Text(), "1235");
  EXPECT_EQ(m->Real(), -0.25);
  EXPECT_TRUE(m->AtEnd());
}

TEST_F(HostRoutinesTest, GetroutinesFillFixedTextsAndFailPastTheMessage) {
  host_.SendFrame({int32_t{10}, std::string(40, 'n'), "abc"s, 0.5, std::string(600, 'z')});
  ASSERT_TRUE(HOST_RECV(0, true));
  int32_t code = -1;
  Text34 name;
  Text12 other;
  double r = 0.0;
  char wide[700];
  EXPECT_TRUE(HOST_GETINT(0, code));
  EXPECT_EQ(code, 10);
  EXPECT_TRUE(HOST_GETSTR(0, name));
  EXPECT_EQ(name.str(), std::string(34, 'n'));  // cut to 34 characters
  EXPECT_TRUE(HOST_GETSTR(0, other));
  EXPECT_EQ(other.str(), "abc         ");
  EXPECT_TRUE(HOST_GETREAL(0, r));
  EXPECT_EQ(r, 0.5);
  EXPECT_TRUE(HOST_GETSTR(0, 700, wide));
  EXPECT_EQ(std::string(wide, 700), std::string(511, 'z') + std::string(189, ' '));
  EXPECT_EQ(HOST_REMAINING(0), 0);

  // Non-default values go in first, so that the zeros and blanks below prove a failed read clears
  // its target.
  other = "kept";
  code = -1;
  r = -1.0;
  EXPECT_FALSE(HOST_GETINT(0, code));
  EXPECT_FALSE(HOST_GETREAL(0, r));
  EXPECT_FALSE(HOST_GETSTR(0, other));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(r, 0.0);
  EXPECT_TRUE(other.is_blank());
  // Three reads failed, yet the text appears once.
  EXPECT_EQ(Errors(), "Exchange Error: Read beyond the end of the message.");
}

TEST_F(HostRoutinesTest, ClosedLinkEndsTheWaitAndCountsAsDead) {
  host_.SendFrame({int32_t{19}});
  host_.Close();
  int32_t code = 0;
  int messages = 0;
  // A caller's blocking wait: it must end once the host has gone.
  while (!HOST_DEAD(0)) {
    // The short circuit matters: a get after a failed receive could zero code, which must still be
    // 19 after the loop.
    if (HOST_RECV(0, true) && HOST_GETINT(0, code)) ++messages;
  }
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(code, 19);
  EXPECT_FALSE(HOST_RECV(0, false));
  EXPECT_EQ(Errors(), "Exchange Error: Unexpected closure of transport mechanism.");
}

TEST(HostRoutines, OnlyChannelZeroAndNoHostStandAlone) {
  ENGINE_RESET();
  int32_t v = 5;
  EXPECT_TRUE(HOST_DEAD(0));
  EXPECT_FALSE(HOST_RECV(0, true));
  EXPECT_EQ(HOST_SEND(0), 0);
  EXPECT_FALSE(HOST_GETINT(0, v));
  EXPECT_EQ(v, 0);

  RecordingHost host;
  // Dropped rather than held back: the later message on channel 0 contains just the 8.
  HOST_PUTINT(1, 7);
  EXPECT_EQ(HOST_SEND(1), 0);
  EXPECT_TRUE(HOST_DEAD(1));
  HOST_PUTINT(0, 8);
  EXPECT_EQ(HOST_SEND(0), 8);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(FrameText(host.sent[0]), "[8]");
}

// Exponent form starts below 1e-4 and where four digits can't reach the units: 0.000125 stays
// fixed, 12346 becomes 1.235e+04. Trailing zeros go.
TEST(HostRoutines, PutfmtWritesFourSignificantDigits) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {1234.5678, "1235"}, {0.5, "0.5"},          {0.0, "0"},
      {-1.0, "-1"},        {1e-5, "1e-05"},       {12346.0, "1.235e+04"},
      {100000.0, "1e+05"}, {0.000125, "0.000125"}, {-3.14159, "-3.142"},
  };
  RecordingHost host;
  for (const auto& c : cases) HOST_PUTFMT(0, c.v);
  HOST_SEND(0);
  ASSERT_EQ(host.sent.size(), 1u);
  ASSERT_EQ(host.sent[0].size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(std::get<std::string>(host.sent[0][i]), cases[i].text) << cases[i].v;
}

TEST(HostRoutines, RecordingHostThatRunsOutOfMessagesCountsAsClosed) {
  RecordingHost host;
  host.Queue({int32_t{11}, "snap.snp"s, 0.2});
  ASSERT_TRUE(HOST_RECV(0, false));
  EXPECT_EQ(HOST_REMAINING(0), 4 + 9 + 8);
  Text34 name;
  double t = 0.0;
  int32_t code = 0;
  EXPECT_TRUE(HOST_GETINT(0, code));
  EXPECT_TRUE(HOST_GETSTR(0, name));
  // A read of the wrong type must not consume the item, or the HOST_GETREAL after it would miss
  // 0.2.
  EXPECT_FALSE(HOST_GETINT(0, code));  // the next item is a real
  EXPECT_TRUE(HOST_GETREAL(0, t));
  EXPECT_EQ(name, "snap.snp");
  EXPECT_EQ(t, 0.2);
  EXPECT_FALSE(HOST_RECV(0, false));  // nothing waiting: not closed
  EXPECT_FALSE(HOST_DEAD(0));
  EXPECT_FALSE(HOST_RECV(0, true));   // a wait on nothing: the host has gone
  EXPECT_TRUE(HOST_DEAD(0));
}

}  // namespace
}  // namespace kavro::test
