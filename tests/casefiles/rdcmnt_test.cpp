// The data-file line reader: kinds of lines, the unit stack with ENDPAGE,
// INCLUDE, MAP: and ENDFILE, the section skip, the end-of-file and read-error
// reports, the open failure, and the token helpers.
#include <filesystem>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"
#include "support/recording_host.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

std::string Pad(const std::string& s, std::size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, ' ');
  return out;
}

const std::string kFrame = std::string(" ").append(57, '=');

// The console lines of an abnormal end with code 1 after `last_line` was read
// from `datafile`.
std::vector<std::string> ReaderAbortLines(const std::string& last_line, const std::string& datafile) {
  return {kFrame,
          " Following is the last read data line:",
          std::string(" ").append(Pad(last_line, 72)),
          std::string(" Data file name: ").append(Pad(datafile, 34)).append("..."),
          " ERROR: Abnormal termination of KAVRO by RDCMNT      ",
          kFrame,
          " "};
}

enum class Then { NOTHING, OPEN, CLOSE };

// One RDCMNT call and what it must leave: the current key, the top unit and
// the line that decided. A data step also has the caller read the
// stepped-back line, which must come back as the whole record.
struct Step {
  std::string curline;
  int unit;
  std::string line;
  bool data = false;
  const char* datafile = nullptr;  // checked when given
  Then then = Then::NOTHING;       // what the caller does afterwards
};

class RdcmntTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const auto& e : fs::directory_iterator(DataPath("rdcmnt")))
      fs::copy_file(e.path(), Dir() / e.path().filename());
  }

  static void Open(const std::string& name) {
    DATAFILE = name;
    OPENFILE();
  }

  static void Walk(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + s.line);
      ASSERT_EQ(ExitStatus(RDCMNT), -1) << "the run ended";
      EXPECT_EQ(CURLINE.str(), Pad(s.curline, 72));
      EXPECT_EQ(MAPUNIT, s.unit);
      EXPECT_EQ(RUNSV03.str(), Pad(s.line, 72));
      if (s.datafile) {
        EXPECT_EQ(DATAFILE.str(), Pad(s.datafile, 72));
      }
      if (s.data) {
        std::string record;
        ASSERT_EQ(UNIT_READ(MAPUNIT, record), IO_OK);
        EXPECT_EQ(record, s.line);
      }
      if (s.then == Then::OPEN) {
        ASSERT_EQ(ExitStatus(OPENFILE), -1);
      }
      if (s.then == Then::CLOSE) CLOSEFILE();
    }
  }
};

const std::string kLongData =
    "1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 12.0 13.0 14.0 15.0 16.0  IGNORED: 17.0 18.0";

// kinds.dta, one line of each kind; comments never stop the reader, and the
// ":" beyond column 72 of the long data line does not make it a key line.
const std::vector<Step> kKindsWalk = {
    {"BRANCHES:", 50, "   BRANCHES:  1  2  words after the key"},
    {"BRANCHES:", 50, "1 2 0.5", true},
    {"CX:", 50, "CX: 3"},
    {"{", 50, "{"},
    {"{", 50, "  1.0 2.0", true},
    {"}", 50, "}"},
    {"!STOL:", 50, "!STOL:"},
    {"INCLUDE:", 50, "INCLUDE: nothing.dta"},  // a plain key: nothing opened
    {"INCLUDE:", 50, "endpage is not the word", true},
    {"INCLUDE:", 50, kLongData, true},
    {"ENDPAGE:", 49, "  # ENDPAGE"},  // the lowest file closed: no read below
};

class RdcmntLineEndTest : public RdcmntTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RdcmntLineEndTest, ClassifiesEachKindOfLine) {
  // The same file with the line end under test.
  std::string text = ReadFile("kinds.dta");
  std::string converted;
  for (char c : text) {
    if (c == '\n')
      converted += GetParam();
    else
      converted += c;
  }
  WriteFile("lines.dta", converted);
  Open("lines.dta");
  ASSERT_EQ(MAPUNIT, 50);
  Walk(kKindsWalk);
  EXPECT_FALSE(UNIT_IS_OPEN(50));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, RdcmntLineEndTest, ::testing::Values("\n", "\r\n"),
                         [](const auto& info) {
                           return std::string(info.param) == "\n" ? "LF" : "CRLF";
                         });

TEST_F(RdcmntTest, EchoesEveryLineItReadsOnce) {
  ECHO_DATA = LTRUE;
  Open("kinds.dta");
  Walk(std::vector<Step>(kKindsWalk.begin(), kKindsWalk.begin() + 3));
  // Nine lines up to "CX: 3"; the caller's own read of "1 2 0.5" is not echoed.
  const std::vector<std::string> file_lines = {
      "c lower-case comment line",
      "C upper-case comment line",
      "",
      "! a comment after an exclamation mark",
      "/ a comment after a slash",
      "   BRANCHES:  1  2  words after the key",
      "1 2 0.5",
      "Cdata 1 2 starts with C in column 1",
      "CX: 3"};
  std::vector<std::string> expected;
  for (const auto& l : file_lines) expected.push_back(std::string(" ").append(Pad(l, 72)));
  EXPECT_EQ(ConsoleLines(), expected);
}

TEST_F(RdcmntTest, WalksTheUnitStackThroughPagesAndNestedIncludes) {
  STOSV01 = "case.map";
  Open("case.map");
  ASSERT_EQ(MAPUNIT, 50);
  Walk({
      {"PARAMETERS:", 50, "PARAMETERS:"},
      {"MAP:", 50, "MAP: page1.dta", false, "page1.dta", Then::OPEN},
      {"DATADSD:", 51, "DATADSD:"},
      {"DATADSD:", 51, "1 1", true},
      {"INCLUDE:", 52, "INCLUDE inc1.dta", false, "inc1.dta"},
      {"INCL1:", 52, "INCL1:"},
      {"INCL1:", 52, "3 3", true},
      {"INCLUDE:", 53, "INCLUDE 'inc 2.dta'", false, "inc 2.dta"},
      {"INCL2:", 53, "INCL2:"},
      {"INCL2:", 53, "5 5", true},
      // ENDPAGE closes the file on top; the including file goes on after its
      // INCLUDE line.
      {"ENDPAGE:", 52, "4 4", true},
      {"ENDPAGE:", 51, "2 2", true},
      // Closing the page and finding the next MAP: line take one call.
      {"MAP:", 50, "MAP:='page2.dta'", false, "page2.dta", Then::OPEN},
      {"ENDFILE:", 51, "ENDFILE"},
  });
  EXPECT_TRUE(UNIT_IS_OPEN(51)) << "ENDFILE leaves closing to the caller";
  CLOSEFILE();
  Walk({{"ENDCASE:", 50, "ENDCASE:"}});
  EXPECT_TRUE(UNIT_IS_OPEN(50));
  // No name per unit: DATAFILE still names the file opened last.
  EXPECT_EQ(DATAFILE, "page2.dta");
}

TEST_F(RdcmntTest, NextkeySkipsDataAndIncludeLinesOfTheSection) {
  Open("skip.dta");
  Walk({{"SECTA:", 50, "SECTA:"}});
  // never.dta does not exist: opening it would end the run.
  ASSERT_EQ(ExitStatus(NEXTKEY), -1);
  EXPECT_EQ(CURLINE, "SECTB:");
  EXPECT_EQ(MAPUNIT, 50);
  EXPECT_EQ(RUNSV03, "SECTB:");
  ASSERT_EQ(ExitStatus(NEXTKEY), -1);
  EXPECT_EQ(CURLINE, "ENDPAGE:");
  EXPECT_EQ(MAPUNIT, 49);
  EXPECT_EQ(Console(), "");
}

TEST_F(RdcmntTest, IncludeOutsideTheSkipOpensTheFile) {
  Open("skip.dta");
  Walk({{"SECTA:", 50, "SECTA:"}, {"SECTA:", 50, "1", true}, {"SECTA:", 50, "2", true}});
  EXPECT_EQ(ExitStatus(RDCMNT), 0);
  EXPECT_EQ(CURLINE, "INCLUDE:");
  EXPECT_EQ(DATAFILE, "never.dta");
  EXPECT_EQ(MAPUNIT, 51);
  ASSERT_FALSE(ConsoleLines().empty());
  EXPECT_EQ(ConsoleLines()[0].rfind(" KAVRO: Error while opening file for read: never.dta", 0), 0u)
      << Console();
}

TEST_F(RdcmntTest, EndOfAnIncludedFileEndsTheRunWithTheReport) {
  Open("outer.dta");
  Walk({{"INCLUDE:", 51, "INCLUDE trunc.dta", false, "trunc.dta"},
        {"TRUNC:", 51, "TRUNC:"},
        {"TRUNC:", 51, "9 9", true}});
  ClearConsole();
  EXPECT_EQ(ExitStatus(RDCMNT), 0);
  std::vector<std::string> expected = {" End_Of_File while reading data file " + Pad("trunc.dta", 72)};
  for (const auto& l : ReaderAbortLines("9 9", "trunc.dta")) expected.push_back(l);
  EXPECT_EQ(ConsoleLines(), expected);
}

TEST_F(RdcmntTest, ReadBelowTheLowestFileIsAReadError) {
  WriteFile("lone.dta", "ENDPAGE\n");
  STOSV01 = "case.map";
  Open("lone.dta");
  Walk({{"ENDPAGE:", 49, "ENDPAGE"}});
  // A further call has no open unit to read.
  EXPECT_EQ(ExitStatus(RDCMNT), 0);
  std::vector<std::string> expected = {
      " Error Reading Unit#  49",
      " Likely file names are: " + Pad("lone.dta", 72) + Pad("case.map", 34)};
  for (const auto& l : ReaderAbortLines("ENDPAGE", "lone.dta")) expected.push_back(l);
  EXPECT_EQ(ConsoleLines(), expected);
}

const std::vector<std::string> kOpenAbortTail = {
    kFrame, " ERROR: Abnormal termination of KAVRO by OPENFILE    ", kFrame, " "};

TEST_F(RdcmntTest, OpenFailureReportsTheFileAndEndsTheRun) {
  struct Case {
    const char* what;
    const char* file_text;  // a file holding a MAP: line to read first, or null
    const char* datafile;
    int unit_after;
  };
  const Case cases[] = {
      {"missing file", nullptr, "missing.dta", 50},
      {"MAP: without a name", "MAP:\n", "", 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    SETCOMPID(3, 7);
    if (c.file_text) {
      WriteFile("map.dta", c.file_text);
      Open("map.dta");
      ASSERT_EQ(ExitStatus(RDCMNT), -1);
      ASSERT_EQ(CURLINE, "MAP:");
    } else {
      DATAFILE = c.datafile;
    }
    EXPECT_EQ(ExitStatus(OPENFILE), 0);
    EXPECT_EQ(MAPUNIT, c.unit_after);
    std::vector<std::string> expected = {" KAVRO: Error while opening file for read: " +
                                         Pad(c.datafile, 72) + "[ 3 : 7 ]"};
    for (const auto& l : kOpenAbortTail) expected.push_back(l);
    EXPECT_EQ(ConsoleLines(), expected);
  }
}

TEST_F(RdcmntTest, OpenFailureUnderTheHostSendsTheComponentMessage) {
  RecordingHost host;
  HOSTCONN = LTRUE;
  SETCOMPID(3, 7);
  DATAFILE = "missing.dta";
  EXPECT_EQ(ExitStatus(OPENFILE), 2000);
  const std::string text = "KAVRO: Error while opening file for read: " + Pad("missing.dta", 72);
  ASSERT_EQ(text.size(), 114u);
  ASSERT_GE(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0], (HostFrame{14, 3, 7, 1, text})) << FrameText(host.sent[0]);
}

// ---- token helpers ----

struct TokenCase {
  const char* routine;
  Text72 (*fn)(const Text72&);
  std::string line;
  std::string expected;
};

TEST(LineTokens, FirstSecondWordAndIncludeName) {
  const std::string a71(71, 'A');
  const std::string a72(72, 'A');
  const std::string a70(70, 'A');
  const TokenCase cases[] = {
      {"GET_KEY", GET_KEY, "BRANCHES:", "BRANCHES:"},
      {"GET_KEY", GET_KEY, "   BRANCHES:  1 2 words", "BRANCHES:"},
      {"GET_KEY", GET_KEY, "  # ENDPAGE", "ENDPAGE"},
      {"GET_KEY", GET_KEY, "'ENDPAGE'", "ENDPAGE"},
      {"GET_KEY", GET_KEY, "\"two words\" more", "two"},
      {"GET_KEY", GET_KEY, "TIME_STEP=50.0", "TIME_STEP"},
      {"GET_KEY", GET_KEY, "MAP:next.dta", "MAP:next.dta"},
      {"GET_KEY", GET_KEY, "x#y z", "x#y"},
      {"GET_KEY", GET_KEY, "", ""},
      {"GET_KEY", GET_KEY, "#", ""},
      {"GET_KEY", GET_KEY, std::string(71, ' ') + "X", "X"},
      {"GET_KEY", GET_KEY, a72, a72},
      {"GET_WORD2", GET_WORD2, "MAP: next.dta", "next.dta"},
      {"GET_WORD2", GET_WORD2, "MAP:   'next.dta'", "next.dta"},
      {"GET_WORD2", GET_WORD2, "MAP:=next.dta", "next.dta"},
      {"GET_WORD2", GET_WORD2, "MAP:='next.dta'", "next.dta"},
      {"GET_WORD2", GET_WORD2, "MAP: # next.dta", "next.dta"},
      {"GET_WORD2", GET_WORD2, "MAP:", ""},
      {"GET_WORD2", GET_WORD2, "", ""},
      // The column that ended the first word is not looked at again.
      {"GET_WORD2", GET_WORD2, "A==B", "=B"},
      {"GET_WORD2", GET_WORD2, "A = B", "="},
      // A first word up to column 71 or 72 leaves no second word.
      {"GET_WORD2", GET_WORD2, a71 + "=", a71},
      {"GET_WORD2", GET_WORD2, a71 + "'", a71},
      {"GET_WORD2", GET_WORD2, a72, a72},
      {"GET_WORD2", GET_WORD2, a70 + " B", "B"},
      {"GET_WORD2", GET_WORD2, a70 + " '", "'"},
      {"GET_INCLFILE", GET_INCLFILE, "INCLUDE inc1.dta", "inc1.dta"},
      {"GET_INCLFILE", GET_INCLFILE, "   INCLUDE    inc1.dta rest", "inc1.dta"},
      {"GET_INCLFILE", GET_INCLFILE, "INCLUDE 'inc 2.dta'", "inc 2.dta"},
      {"GET_INCLFILE", GET_INCLFILE, "INCLUDE \"sub/page.dta\"", "sub/page.dta"},
      {"GET_INCLFILE", GET_INCLFILE, "INCLUDE sub/page.dta", "sub"},
      {"GET_INCLFILE", GET_INCLFILE, "INCLUDE a.dta,b.dta", "a.dta"},
      {"GET_INCLFILE", GET_INCLFILE, "INCLUDE", ""},
      {"GET_INCLFILE", GET_INCLFILE, "no capital e here", ""},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " of '" + c.line + "'");
    EXPECT_EQ(c.fn(Text72(c.line)).str(), Pad(c.expected, 72));
  }
}

TEST(LineTokens, KeyLineTokens) {
  const struct {
    std::string token;
    bool key;
  } cases[] = {
      {"{", true},           {"}", true},   {"{x", true},   {"x{", false}, {"BRANCHES:", true},
      {"TIME_STEP", false},  {"", false},   {std::string(71, 'A') + ":", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(ISKEYLINE(Text72(c.token)), c.key ? LTRUE : LFALSE);
  }
}

}  // namespace
}  // namespace kavro::test
