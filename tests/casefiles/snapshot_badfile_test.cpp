// Snapshots that cannot be used are refused with a message and a clean
// abnormal end, never read into the arrays: files cut short anywhere,
// values that are no numbers, logicals for numbers and numbers for
// logicals, counts and indexes beyond their arrays or below 0, dimensions
// that disagree with the blocks; and a snapshot that cannot be written all
// is no snapshot.
#include <filesystem>
#include <sstream>

#include "snap_tables.h"

namespace kavro::test {
namespace {

// Fixture for feeding damaged snapshots to the reader. SetUp writes one snapshot from a filled
// engine and keeps its text in good_; a test then makes changed copies, mostly with WithWord, and
// hands them to ReadText, which puts a copy on disk and reads it into a reset engine. A status of
// -1 means that the call came back, 0 that it ended the run. As an abnormal end also gives 0, the
// tests look at the console to learn why the run ended.
class SnapBadFile : public SnapTest {
 protected:
  void SetUp() override {
    SnapTest::SetUp();
    // Every block, the first subsystem of six nodes.
    FillAll(6);
    // A fatal failure here keeps the test body from running, so no test works on a text that was
    // never written.
    ASSERT_EQ(Write("good.snp"), -1) << Console();
    good_ = ReadFile("good.snp");
    // ReadText resets for itself, but the full-device test does not: it fills the engine straight
    // after SetUp and then searches the console for words that the good write may have left there.
    ENGINE_RESET();
    ClearConsole();
  }
  // Reads the text as a snapshot; the exit status.
  int ReadText(const std::string& text) {
    // The loops below call this many times within one test, so the state and messages of one
    // refused read must be gone before the next.
    ENGINE_RESET();
    ClearConsole();
    // The same name serves each text, and the expected messages quote it; a new name here must be
    // changed there too.
    WriteFile("bad.snp", text);
    return Read("bad.snp");
  }
  std::string good_;
};

// The text with the token-th word (from 0) of the line `after` lines below
// the first line that begins with `tag` (after its blanks) replaced.
std::string WithWord(const std::string& text, const std::string& tag, int after, int token,
                     const std::string& word) {
  std::vector<std::string> lines = TextLines(text);
  // The first matching line wins, so a tag must be long enough to single out its block. The
  // trailing blank in tags such as "STOL " keeps longer names from matching.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // A line of blanks gives npos, which the min turns into the line's length; substr then yields
    // an empty text instead of throwing.
    if (l.substr(std::min(l.find_first_not_of(' '), l.size())).rfind(tag, 0) != 0) continue;
    // A negative `after` reaches lines above the tag, since the unsigned sum wraps: -1 gives i -
    // 1, which is where the counts ahead of a block heading stand. Going past either end of the
    // file makes at() throw.
    std::string& target = lines.at(i + static_cast<std::size_t>(after));
    // The start and end of the word.
    std::size_t p = 0;
    // Steps over k words, then replaces the one wanted. In a line "  3  7", token 1 first passes
    // the 3, then finds the 7 and ends at the line's length, as no blank follows. With too few
    // words p becomes npos and replace() throws, so a wrong token number cannot pass unseen.
    for (int k = 0;; ++k) {
      p = target.find_first_not_of(' ', p);
      const std::size_t q = std::min(target.find(' ', p), target.size());
      if (k == token) {
        target.replace(p, q - p, word);
        break;
      }
      p = q;
    }
    std::string out;
    for (const std::string& x : lines) out += x + "\n";
    return out;
  }
  // ASSERT_ macros need a function returning void, so the failure is recorded and the text goes
  // back unchanged.
  ADD_FAILURE() << "no line " << tag;
  return text;
}

// The baseline of the other read tests: a refusal there means something because the unchanged text
// is accepted.
TEST_F(SnapBadFile, TheGoodFileReads) { EXPECT_EQ(ReadText(good_), -1) << Console(); }

// Cut after any line, or inside it: every read ends the run.
TEST_F(SnapBadFile, AFileCutAnywhereEndsTheRun) {
  const std::vector<std::string> lines = TextLines(good_);
  std::string head;
  // The bound stops one line short, so the complete file is never among the cut ones. `head` grows
  // by a line each round and ends before the last line.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    head += lines[i] + "\n";
    SCOPED_TRACE("after line " + std::to_string(i + 1) + ": " + lines[i]);
    ASSERT_EQ(ReadText(head), 0);
    ASSERT_NE(Console().find(" ERROR: Abnormal termination of KAVRO by "), std::string::npos);
    // Inside the next line.
    const std::string& next = lines[i + 1];
    // Lines under 30 characters are cut only at their ends; a line of 30 is also cut after 15.
    if (next.size() < 30) continue;
    ASSERT_EQ(ReadText(head + next.substr(0, next.size() / 2) + "\n"), 0);
  }
}

TEST_F(SnapBadFile, ValuesThatCannotBeReadEndTheRunWithTheReadersWords) {
  struct Case {
    const char* what;
    std::string text;
    const char* line;     // the console line
    const char* routine;  // ending the run
  };
  // Each text has one word changed to something its reader cannot take. The expected line and
  // routine depend on the block: storage arrays fail in READSTORS, the map block in READMAP, the
  // others here in READSNP.
  const std::vector<Case> cases = {
      {"a word among the storage", WithWord(good_, "!STOF:", 1, 1, "abc"), " Error while reading data from line:",
       "READSTORS"},
      {"a logical among integer storage", WithWord(good_, "!STOI:", 1, 0, "T"),
       " Error while reading data from line:", "READSTORS"},
      {"a number among logical storage", WithWord(good_, "!STOL:", 1, 0, "1.5"),
       " Error while reading data from line:", "READSTORS"},
      {"a word in the map block", WithWord(good_, "! MAP", 3, 1, "x"), " Error while reading map info from line:",
       "READMAP"},
      {"a word among the branch currents", WithWord(good_, "!CBR", 1, 2, "abc"),
       " KAVRO: Error while reading snap file:", "READSNP"},
      {"a logical for a node number", WithWord(good_, "!IEF", 1, 0, "T"), " KAVRO: Error while reading snap file:",
       "READSNP"},
      {"a number for a branch flag", WithWord(good_, "!RESISTOR", 1, 1, "7"),
       " KAVRO: Error while reading snap file:", "READSNP"},
      {"a logical for the bus count", WithWord(good_, "!*** SUBSYSTEM:   1", 1, 0, "T"),
       " KAVRO: Error while reading snap file:", "READSNP"},
      {"a number for the ideal flag", WithWord(good_, "!*** SUBSYSTEM:   1", 6, 0, "5"),
       " KAVRO: Error while reading snap file:", "READSNP"},
      {"a mask digit that is no digit", WithWord(good_, "!*** Sparsity matrix", 1, 0, "1x0000"),
       " KAVRO: Error while reading snap file:", "READSNP"},
      {"a word for a complex value", WithWord(good_, "!STOC:", 1, 0, "(1.0,x)"),
       " Error while reading data from line:", "READSTORS"},
      {"a word in the MFDTD block", WithWord(good_, "!Zeta1:", 1, 0, "1.0.0"),
       " KAVRO: Error while reading snap file:", "READSNP"},
      // The fourth transformer would begin at the line block's heading.
      {"more transformers in TRAFOS than in the file", WithWord(good_, "TRAFOS ", 0, 2, "4"),
       " KAVRO: Error while reading snap file:", "READSNP"},
      {"a word for the harmonic count", WithWord(good_, "!*** HARMONIC SOLUTION DATA", -1, 0, "five"),
       " KAVRO: Error while reading snap file:", "READSNP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadText(c.text), 0);
    const std::vector<std::string> lines = ConsoleLines();
    // The whole console line must match, not a part of it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << Console();
    EXPECT_NE(Console().find(AbortLine(c.routine)), std::string::npos) << Console();
    EXPECT_NE(Console().find(" Data file name: bad.snp"), std::string::npos);
  }
}

TEST_F(SnapBadFile, CountsAndIndexesOutsideTheirArraysAreRefused) {
  struct Case {
    const char* what;
    std::string text;
    const char* detail;  // the line after the one naming the file
  };
  // These words are readable integers with unusable values, mostly one past a limit: with six
  // nodes, a bus count of 7. Bus and branch numbers in lists start at 1, so a Norton bus 0 is
  // refused, while a branch end may be 0. The event code -2147483648 fails because its magnitude,
  // 2147483648, exceeds the int32_t maximum by one. TRAFOS lowered to 2 leaves the third
  // transformer where the line heading is expected; raised to 4, in the test above, it makes the
  // reader run into that heading.
  const std::vector<Case> cases = {
      {"more buses than nodes", WithWord(good_, "!*** SUBSYSTEM:   1", 1, 0, "7"),
       " NBUS(1) is 7; it must lie within 0 to 6"},
      {"a negative bus count", WithWord(good_, "!*** SUBSYSTEM:   1", 1, 0, "-1"),
       " NBUS(1) is -1; it must lie within 0 to 6"},
      {"more Norton buses than buses", WithWord(good_, "!*** SUBSYSTEM:   1", 2, 0, "7"),
       " NNORTON(1) is 7; it must lie within 0 to 6"},
      {"more branches than the branch tables", WithWord(good_, "!*** SUBSYSTEM:   1", 3, 0, "8"),
       " NBRANCH(1) is 8; it must lie within 0 to 7"},
      {"more switches than branches", WithWord(good_, "!*** SUBSYSTEM:   3", 4, 0, "3"),
       " NSWBR(3) is 3; it must lie within 0 to 2"},
      {"a Norton bus beyond the buses", WithWord(good_, "!*** Norton buses", 1, 0, "7"),
       " A Norton bus of NORTBUS(1) is 7; it must lie within 1 to 6"},
      {"a Norton bus 0", WithWord(good_, "!*** Norton buses", 1, 0, "0"),
       " A Norton bus of NORTBUS(1) is 0; it must lie within 1 to 6"},
      {"a switch beyond the branches", WithWord(good_, "!*** SWITCHING BRANCH DATA", 1, 0, "8"),
       " A switch branch of SWBRNO(1) is 8; it must lie within 1 to 7"},
      {"factor lists beyond the sparsity dimension", WithWord(good_, "!*** Sparsity information", 1, 11, "401"),
       " SPINFO2(NBUS, 1), the last lower entry, is 401; it must lie within 0 to 400"},
      {"a branch end beyond the nodes", WithWord(good_, "!IET", 1, 3, "7"),
       " A to-node of IET is 7; it must lie within 0 to 6"},
      {"a device header beyond STORI", WithWord(good_, "!THISBR", 1, 0, "4"),
       " An entry of THISBR is 4; it must lie within -2 to 3"},
      // The solution takes its magnitude.
      {"an event code without a magnitude", WithWord(good_, "!IORV", 1, 0, "-2147483648"),
       " An event code of IORV is -2147483648; it must lie within -2147483647 to 2147483647"},
      {"more windings than WINDINGS", WithWord(good_, "!*** TRANSFORMER DATA", 1, 0, "4"),
       " NWIND(1) is 4; it must lie within 0 to 3"},
      {"a negative winding count", WithWord(good_, "!*** TRANSFORMER DATA", 1, 0, "-2"),
       " NWIND(1) is -2; it must lie within 0 to 3"},
      {"a transformer outside the subsystems", WithWord(good_, "!*** TRANSFORMER DATA", 1, 1, "4"),
       " The subsystem TRFSS(1) is 4; it must lie within 1 to 3"},
      {"more line modes than the mode tables", WithWord(good_, "!*** Dimensions:", 1, 5, "5"),
       " TLIV08, the line modes, is 5; it must lie within 0 to 4"},
      {"more phase-domain lines than TLINES-PH", WithWord(good_, "!*** PHASE DOMAIN", -1, 0, "4"),
       " NTLPHASE, the phase-domain lines, is 4; it must lie within 0 to 3"},
      {"more MODEPH entries than MAXMODES-PH", WithWord(good_, "!*** Basic Information:", 7, 2, "4"),
       " A MODEPH count of PHBASIC3 is 4; it must lie within 0 to 3"},
      {"an NG size beyond MAXPOLES-PH", WithWord(good_, "!*** NG Parameters", 3, 2, "4"),
       " An NG size of TLIW07 is 4; it must lie within 0 to 3"},
      {"sparse sizes that its lines do not give", WithWord(good_, "!*** Sparse Stored Parameters", 1, 0, "13"),
       " N1, the size of PHSPARSE1, is 13; the file's own tables give 12"},
      {"more MFDTD lines than TLINES-MFDTD", WithWord(good_, "!*** MFDTD TRANSMISSION", -1, 0, "3"),
       " NTLMFDTD, the MFDTD lines, is 3; it must lie within 0 to 2"},
      {"more harmonic entries than the list holds",
       WithWord(good_, "!*** HARMONIC SOLUTION DATA", -1, 0, "10001"),
       " NHARM, the harmonic-solution entries, is 10001; it must lie within 0 to 10000"},
      {"a negative harmonic count", WithWord(good_, "!*** HARMONIC SOLUTION DATA", -1, 0, "-1"),
       " NHARM, the harmonic-solution entries, is -1; it must lie within 0 to 10000"},
      {"more multiple-run channels than channels", WithWord(good_, "! MPGBS:", 1, 0, "11"),
       " NMPGBS, the number of multiple-run channels, is 11; it must lie within 0 to 10"},
      {"a multiple-run channel beyond the channels", WithWord(good_, "! MPGBS:", 1, 2, "7"),
       " A multiple-run channel of MPGBS is 7; it must lie within 1 to 6"},
      {"a node map entry beyond the nodes", WithWord(good_, "! MAP", 1, 0, "7"),
       " An entry of the node map NODE is 7; it must lie within 0 to 6"},
      // The dimensions and the blocks disagree.
      {"a storage tag that disagrees with STOL", WithWord(good_, "STOL ", 0, 2, "3"),
       " The line !STOL: gives 2; the file's own dimensions give 3"},
      {"a channel list that disagrees with PGBS", WithWord(good_, "PGBS ", 0, 2, "5"),
       " The line !PGB: gives 6; the file's own dimensions give 5"},
      {"fewer transformers in TRAFOS than in the file", WithWord(good_, "TRAFOS ", 0, 2, "2"),
       " Expected the line !*** TRANSMISSION LINE DATA before: 3           3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadText(c.text), 0);
    std::vector<std::string> lines = ConsoleLines();
    const auto at = std::find(lines.begin(), lines.end(), " KAVRO: Snapshot file bad.snp cannot be used:");
    // Must be fatal, as the iterator is dereferenced next.
    ASSERT_NE(at, lines.end()) << Console();
    // The detail has to follow directly and match in full, so a changed limit or wording in the
    // reader shows up here.
    EXPECT_EQ(*(at + 1), c.detail);
  }
}

// Dimensions that do not fit their own file: the map and subsystem sizes
// are checked by their readers.
TEST_F(SnapBadFile, SizesThatTheirReadersRefuse) {
  struct Case {
    const char* what;
    std::string text;
    const char* line;
  };
  // The dimension shrinks while the sizes stay as written: three sizes against SUBSYS 2, and a
  // first subsystem of 6 against NODES 5.
  const std::vector<Case> cases = {
      {"more subsystem sizes than SUBSYS", WithWord(good_, "SUBSYS ", 0, 2, "2"),
       " Invalid number of subsystems specified:  3"},
      {"a subsystem larger than NODES", WithWord(good_, "NODES ", 0, 2, "5"),
       " Subsystem dimension size is out of range:  6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadText(c.text), 0);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << Console();
  }
}

// A device that takes nothing: the writer reports it rather than a
// snapshot that is not there.
TEST_F(SnapBadFile, AWriteToAFullDeviceIsNoSnapshot) {
  // The device accepts an open but fails writes with "no space left"; systems without it skip the
  // test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FillNoSubsystems();
  // The link lets the writer use an ordinary snapshot name while its bytes go to the device. This
  // holds as long as the writer opens the existing path; removing or renaming over it first would
  // replace the link and the write would succeed.
  std::filesystem::create_symlink("/dev/full", "full.snp");
  EXPECT_EQ(Write("full.snp"), 0);
  EXPECT_NE(Console().find(" Error occurred while writing snap file\n"), std::string::npos) << Console();
  // The failed write must not also be announced as a snapshot taken.
  EXPECT_EQ(Console().find("Snapshot: Time:"), std::string::npos);
  EXPECT_NE(Console().find(AbortLine("WRITESNP")), std::string::npos);
}

}  // namespace
}  // namespace kavro::test
