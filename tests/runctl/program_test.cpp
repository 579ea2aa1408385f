// The program start: the command-line table, the port conversion, the
// locale argument, stand-alone and connected runs, a failed connection and
// the exit status with its texts.
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "support/engine_test.h"
#include "support/fake_tcp_host.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

// argv for the program: its name, then the arguments.
class Args {
 public:
  // The pointers are taken only after the program name is inserted, because an insertion can move
  // the strings and their characters. For the same reason text_ must stay unchanged once argv_ is
  // filled. The closing null is the argv[argc] that the language promises to a main function.
  explicit Args(std::vector<std::string> args) : text_(std::move(args)) {
    text_.insert(text_.begin(), "kavro");
    for (std::string& t : text_) argv_.push_back(t.data());
    argv_.push_back(nullptr);
  }
  // Counts text_ rather than argv_, which is one longer because of the closing null.
  int argc() const { return static_cast<int>(text_.size()); }
  char** argv() { return argv_.data(); }

 private:
  std::vector<std::string> text_;
  std::vector<char*> argv_;
};

class ProgramTest : public EngineTest {
 protected:
  // The argument strings live in a local Args, so they stay valid for the whole call of the
  // program and no longer.
  int Main(std::vector<std::string> args) {
    Args a(std::move(args));
    return PROGRAM_MAIN(a.argc(), a.argv());
  }
  // A small case and the dialogue's answers for it.
  void StandaloneCase(const std::string& dimensions = "DIMENSIONS:\nPGBS = 1\n") {
    // A finish time of 2.0E-4 at a step of 5.0E-5 makes four steps; with the one at time zero that
    // gives the five DYN calls the stand-alone test counts. The dimensions text is a parameter so
    // that a test can leave the section out and make the run fail.
    WriteFile("case.map", dimensions +
                              "PARAMETERS:\nTIME_STEP = 5.0E-5\nPRINT_STEP = 5.0E-5\n"
                              "FINISH_TIME = 2.0E-4\nENDCASE:\n");
    // The third answer has to be the name of the file written just above.
    KEYBOARD_SCRIPT("0\n0\ncase.map\n1\n0\n0\n");
  }
  // A loopback port on which nobody listens.
  static uint16_t ClosedPort() {
    // The port number is read before the local host object is destroyed on return, so the caller
    // gets a number that was valid a moment ago but has lost its listener.
    FakeTcpHost gone;
    return gone.Port();
  }
};

TEST_F(ProgramTest, CommandLinesThatRunNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string console;
  };
  // The last version option decides: "-v4" followed by "-v3" or "-V2" is refused just as no
  // version option is. With "-v4" in force, a missing port, a "0" or a word that converts to 0
  // gives neither a connection nor a run, and the program still ends with status 0.
  const std::vector<Case> cases = {
      {{}, ""},
      {{"-v4"}, "kavro exiting.  Status code = 0\n"},
      {{"-V4"}, "kavro exiting.  Status code = 0\n"},
      {{"host", "1234"}, "kavro exiting. Incompatible KAVRO library. "},
      {{"-v4", "-v3", "host", "1234"}, "kavro exiting. Incompatible KAVRO library. "},
      {{"-v4", "-V2", "host", "1234"}, "kavro exiting. Incompatible KAVRO library. "},
      // "-v4" is an option only as the first argument; here it is the host.
      {{"-v3", "-v4", "1234"}, "kavro exiting. Incompatible KAVRO library. "},
      {{"-v4", "host", "0"}, "kavro exiting.  Status code = 0\n"},
      {{"-v4", "host", "port"}, "kavro exiting.  Status code = 0\n"},
      {{"-v4", "host"}, "kavro exiting.  Status code = 0\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + ' ';
    SCOPED_TRACE(shown);
    ENGINE_RESET();
    // A fresh capture for each case lets the whole text be compared, so any extra output fails the
    // test too.
    ConsoleCapture cap;
    EXPECT_EQ(Main(c.args), 0);
    EXPECT_EQ(cap.text(), c.console);
    EXPECT_EQ(cap.errors(), "");
    EXPECT_EQ(theCatalog, nullptr);
  }
}

TEST_F(ProgramTest, PortConversionAndTheLowSixteenBits) {
  struct Conv {
    const char* text;
    int32_t value;
  };
  // Leading white space and one sign are accepted, and digits are read up to the first other
  // character, so "12abc" gives 12 and "- 5" gives 0. Values beyond 32 bits stop at the nearest
  // limit instead of wrapping.
  for (const Conv& c : std::vector<Conv>{{"123", 123},
                                         {"  42", 42},
                                         {"\t+7", 7},
                                         {"-1", -1},
                                         {"12abc", 12},
                                         {"abc", 0},
                                         {"", 0},
                                         {"- 5", 0},
                                         {"99999999999", INT32_MAX},
                                         {"-99999999999", INT32_MIN}}) {
    EXPECT_EQ(PORT_NUMBER(c.text), c.value) << '"' << c.text << '"';
  }
  struct Port {
    std::string given;
    int32_t port;
  };
  // Connecting is decided on the full number, while the port keeps its low 16 bits: 65536 still
  // selects a connection but leaves port 0, 65537 leaves 1, and -1 leaves 65535.
  for (const Port& p : std::vector<Port>{{"65536", 0}, {"65537", 1}, {"-1", 65535}, {"80", 80}}) {
    Args a({"-v4", "h", p.given});
    READ_COMMAND_LINE(a.argc(), a.argv());
    EXPECT_TRUE(PROGRAM.ConnectMode) << p.given;
    EXPECT_EQ(PROGRAM.HostPort, p.port) << p.given;
  }
  // "locale=" before the host is taken for the host, and the host for the
  // port (127 from "127.0.0.1").
  Args a({"-v4", "locale=C", "127.0.0.1", "5000"});
  READ_COMMAND_LINE(a.argc(), a.argv());
  EXPECT_STREQ(PROGRAM.HostName, "locale=C");
  EXPECT_EQ(PROGRAM.HostPort, 127);
}

TEST_F(ProgramTest, StandaloneRunsTheEngineWithTheCatalogue) {
  // The start option works in any letter case and with any version, unlike a host and port, which
  // need "-v4".
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-startup:alone"}, {"-V4", "-Startup:Alone"}, {"-v3", "-v2", "-STARTUP:ALONE"}}) {
    SCOPED_TRACE(args.front());
    ENGINE_RESET();
    ClearConsole();
    StandaloneCase();
    RecordingCase rc;
    bool catalogue = false;
    // The catalogue exists only while the program runs, so it has to be looked at from inside a
    // model call; after Main returns the pointer is null again.
    rc.action = [&](Entry, const EntryCall&) { catalogue = theCatalog != nullptr; };
    EXPECT_EQ(Main(args), 0);
    EXPECT_EQ(rc.Of(Entry::DYN).size(), 5u);
    EXPECT_TRUE(catalogue);
    EXPECT_EQ(theCatalog, nullptr);
    const bool v4 = args.front() == "-V4";
    const std::string tail = "kavro exiting.  Status code = 0\n";
    // The size test comes first because the subtraction would wrap on a shorter text. Comparing
    // with v4 also demands that the exit line is absent in the other two runs.
    EXPECT_EQ(Console().size() >= tail.size() &&
                  Console().compare(Console().size() - tail.size(), tail.size(), tail) == 0,
              v4);
    // With "-v4" the report takes its times from the catalogue.
    EXPECT_EQ(Console().find("       Elapsed Time: ") != std::string::npos, v4);
  }
}

TEST_F(ProgramTest, StandaloneAbnormalEndIsStatusZeroWithStorageReleased) {
  StandaloneCase("");  // no DIMENSIONS: section
  // An abnormal end inside the engine does not reach the exit status; only the console tells of
  // it.
  EXPECT_EQ(Main({"-v4", "-startup:alone"}), 0);
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by RDDIM"), std::string::npos);
  EXPECT_NE(Console().find("kavro exiting.  Status code = 0\n"), std::string::npos);
  EXPECT_FALSE(STOR.allocated());
  EXPECT_EQ(theCatalog, nullptr);
}

TEST_F(ProgramTest, HostAndPortConnectAndRunTheEngineUnderTheHost) {
  for (bool alone_too : {false, true}) {
    SCOPED_TRACE(alone_too);
    ENGINE_RESET();
    FakeTcpHost host;
    // "-v4" has to stay the first argument, so the start option is inserted after it, not before.
    std::vector<std::string> args = {"-v4", "127.0.0.1", std::to_string(host.Port())};
    // A host and a port take precedence over "-startup:alone".
    if (alone_too) args.insert(args.begin() + 1, "-startup:alone");
    ConsoleCapture cap;
    EXPECT_EQ(Main(args), 0) << cap.errors();
    EXPECT_TRUE(host.WaitConnected());
    // The version banner goes to the host as catalogue message general 2.
    auto first = host.NextMessage();
    ASSERT_TRUE(first.has_value());
    // The values are taken from the message in the order they were sent, so these reads cannot be
    // reordered.
    EXPECT_EQ(first->Int(), 5);
    EXPECT_EQ(first->Int(), 1);
    EXPECT_EQ(first->Int(), 2);
    EXPECT_EQ(first->Real(), 4.5);
    EXPECT_EQ(cap.text().rfind("Current locale = ", 0), 0u);
    const std::string tail = "kavro exiting.  Status code = 0\n";
    ASSERT_GE(cap.text().size(), tail.size());
    EXPECT_EQ(cap.text().substr(cap.text().size() - tail.size()), tail);
    EXPECT_EQ(theExchange, nullptr);
    EXPECT_EQ(HOST_PORT, nullptr);
    EXPECT_EQ(theCatalog, nullptr);
  }
}

TEST_F(ProgramTest, FailedConnectionEndsWithStatusOne) {
  const uint16_t closed = ClosedPort();
  // One character over the limit, the shortest name that must be refused.
  const std::string long_host(HOSTNAME_MAX + 1, 'h');
  struct Case {
    std::vector<std::string> args;
    std::string reason;  // the line after "kavro: "
    std::string target;  // host:port of "Failed to connect to"
  };
  // An empty reason means that the text before the last error line is not checked.
  const std::vector<Case> cases = {
      {{"-v4", "127.0.0.1", std::to_string(closed)}, std::strerror(ECONNREFUSED),
       "127.0.0.1:" + std::to_string(closed)},
      // Non-zero, but the port becomes 0.
      {{"-v4", "127.0.0.1", "65536"}, "", "127.0.0.1:0"},
      // Refused without a try: a cut name could reach another host.
      {{"-v4", long_host, "80"}, "host name longer than 127 characters",
       long_host.substr(0, HOSTNAME_MAX) + ":80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ENGINE_RESET();
    ConsoleCapture cap;
    EXPECT_EQ(Main(c.args), 1);
    const std::string last = "Failed to connect to " + c.target + "\n";
    ASSERT_GE(cap.errors().size(), last.size()) << cap.errors();
    // The target must be the very end of the error text, so the reason has to be printed before
    // it.
    EXPECT_EQ(cap.errors().substr(cap.errors().size() - last.size()), last);
    if (!c.reason.empty()) {
      EXPECT_NE(cap.errors().find("kavro: " + c.reason + "\n"), std::string::npos)
          << cap.errors();
    }
    EXPECT_NE(cap.text().find("kavro exiting.  Status code = 1\n"), std::string::npos);
    EXPECT_EQ(theExchange, nullptr);
    EXPECT_EQ(theCatalog, nullptr);
  }
}

class LocaleTest : public ProgramTest {
 protected:
  // The locale belongs to the whole process, so it is put back here, which also covers a test that
  // was skipped or stopped at a failed assertion.
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    ProgramTest::TearDown();
  }
  static void Select(std::vector<std::string> args) {
    Args a(std::move(args));
    SetLocaleArg(a.argc(), a.argv());
  }
};

TEST_F(LocaleTest, LocaleArgumentSelectsAllButTheNumericCategory) {
  if (std::setlocale(LC_ALL, "C.utf8") == nullptr) GTEST_SKIP() << "no C.utf8 locale";
  // The probe above really changed the locale; without this reset the first line printed would not
  // be "Current locale = C".
  std::setlocale(LC_ALL, "C");
  ConsoleCapture cap;
  // Two locale arguments are given to show that the first one wins.
  Select({"host", "5000", "locale=C.utf8", "locale=POSIX"});
  // The comparison stops before the last name, because the C library chooses how to write a locale
  // whose categories differ.
  EXPECT_EQ(cap.text().rfind("Current locale = C\nRequested locale = C.utf8\nCurrent locale = ", 0),
            0u)
      << cap.text();
  EXPECT_EQ(cap.errors(), "");
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.utf8");
  // Number conversion stays with the decimal point.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST_F(LocaleTest, LocaleThatCannotBeSetIsOnlyWarnedAbout) {
  struct Case {
    std::vector<std::string> args;
    std::string console;
    std::string errors;
  };
  const std::string too_long = "locale=" + std::string(LOCALE_MAX + 1, 'x');
  // Only a lower-case "locale=" with a name after it counts as a request; "Locale=C" and an empty
  // name are passed over without a warning. The over-long name is still printed in full, and
  // substr(7) drops the seven characters of "locale=".
  const std::vector<Case> cases = {
      {{"host", "5000"}, "Current locale = C\n", ""},
      {{"host", "5000", "Locale=C"}, "Current locale = C\n", ""},
      {{"host", "5000", "locale="}, "Current locale = C\n", ""},
      {{"host", "5000", "locale=xx_NOWHERE.bogus"},
       "Current locale = C\nRequested locale = xx_NOWHERE.bogus\n",
       "Warning: Unable to change the locale.\n"},
      {{"host", "5000", too_long},
       "Current locale = C\nRequested locale = " + too_long.substr(7) + "\n",
       "Warning: Unable to change the locale.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ConsoleCapture cap;
    Select(c.args);
    EXPECT_EQ(cap.text(), c.console);
    EXPECT_EQ(cap.errors(), c.errors);
    // A null name only queries, so this shows that a failed request left each category as it was,
    // and the next case starts from "C" again.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  }
}

}  // namespace
}  // namespace kavro::test
