// The TCP client of the host link against a host over loopback: byte order,
// framing, reads bounded by the message, and links that fail or close.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/engine_test.h"
#include "support/fake_tcp_host.h"
#include "runctl/runctl.h"

namespace kavro::test {
namespace {

using namespace std::string_literals;

class ExchangeLinkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    capture_ = std::make_unique<ConsoleCapture>();
  }
  void TearDown() override {
    host_.reset();
    capture_.reset();
    EngineTest::TearDown();
  }

  // Connects the client to a new host with the given byte order.
  void Link(bool reversed = false) {
    host_.emplace(reversed, std::chrono::seconds(10));
    ASSERT_TRUE(ex_.Connect("127.0.0.1", host_->Port()));
    ASSERT_TRUE(host_->WaitConnected());
  }
  // Linked, opening message accepted.
  void Open(bool reversed = false) {
    ASSERT_NO_FATAL_FAILURE(Link(reversed));
    host_->SendOpening();
  }

  // Waits until at least n bytes are waiting on the client's socket.
  bool WaitPending(int n) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (ex_.Pending() < n) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The next field, which the message must hold.
  int32_t Int() {
    int32_t v = 0;
    EXPECT_TRUE(ex_.GetInt(v)) << "no integer left";
    return v;
  }
  double Real() {
    double v = 0.0;
    EXPECT_TRUE(ex_.GetDouble(v)) << "no real left";
    return v;
  }
  // The next text, cut to cap - 1 characters.
  std::string Text(int cap = 64) {
    std::string buf(static_cast<std::size_t>(cap), '#');
    EXPECT_TRUE(ex_.GetString(buf.data(), cap)) << "no text left";
    return buf.c_str();
  }

  const std::string& Errors() const { return capture_->errors(); }
  void ClearErrors() { capture_->clear(); }
  FakeTcpHost& Host() { return *host_; }

  Exchange ex_;
  std::optional<FakeTcpHost> host_;

 private:
  std::unique_ptr<ConsoleCapture> capture_;
};

// ---- byte order ----

struct OrderCase {
  const char* name;
  bool reversed;
  std::string opening_word;  // the order word as it comes on the wire
  std::string in;            // [22, 'ab'] from the host
  std::string out;           // [5, 2.25, 'xyz'] from the engine
};

TEST_F(ExchangeLinkTest, ByteOrderOfTheOpeningMessageGovernsBothDirections) {
  const OrderCase cases[] = {
      {"same order", false, "\x78\x56\x34\x12"s, "\x0b\x00\x00\x00\x16\x00\x00\x00" "ab\0"s,
       "\x14\x00\x00\x00\x05\x00\x00\x00" "\x00\x00\x00\x00\x00\x00\x02\x40" "xyz\0"s},
      {"reversed", true, "\x12\x34\x56\x78"s, "\x00\x00\x00\x0b\x00\x00\x00\x16" "ab\0"s,
       "\x00\x00\x00\x14\x00\x00\x00\x05" "\x40\x02\x00\x00\x00\x00\x00\x00" "xyz\0"s},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Link(c.reversed));
    Host().SendRaw(c.opening_word + WireReal(WIRE_TEST_REAL, c.reversed) + c.in);
    ASSERT_TRUE(ex_.Receive(true));
    EXPECT_TRUE(ex_.HandshakeDone());
    EXPECT_EQ(ex_.Reversed(), c.reversed);
    EXPECT_EQ(Int(), 22);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(ex_.Remaining(), 0);

    EXPECT_EQ(ex_.PutInt(5).PutDouble(2.25).PutString("xyz").Send(), 20);
    auto m = Host().NextMessage();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Raw(), c.out);
    EXPECT_EQ(Errors(), "");
  }
}

TEST_F(ExchangeLinkTest, ReversedHostRoundTripsEveryFieldKind) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  const double tiny = std::numeric_limits<double>::denorm_min();
  Host().SendFrame({int32_t{-123456789}, -0.0, tiny, "text with blanks   "s, int32_t{7}});
  ASSERT_TRUE(ex_.Receive(true));
  EXPECT_EQ(Int(), -123456789);
  const double zero = Real();
  EXPECT_TRUE(zero == 0.0 && std::signbit(zero));
  EXPECT_EQ(Real(), tiny);
  EXPECT_EQ(Text(), "text with blanks   ");
  EXPECT_EQ(Int(), 7);

  ex_.PutInt(-123456789).PutDouble(1e300).PutString("");
  ex_.Send();
  auto m = Host().NextMessage();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Int(), -123456789);
  EXPECT_EQ(m->Real(), 1e300);
  EXPECT_EQ(m->Text(), "");
  EXPECT_TRUE(m->AtEnd());
}

TEST_F(ExchangeLinkTest, RefusedOrderWordEndsTheLink) {
  const struct {
    uint32_t word;
    const char* text;
  } cases[] = {
      {0x56781234u, "Word reversal not supported"},
      {0x34127856u, "Word-byte reversal not supported"},
      {0x00000000u, "Bad key value received."},
      {0x12345679u, "Bad key value received."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_NO_FATAL_FAILURE(Link());
    ClearErrors();
    Host().SendOpening(WIRE_TEST_REAL, c.word);
    Host().SendFrame({int32_t{19}});
    EXPECT_FALSE(ex_.Receive(true));
    EXPECT_EQ(Errors(), "Exchange Error: "s + c.text);
    EXPECT_FALSE(ex_.HandshakeDone());
    EXPECT_TRUE(ex_.Dead());
    // The host is still there, yet nothing more is taken and nothing waits.
    EXPECT_FALSE(ex_.Receive(true));
    EXPECT_FALSE(ex_.Receive(false));
    EXPECT_EQ(Errors(), "Exchange Error: "s + c.text);
  }
}

TEST_F(ExchangeLinkTest, TestRealOffByMoreThanTheToleranceIsReportedAndTheLinkGoesOn) {
  const struct {
    double test;
    bool bad;
  } cases[] = {
      {WIRE_TEST_REAL, false},
      {WIRE_TEST_REAL + 5e-12, false},
      {WIRE_TEST_REAL + 2e-11, true},
      {WIRE_TEST_REAL - 2e-11, true},
      {std::nan(""), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    ASSERT_NO_FATAL_FAILURE(Link());
    ClearErrors();
    Host().SendOpening(c.test);
    Host().SendFrame({int32_t{3}});
    ASSERT_TRUE(ex_.Receive(true));
    EXPECT_EQ(Int(), 3);
    EXPECT_TRUE(ex_.HandshakeDone());
    EXPECT_FALSE(ex_.Dead());
    EXPECT_EQ(Errors(), c.bad ? "Exchange Error: Bad floating point format" : "");
  }
}

TEST_F(ExchangeLinkTest, BlockingReceiveWaitsForAnAnswerStillToBeWritten) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  // The host answers the engine's last message only once it has seen it.
  Host().OnMessage([](FakeTcpHost& host, HostMessage m) {
    if (m.Int() != -999) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    host.SendFrame({int32_t{5}, 1.0});
    host.SendFrame({int32_t{-999}});
  });
  Host().SendFrame({int32_t{19}});
  ASSERT_TRUE(ex_.Receive(true));  // the byte order is known from here on
  EXPECT_EQ(Int(), 19);
  ex_.PutInt(-999);
  ASSERT_EQ(ex_.Send(), 8);
  int others = 0;
  while (ex_.Receive(true) && Int() != -999) ++others;
  EXPECT_EQ(others, 1);
  EXPECT_FALSE(ex_.Dead());
  EXPECT_EQ(Errors(), "");
}

// ---- framing ----

TEST_F(ExchangeLinkTest, ReceiveBufferGrowsToTheLongestMessagePlus16) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const struct {
    int length;    // bytes of the message, length word included
    int capacity;  // of the receive buffer afterwards
  } cases[] = {
      {4096, 4096},  // fits exactly
      {4100, 4116},
      {5000, 5016},
      {4500, 5016},  // never shrinks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    HostFrame f;
    for (int i = 0; i < (c.length - 4) / 4; ++i) f.emplace_back(int32_t{i + 1});
    Host().SendFrame(f);
    ASSERT_TRUE(ex_.Receive(true));
    EXPECT_EQ(ex_.ReceiveBuffer().Capacity(), c.capacity);
    EXPECT_EQ(ex_.Remaining(), c.length - 4);
    int32_t v = 0, last = 0;
    while (ex_.Remaining() > 0 && ex_.GetInt(v)) last = v;
    EXPECT_EQ(last, (c.length - 4) / 4);
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(ExchangeLinkTest, SendBufferGrowsOnThePutThatFirstPassesItsCapacity) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (int i = 0; i < 1023; ++i) ex_.PutInt(i);
  EXPECT_EQ(ex_.SendBuffer().Length(), 4096);
  EXPECT_EQ(ex_.SendBuffer().Capacity(), 4096);
  ex_.PutInt(1023);
  EXPECT_EQ(ex_.SendBuffer().Capacity(), 4100 + 16);
  const std::string long_text(200, 'q');
  ex_.PutString(long_text);
  EXPECT_EQ(ex_.SendBuffer().Capacity(), 4100 + 201 + 16);
  EXPECT_EQ(ex_.Send(), 4301);

  auto m = Host().NextMessage();
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Raw().size(), 4301u);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(m->Int(), i);
  EXPECT_EQ(m->Text(), long_text);

  // The next message starts empty behind its length word.
  EXPECT_EQ(ex_.SendBuffer().Length(), 4);
  ex_.PutInt(-999);
  EXPECT_EQ(ex_.Send(), 8);
  m = Host().NextMessage();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Raw(), "\x08\x00\x00\x00\x19\xfc\xff\xff"s);
}

TEST_F(ExchangeLinkTest, MessageInPiecesIsDeliveredByTheCallThatGetsItsLastByte) {
  ASSERT_NO_FATAL_FAILURE(Link());
  const std::string bytes = WireOpening(false) + WireFrame({int32_t{77}, 2.5, "split"s}, false);
  // Cuts inside the opening message, between it and the length word, inside
  // the length word, inside a field, and before the very last byte.
  const std::size_t cuts[] = {5, 12, 14, 19, bytes.size() - 1, bytes.size()};
  EXPECT_FALSE(ex_.Receive(false));  // nothing there yet
  std::size_t from = 0;
  for (std::size_t to : cuts) {
    SCOPED_TRACE(to);
    Host().SendRaw(bytes.substr(from, to - from));
    ASSERT_TRUE(WaitPending(static_cast<int>(to - from)));
    from = to;
    EXPECT_EQ(ex_.Receive(false), to == bytes.size());
  }
  EXPECT_EQ(Int(), 77);
  EXPECT_EQ(Real(), 2.5);
  EXPECT_EQ(Text(), "split");
  EXPECT_EQ(Errors(), "");

  // The first bytes of the next message end this one: nothing of it is read
  // from a buffer that the new bytes have begun to overwrite.
  Host().SendRaw(WireFrame({int32_t{78}}, false).substr(0, 6));
  ASSERT_TRUE(WaitPending(6));
  EXPECT_FALSE(ex_.Receive(false));
  EXPECT_EQ(ex_.Remaining(), 0);
  int32_t v = -1;
  EXPECT_FALSE(ex_.GetInt(v));
}

TEST_F(ExchangeLinkTest, MessagesWaitingTogetherAreDeliveredOneByOne) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::string two = WireFrame({int32_t{1}, int32_t{11}}, false) + WireFrame({int32_t{2}}, false);
  Host().SendRaw(two);
  ASSERT_TRUE(WaitPending(static_cast<int>(12 + two.size())));
  ASSERT_TRUE(ex_.Receive(false));
  EXPECT_EQ(ex_.Remaining(), 8);
  EXPECT_EQ(Int(), 1);
  ASSERT_TRUE(ex_.Receive(false));
  EXPECT_EQ(ex_.Remaining(), 4);
  EXPECT_EQ(Int(), 2);
  EXPECT_FALSE(ex_.Receive(false));
  EXPECT_FALSE(ex_.Dead());
}

TEST_F(ExchangeLinkTest, LengthWordOutsideItsBoundsEndsTheLink) {
  const int32_t lengths[] = {4, 7, 0, -8, EXCHANGE_MAX_MESSAGE + 1, 17 * 1024 * 1024};
  for (int32_t length : lengths) {
    SCOPED_TRACE(length);
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearErrors();
    Host().SendRaw(WireInt(length, false) + WireInt(1, false) + WireInt(2, false));
    EXPECT_FALSE(ex_.Receive(true));
    EXPECT_TRUE(ex_.Dead());
    EXPECT_EQ(Errors(), "Exchange Error: Bad message length received.");
    EXPECT_FALSE(ex_.Receive(true));
    EXPECT_EQ(Errors(), "Exchange Error: Bad message length received.");
  }
}

TEST_F(ExchangeLinkTest, LongestAllowedMessageIsTaken) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::string text(EXCHANGE_MAX_MESSAGE - 4 - 4 - 1, 'm');
  const std::string frame = WireFrame({int32_t{13}, text}, false);
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(EXCHANGE_MAX_MESSAGE));
  std::thread writer([&] { Host().SendRaw(frame); });
  const bool got = ex_.Receive(true);
  writer.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(Int(), 13);
  EXPECT_EQ(Text(5), "mmmm");  // cut to its destination
  EXPECT_EQ(ex_.Remaining(), 0);
  EXPECT_EQ(Errors(), "");
}

// ---- reads bounded by the message ----

TEST_F(ExchangeLinkTest, ReadsPastTheMessageFailWithoutStaleBytes) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Host().SendFrame({int32_t{1}, int32_t{2}, int32_t{3}, "old text"s});
  Host().SendFrame({int32_t{9}});
  ASSERT_TRUE(ex_.Receive(true));
  ASSERT_TRUE(ex_.Receive(true));  // the first is replaced unread
  EXPECT_EQ(Int(), 9);
  EXPECT_EQ(ex_.Remaining(), 0);
  // The buffer still holds 2, 3 and "old text" behind the short message.
  int32_t v = -1;
  char text[16];
  EXPECT_FALSE(ex_.GetInt(v));
  EXPECT_EQ(v, 0);
  double d = -1.0;
  EXPECT_FALSE(ex_.GetDouble(d));
  EXPECT_EQ(d, 0.0);
  EXPECT_FALSE(ex_.GetString(text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(Errors(), "Exchange Error: Read beyond the end of the message.");  // once
  EXPECT_FALSE(ex_.Dead());
}

TEST_F(ExchangeLinkTest, FieldThatDoesNotFitTheRestOfTheMessageIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Host().SendFrame({int32_t{5}, int32_t{7}});
  ASSERT_TRUE(ex_.Receive(true));
  double d = 0.0;
  EXPECT_EQ(Int(), 5);
  EXPECT_FALSE(ex_.GetDouble(d));  // 4 bytes left, a real needs 8
  EXPECT_EQ(Int(), 7);             // the position did not move
}

TEST_F(ExchangeLinkTest, TextsAreBoundedByTheMessageAndByTheirDestination) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // A text cut to its destination, the field behind it still in place.
  Host().SendFrame({"abcdefghij"s, int32_t{42}});
  // A text whose NUL lies beyond the message: "abc" and no NUL.
  Host().SendRaw(WireInt(4 + 4 + 3, false) + WireInt(6, false) + "abc"s);
  ASSERT_TRUE(ex_.Receive(true));
  EXPECT_EQ(Text(5), "abcd");
  EXPECT_EQ(Int(), 42);

  ASSERT_TRUE(ex_.Receive(true));
  char text[16];
  EXPECT_EQ(Int(), 6);
  EXPECT_FALSE(ex_.GetString(text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(ex_.Remaining(), 0);
  EXPECT_EQ(Errors(), "Exchange Error: Read beyond the end of the message.");
}

// ---- closed and failed links ----

TEST_F(ExchangeLinkTest, ClosureIsReportedOnceAndEveryLaterReceiveFailsAtOnce) {
  const struct {
    const char* name;
    bool opened;
  } cases[] = {{"before the opening message", false}, {"after a message", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Link());
    ClearErrors();
    if (c.opened) {
      Host().SendOpening();
      Host().SendFrame({int32_t{4}});
    }
    Host().Close();
    if (c.opened) {
      EXPECT_TRUE(ex_.Receive(true));
    }
    EXPECT_FALSE(ex_.Receive(true));
    EXPECT_TRUE(ex_.Dead());
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(ex_.Receive(true));
      EXPECT_FALSE(ex_.Receive(false));
    }
    EXPECT_EQ(Errors(), "Exchange Error: Unexpected closure of transport mechanism.");
    EXPECT_EQ(ex_.Remaining(), 0);
  }
}

TEST_F(ExchangeLinkTest, SendToAClosedHostFailsWithoutABrokenPipeSignal) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Host().Close();
  // The first writes may still be taken by the socket; a later one fails.
  int result = 1;
  for (int i = 0; i < 200 && result != 0; ++i) {
    ex_.PutInt(i);
    result = ex_.Send();
    if (result != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ex_.Dead());
  EXPECT_EQ(Errors(), "Exchange Error: Unexpected error at transport mechanism.");
  ex_.PutInt(1);
  EXPECT_EQ(ex_.Send(), 0);
  EXPECT_FALSE(ex_.Receive(true));
  EXPECT_EQ(Errors(), "Exchange Error: Unexpected error at transport mechanism.");
  EXPECT_EQ(ex_.SendBuffer().Length(), 4);
}

// ---- interrupted system calls ----

// Signals the test's thread again and again while it lives, through a
// handler installed without SA_RESTART: a send or receive that waits is then
// cut short, with part of its bytes moved or none (EINTR).
class Interrupter {
 public:
  explicit Interrupter(std::chrono::microseconds every) : target_(::pthread_self()) {
    struct sigaction sa {};
    sa.sa_handler = [](int) { hits.fetch_add(1, std::memory_order_relaxed); };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ::sigaction(SIGUSR1, &sa, &old_);
    hits = 0;
    thread_ = std::thread([this, every] {
      while (!stop_) {
        ::pthread_kill(target_, SIGUSR1);
        std::this_thread::sleep_for(every);
      }
    });
  }
  ~Interrupter() {
    stop_ = true;
    thread_.join();
    // A signal still pending is taken on the return from this call, while
    // the handler is in place; only then is the old disposition back.
    ::sched_yield();
    ::sigaction(SIGUSR1, &old_, nullptr);
  }
  Interrupter(const Interrupter&) = delete;
  Interrupter& operator=(const Interrupter&) = delete;

  static inline std::atomic<int> hits{0};

 private:
  pthread_t target_;
  struct sigaction old_ {};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(ExchangeLinkTest, InterruptedSendsAndReceivesAreRepeatedUntilTheMessageIsThrough) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // A message of 12 MiB, far more than the socket buffers hold, to a host
  // that reads nothing for a while: the send waits on full buffers and is
  // interrupted, part-way and before any byte has moved; the whole message
  // must still arrive.
  std::string text(12 << 20, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  ex_.PutInt(13).PutString(text);
  const int length = 4 + 4 + static_cast<int>(text.size()) + 1;
  Host().PauseReading(std::chrono::milliseconds(200));
  {
    Interrupter irq(std::chrono::microseconds(200));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(ex_.Send(), length);
    // It did wait for the host, with the signals coming meanwhile.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150));
    EXPECT_GT(Interrupter::hits.load(), 0);
  }
  auto m = Host().NextMessage(std::chrono::seconds(10));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Raw().size(), static_cast<std::size_t>(length));
  EXPECT_EQ(m->Int(), 13);
  EXPECT_TRUE(m->Text() == text);

  // A blocking receive interrupted while it waits goes on waiting.
  {
    Interrupter irq(std::chrono::microseconds(200));
    std::thread later([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Host().SendFrame({int32_t{42}});
    });
    const bool got = ex_.Receive(true);
    later.join();
    EXPECT_TRUE(got);
    EXPECT_GT(Interrupter::hits.load(), 0);
  }
  EXPECT_EQ(Int(), 42);
  EXPECT_FALSE(ex_.Dead());
  EXPECT_EQ(Errors(), "");
}

TEST_F(ExchangeLinkTest, ClientWithoutAConnectionFailsItsFirstReceive) {
  Exchange lone;
  EXPECT_EQ(lone.Pending(), -1);
  EXPECT_TRUE(lone.Dead());
  EXPECT_FALSE(lone.Receive(true));
  EXPECT_EQ(Errors(), "Exchange Error: Unable to check read buffer.");
}

// ---- connecting ----

TEST_F(ExchangeLinkTest, HostNameThatCannotBeResolved) {
  EXPECT_FALSE(ex_.Connect("no-such-host.invalid", 4000));
  EXPECT_EQ(Errors(), "Exchange::Connect: Cannot resolve address 'no-such-host.invalid'\n");
}

TEST_F(ExchangeLinkTest, RefusedConnectionGivesTheSystemText) {
  uint16_t port = 0;
  {
    FakeTcpHost gone;  // a port that was free a moment ago and is closed now
    port = gone.Port();
  }
  EXPECT_FALSE(ex_.Connect("127.0.0.1", port));
  EXPECT_EQ(errno, ECONNREFUSED);  // kept for the caller's own report
  EXPECT_EQ(Errors(), "Exchange Connect: "s + std::strerror(ECONNREFUSED) + "\n");
}

TEST_F(ExchangeLinkTest, DottedAddressAndNameBothConnect) {
  for (const char* name : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(name);
    FakeTcpHost host;
    Exchange ex;
    ASSERT_TRUE(ex.Connect(name, host.Port()));
    EXPECT_TRUE(host.WaitConnected());
    EXPECT_FALSE(ex.HandshakeDone());
    EXPECT_EQ(ex.SendBuffer().Length(), 4);
  }
}

}  // namespace
}  // namespace kavro::test
