// The message catalogue: the table and its index, placeholders on the
// console, the forwarded set under the host, and the fatal rule.
#include <optional>
#include <string>
#include <vector>

#include "support/engine_test.h"
#include "support/recording_host.h"

namespace kavro::test {
namespace {

// Tests how MessageCatalog finds texts by group and number, and how CATMSG and CATMSG_TEXT fill
// the placeholders and deliver the result. Stand-alone, the text goes to the console, where the
// tests read it back. With a RecordingHost installed the console stays empty: certain keys go out
// as frames and others are dropped. Messages of the data-error group can end the run, so calls
// that may do so are wrapped in ExitStatus, which gives -1 if the call returned. Console output
// adds up over calls, so the loops that compare it clear it first.
const char* const kDataErr1 = "*** Error in reading of data file! ***\n";
const char* const kDataErr2 = "*** Invalid data line ***\n";
// The shared hint that follows the two texts above for data errors 30, 35 and 39 in the fatal-rule
// test.
const char* const kDataErr3 =
    "    (Did you remember the terminating '/' at the end of all data lines?)\n"
    "    (Did you place a 'C' or 'c' at the beginning of comment cards?)\n"
    "    (Did you place an 'O' where a '0' should have been?)\n";

// Adds nothing to EngineTest; it names the suite and serves as the base of the host fixture.
class CatalogTest : public EngineTest {};

// ---- the table and its index ----

TEST_F(CatalogTest, SixGroupsWithTheirMessageCounts) {
  const MessageCatalog cat(CATALOG_TABLE());
  // Groups count from 1. Entry 0 of the table is not a group and is left out of the number.
  ASSERT_EQ(cat.Groups(), 6);
  const struct {
    int32_t group;
    const char* name;
    int32_t count;
  } groups[] = {{CAT_GENERAL, "general", 4},  {CAT_DATA_ERRS, "data_errs", 72},
                {CAT_WARNINGS, "warnings", 16}, {CAT_MULTIRUN, "multirun", 9},
                {CAT_RUNINFO, "runinfo", 87}, {CAT_CSMF, "csmf", 7}};
  for (const auto& g : groups) {
    EXPECT_EQ(cat.Count(g.group), g.count) << g.name;
    // Element 0 of a group's list is the group's name, which puts message n at index n.
    EXPECT_STREQ(CATALOG_TABLE()[g.group][0], g.name);
    // Both sides of the end are tried: data error 72 exists and 73 does not.
    EXPECT_NE(cat.Get(g.group, g.count), nullptr) << g.name;
    EXPECT_EQ(cat.Get(g.group, g.count + 1), nullptr) << g.name;
  }
  EXPECT_EQ(cat.Count(0), 0);
  EXPECT_EQ(cat.Count(7), 0);
}

TEST_F(CatalogTest, GetOutOfRangeIsNull) {
  const MessageCatalog cat(CATALOG_TABLE());
  // Group and number are each tried at 0, below 0 and just past their end, such as {5, 88} where
  // runinfo stops at 87.
  const int32_t keys[][2] = {{0, 1}, {-1, 1}, {7, 1}, {1, 0}, {1, -3}, {1, 5}, {2, 73}, {5, 88}};
  for (const auto& k : keys) EXPECT_EQ(cat.Get(k[0], k[1]), nullptr) << k[0] << ":" << k[1];
  EXPECT_STREQ(cat.Get(CAT_GENERAL, 1), "----------------------------------------------------\n");
  EXPECT_STREQ(cat.Get(CAT_CSMF, 4), "    and starting at F = [R] hertz.\n");
}

// A group with no messages and a catalogue installed by the program start.
const char* const kTestName[] = {"test", nullptr};
// This is group 1, the number of CAT_GENERAL, so CATMSG(CAT_GENERAL, 1) finds the first text. The
// second one mixes argument digits, narrow types, a length and an unknown letter for the host test
// further down.
const char* const kTestFirst[] = {"first", "custom [I]\n", "[2I] [1I2] [R4] [S3] [X]", nullptr};
const char* const kTestEmpty[] = {"empty", nullptr};
// Laid out like the engine's own table: a leading entry that is not a group, the groups, then a
// null. The lists end with a null as well; the constructor gets no lengths, so these nulls are
// what stops the count.
const char* const* const kTestTable[] = {kTestName, kTestFirst, kTestEmpty, nullptr};

TEST_F(CatalogTest, InstalledCatalogueServesUntilReset) {
  MessageCatalog cat(kTestTable);
  EXPECT_EQ(cat.Groups(), 2);
  EXPECT_EQ(cat.Count(1), 2);
  EXPECT_EQ(cat.Count(2), 0);
  EXPECT_EQ(cat.Get(2, 1), nullptr);

  // theCatalog is a plain pointer, so cat has to live until ENGINE_RESET points it back at the
  // engine's catalogue.
  theCatalog = &cat;
  CATMSG(CAT_GENERAL, 1, {5});
  EXPECT_EQ(Console(), "custom 5\n");
  ClearConsole();
  ENGINE_RESET();  // back to the catalogue of the engine's own table
  CATMSG(CAT_GENERAL, 1);
  EXPECT_EQ(Console(), "----------------------------------------------------\n");
}

// Every text of the table fills its placeholders without an inline report
// when each gets an argument of its type.
TEST_F(CatalogTest, EveryTableTextTakesArgumentsOfItsTypes) {
  const MessageCatalog cat(CATALOG_TABLE());
  for (int32_t g = 1; g <= cat.Groups(); ++g) {
    for (int32_t n = 1; n <= cat.Count(g); ++n) {
      const std::string text = cat.Get(g, n);
      std::vector<CatArg> args;
      // Collects one argument per placeholder, in text order, from the letter right after the
      // bracket. A placeholder with an argument digit, such as [2I], would get none here and fail
      // the checks below.
      for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '[') continue;
        if (text[i + 1] == 'I') args.emplace_back(12);
        if (text[i + 1] == 'R') args.emplace_back(1.5);
        if (text[i + 1] == 'S') args.emplace_back("abc");
      }
      ClearConsole();
      // Data errors from 10 up end the run, and ExitStatus catches that so the loop can go on. The
      // status itself does not matter here.
      ExitStatus([&] { CATMSG(g, n, std::span<const CatArg>(args)); });
      // Inline reports start with '<' and an unfilled placeholder with '[', so a table text that
      // showed either character by itself would fail here too.
      EXPECT_EQ(Console().find('<'), std::string::npos) << g << ":" << n << " " << Console();
      EXPECT_EQ(Console().find('['), std::string::npos) << g << ":" << n << " " << Console();
    }
  }
}

// ---- placeholders on the console ----

struct ConsoleCase {
  // The text to print or, in the test of the table's own messages, a key such as "runinfo 20".
  std::string text;
  std::vector<CatArg> args;
  std::string shown;
};

TEST_F(CatalogTest, PlaceholdersOnTheConsole) {
  // Longer than the 255 characters that one text argument can fill, with or without a length in
  // the placeholder.
  const std::string long_name(300, 'x');
  // I2 keeps the low 16 bits as a signed number: 65537 - 65536 = 1 and 40000 - 65536 = -25536. A
  // length after S cuts the text and drops trailing blanks, while a plain [S] keeps them; in
  // [S3%-5s] the cut to abc comes before the padding to 5. A doubled [ prints one, and a
  // placeholder that is never closed is dropped. Ten arguments are the limit, so the eleventh [I]
  // is reported although 11 was passed.
  const ConsoleCase cases[] = {
      {"[I%3d]% completed", {7}, "  7% completed"},
      {"The [S3]imum", {"max"}, "The maximum"},
      {"[S3]|", {"maxxx"}, "max|"},
      {"[S10]|", {"ab        "}, "ab|"},
      {"[S]|", {"ab  "}, "ab  |"},
      {"[S5]|", {std::string_view("ab\0cd", 5)}, "ab|"},
      {"[S300]", {long_name}, std::string(255, 'x')},
      {"[S]", {long_name}, std::string(255, 'x')},
      {"a[[b]] [[I]", {}, "a[b]] [I]"},
      {"[I]%", {3}, "3%"},
      {"[I]", {1, 2, 3}, "1"},
      {"ab[I", {1}, "ab"},
      // An argument digit chooses the argument; the next placeholder takes
      // the one after it.
      {"[2I] [1I] [I]", {1, 2}, "2 1 2"},
      {"[9I]", {1, 2}, "<Invalid arg for 'I'>"},
      {"[I] [I]", {1}, "1 <Invalid arg for 'I'>"},
      {"[I] and more", {}, "<Invalid arg for 'I'> and more"},
      {"[I][I][I][I][I][I][I][I][I][I][I]",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       "12345678910<Invalid arg for 'I'>"},
      {"[I]", {"text"}, "<Invalid arg for 'I'>"},
      {"[S]", {5}, "<Invalid arg for 'S'>"},
      {"[R]", {2.5f}, "2.5"},
      {"[R]", {2}, "2"},
      {"[X]", {1}, "<Format code not support 'X'>"},
      {"[0I]", {1}, "<Format code not support '0I'>"},
      {"[]", {1}, "<Format code not support ''>"},
      {"[Q" + std::string(40, 'a') + "]", {1},
       "<Format code not support 'Q" + std::string(30, 'a') + "'>"},
      // 16-bit integers and 32-bit reals.
      {"[I2] [I2] [I]", {65537, 40000, 40000}, "1 -25536 40000"},
      {"[R4%.10f] [R%.10f]", {0.1, 0.1}, "0.1000000015 0.1000000000"},
      {"[R4]", {1e300}, "inf"},
      // Print formats that suit their type.
      {"[R]|[R]", {0.1, 1e20}, "0.1|1e+20"},
      {"[R%.2f]", {4.5}, "4.50"},
      {"[R%11.6f]", {0.5}, "   0.500000"},
      {"[R%#+-10.3g]|", {1.5}, "+1.50     |"},
      {"[R%e]", {-1234.5}, "-1.234500e+03"},
      {"[I%+05d]", {-3}, "-0003"},
      {"[I% d]", {3}, " 3"},
      {"[I%x] [I%#o] [I%u]", {255, 8, 7}, "ff 010 7"},
      {"[I%02d]:[I%02d]", {9, 5}, "09:05"},
      {"[S%-5s]|[S%5s]|[S%.2s]", {"ab", "cd", "efg"}, "ab   |   cd|ef"},
      {"[S3%-5s]|", {"abcdef"}, "abc  |"},
  };
  for (const auto& c : cases) {
    ClearConsole();
    // CATMSG_TEXT takes the text itself instead of a key, but the group still counts: a warning
    // returns, while the same call with CAT_DATA_ERRS would end the run.
    CATMSG_TEXT(CAT_WARNINGS, c.text, std::span<const CatArg>(c.args));
    EXPECT_EQ(Console(), c.shown) << c.text;
  }
}

// Formats that do not suit their type, or could do harm in the printer, are
// reported inline and never used.
TEST_F(CatalogTest, UnsafeOrUnsuitableFormatsAreReported) {
  // With %s or %n the printer would use 5 as an address, %*d and %d%d would read arguments that
  // are not passed, and %ld and %Lf expect other types. C leaves # with d and 0 with s undefined.
  // A width or precision of 1000 is refused, as are a format without a conversion and one with
  // characters after it, such as the blank in "I%d ".
  const struct {
    const char* placeholder;
    CatArg arg;
  } cases[] = {
      {"I%s", 5},    {"I%n", 5},     {"I%f", 5},    {"I%c", 65},     {"I%ld", 5},
      {"I%*d", 5},   {"I%d%d", 5},   {"I%#d", 5},   {"I%1000d", 5},  {"I%.1000d", 5},
      {"I%d ", 5},   {"I%", 5},      {"Id", 5},     {"I%%", 5},      {"I%+x", 5},
      {"R%d", 1.5},  {"R%s", 1.5},   {"R%Lf", 1.5}, {"R%p", 1.5},    {"R%1000.2f", 1.5},
      {"S%d", "ab"}, {"S%05s", "ab"}, {"S%#s", "ab"}, {"S%+s", "ab"}, {"S%ls", "ab"},
  };
  for (const auto& c : cases) {
    ClearConsole();
    const std::string text = std::string("[") + c.placeholder + "]";
    CATMSG_TEXT(CAT_WARNINGS, text, std::span<const CatArg>(&c.arg, 1));
    // The report quotes what stood between the brackets unchanged, so the unusable format can be
    // read in the output.
    EXPECT_EQ(Console(), std::string("<Format code not support '") + c.placeholder + "'>")
        << c.placeholder;
  }
}

TEST_F(CatalogTest, TextWithoutNewlineContinuesTheLine) {
  // No newline is added for a text that lacks one, so a line can be built from several calls.
  CATMSG_TEXT(CAT_WARNINGS, "abc");
  CATMSG_TEXT(CAT_WARNINGS, "def [I]\n", {1});
  EXPECT_EQ(Console(), "abcdef 1\n");
}

TEST_F(CatalogTest, EmptyTextPrintsNothing) {
  // These three keys exist with an empty text and print nothing, whereas a key that the table
  // lacks prints a report.
  CATMSG(CAT_DATA_ERRS, 6);
  CATMSG(CAT_RUNINFO, 2);
  CATMSG(CAT_WARNINGS, 14);
  CATMSG_TEXT(CAT_WARNINGS, "");
  EXPECT_EQ(Console(), "");
}

// Messages of the table as the engine issues them, with worked values.
TEST_F(CatalogTest, TableMessagesWithTheirValues) {
  // Arguments in the engine's own text types. In the expected output the closing quote follows
  // 'case.map' directly, so blanks behind the name must not be printed.
  const Text34 outfile("out_03.out");
  const Text34 mapfile("case.map");
  const Text72 line("R1 1 2 0.5 /");
  const ConsoleCase cases[] = {
      {"general 3", {3, 5, 2024}, "\n KAVRO AC & DC Simulation run on 03-05-2024\n"},
      {"general 4", {9, 5, 7}, " The current time is  09:05:07\n\n\n"},
      {"runinfo 20", {7}, "***  This run is   7% completed ***\n"},
      {"runinfo 82", {3, outfile}, "     Output file  3: out_03.out\n"},
      {"runinfo 86", {1, 2, 3, 45}, "     Total CPU Time: 01:02:03.045\n\n"},
      {"runinfo 31", {-0.5, 2.0},
       std::string("\n").append(11, ' ') + "-0.500    " + std::string(39, ' ') + "+2.00     \n"},
      {"runinfo 33", {0.25, "abc"}, "   0.250000abc\n"},
      {"multirun 5", {"max", 1.25, 3},
       "      The maximum PGB # so far = 1.25.\n      This was generated during run #3\n\n\n"},
      {"data_errs 4", {line},
       "*** The offending line in the data file is: ***\n--> R1 1 2 0.5 /\n"},
      {"warnings 3", {mapfile},
       "*** Input file 'case.map' cannot be read! ***\n"
       "    (File may not exist, or read access denied.)\n"},
  };
  // The position in this list is the group number, so the order must match the table; index 0 is a
  // filler because groups count from 1.
  const std::string groups[] = {"", "general", "data_errs", "warnings", "multirun", "runinfo", "csmf"};
  for (const auto& c : cases) {
    // "runinfo 20" splits at the blank into runinfo, which is group 5, and number 20. A name that
    // is not found leaves g at 0, and the report of a missing message then fails the comparison.
    const std::size_t sp = c.text.find(' ');
    int32_t g = 0;
    for (int32_t i = 1; i <= 6; ++i)
      if (groups[i] == c.text.substr(0, sp)) g = i;
    const int32_t n = std::stoi(c.text.substr(sp + 1));
    ClearConsole();
    // ExitStatus is not needed, since the one data error among the cases is number 4, which
    // returns.
    CATMSG(g, n, std::span<const CatArg>(c.args));
    EXPECT_EQ(Console(), c.shown) << c.text;
  }
}

TEST_F(CatalogTest, BannerStandAlone) {
  CATMSG(CAT_GENERAL, 2, {4.5});
  const auto lines = ConsoleLines();
  // The lines are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), 4u) << Console();
  EXPECT_EQ(lines[0], "  KAVRO  Version 4.50");
  // Only the version line is compared in full; the other three just need an indent of two blanks
  // and some text after it.
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(lines[i].substr(0, 2), "  ");
    EXPECT_GT(lines[i].size(), 2u);
  }
  EXPECT_EQ(Console().back(), '\n');
}

TEST_F(CatalogTest, MissingKeyIsShownAndReturns) {
  // There is no group 7, and the warnings stop at 16. Both calls return, unlike a missing data
  // error such as 2:80, which still ends the run.
  EXPECT_EQ(ExitStatus([] { CATMSG(7, 1); }), -1);
  EXPECT_EQ(ExitStatus([] { CATMSG(CAT_WARNINGS, 17); }), -1);
  const auto lines = ConsoleLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "<No catalogue message 7:1>");
  EXPECT_EQ(lines[1], "<No catalogue message 3:17>");
}

// ---- under the host ----

// A recording host is installed after the engine reset of each test.
class CatalogHostTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    host_.emplace();
  }
  void TearDown() override {
    // Undoes SetUp in reverse, so the host is gone before the base class cleans up.
    host_.reset();
    CatalogTest::TearDown();
  }
  RecordingHost& host() { return *host_; }

 private:
  // Optional, so that the host is made in SetUp and not along with the fixture object. It is empty
  // before SetUp and after TearDown, and host() must not be used then.
  std::optional<RecordingHost> host_;
};

TEST_F(CatalogHostTest, ForwardedMessagesGoOutAsMessage5) {
  CATMSG(CAT_GENERAL, 2, {4.5});
  CATMSG(CAT_RUNINFO, 83, {3, 14, 2024});
  CATMSG(CAT_RUNINFO, 80, {Text34("case.map")});
  CATMSG(CAT_RUNINFO, 82, {3, Text34("out_03.out")});
  // The text has four placeholders, so the fifth argument, 99, is not sent.
  CATMSG(CAT_RUNINFO, 86, {1, 2, 3, 45, 99});
  // A frame holds the message code 5, the group, the number and then the arguments. The text
  // around the placeholders is not sent.
  const std::vector<HostFrame> expected = {
      {5, 1, 2, 4.5},
      {5, 5, 83, 3, 14, 2024},
      {5, 5, 80, std::string("case.map")},
      {5, 5, 82, 3, std::string("out_03.out")},
      {5, 5, 86, 1, 2, 3, 45},
  };
  ASSERT_EQ(host().sent.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(host().sent[i], expected[i]) << FrameText(host().sent[i]);
  EXPECT_EQ(Console(), "");
}

TEST_F(CatalogHostTest, OnlyTheForwardedKeysAreSent) {
  // Tries the edges of what is forwarded: runinfo 40 to 43 go out but 39 and 44 do not, and 86
  // goes out but 87 does not. {7, 40} shows that a forwarded number counts only within its group.
  const struct {
    int32_t group, number;
    bool sent;
  } keys[] = {{1, 1, false},  {1, 2, true},   {1, 3, false},  {1, 4, false},
              {3, 3, false},  {4, 7, false},  {5, 1, false},  {5, 20, false},
              {5, 39, false}, {5, 40, true},  {5, 41, true},  {5, 42, true},
              {5, 43, true},  {5, 44, false}, {5, 69, false}, {5, 70, true},
              {5, 71, false}, {5, 79, false}, {5, 80, true},  {5, 84, true},
              {5, 85, true},  {5, 86, true},  {5, 87, false}, {6, 1, false},
              {7, 40, false}};
  for (const auto& k : keys) {
    host().sent.clear();
    CATMSG(k.group, k.number, {1, 2, 3, 4});
    EXPECT_EQ(host().sent.size(), k.sent ? 1u : 0u) << k.group << ":" << k.number;
    // Items 1 and 2 follow the message code at index 0. The test for an empty list keeps a failed
    // size check from turning into a read past its end.
    if (k.sent && !host().sent.empty()) {
      EXPECT_EQ(host().sent[0][1], HostItem(k.group));
      EXPECT_EQ(host().sent[0][2], HostItem(k.number));
    }
  }
  // A text passed directly has no number that could be among the forwarded keys, so under the host
  // it is dropped, even in the runinfo group.
  CATMSG_TEXT(CAT_RUNINFO, "given text [I]\n", {1});
  EXPECT_EQ(host().sent.size(), 0u);
  EXPECT_TRUE(host().pending_.empty());
  EXPECT_EQ(Console(), "");
}

// On the host path the arguments go in the order they were collected, a
// 16-bit integer and a 32-bit real as their narrow values, a text trimmed,
// and a placeholder of another type sends nothing.
TEST_F(CatalogHostTest, HostArgumentsInCollectedOrder) {
  MessageCatalog cat(kTestTable);
  theCatalog = &cat;
  // The digits in [2I] and [1I2] do not reorder the arguments here. The first placeholder sends 1,
  // and the second sends 65537 cut to 16 bits, which is also 1; had the digits counted, the first
  // item would be 65537. [X] adds no item.
  CATMSG(1, 2, {1, 65537, 0.1, "abc   "});
  ASSERT_EQ(host().sent.size(), 1u);
  EXPECT_EQ(host().sent[0], (HostFrame{5, 1, 2, 1, 1, static_cast<double>(0.1f), std::string("abc")}))
      << FrameText(host().sent[0]);
}

// A missing or unsuitable argument goes out as 0 or "" so the host can
// still read the message.
TEST_F(CatalogHostTest, MissingArgumentsKeepTheMessageShape) {
  // Number 83 has three integers, so the two missing ones go out as 0. In the next call both
  // arguments have the wrong type and become 0 and "". The text "4.5" is not converted to a number
  // either and is sent as 0.0.
  CATMSG(CAT_RUNINFO, 83, {3});
  CATMSG(CAT_RUNINFO, 82, {"x", 5});
  CATMSG(CAT_GENERAL, 2, {std::string("4.5")});
  ASSERT_EQ(host().sent.size(), 3u);
  EXPECT_EQ(host().sent[0], (HostFrame{5, 5, 83, 3, 0, 0}));
  EXPECT_EQ(host().sent[1], (HostFrame{5, 5, 82, 0, std::string()}));
  EXPECT_EQ(host().sent[2], (HostFrame{5, 1, 2, 0.0}));
}

TEST_F(CatalogHostTest, MissingKeySendsNothing) {
  // Stand-alone the same call prints a report; under the host it leaves no trace.
  CATMSG(7, 1);
  EXPECT_TRUE(host().sent.empty());
  EXPECT_EQ(Console(), "");
}

// ---- the fatal rule ----

TEST_F(CatalogTest, FatalRuleStandAlone) {
  // The cases mark out the rule: 0 and numbers from 10 up end the run, while 5, 9 and -1 return.
  // An ending message prints the first error line ahead of its own text. 30, 35 and 39 add the
  // common hint, but their neighbours 29 and 40 do not. Number 80 is beyond the 72 messages of the
  // group and still ends the run after its report.
  const struct {
    int32_t number;
    std::vector<CatArg> args;
    std::string shown;
    int status;  // -1: returns
  } cases[] = {
      {35, {}, std::string(kDataErr1) + kDataErr2 + kDataErr3, 0},
      {30, {}, std::string(kDataErr1) + kDataErr2 + kDataErr3, 0},
      {39, {}, std::string(kDataErr1) + kDataErr2 + kDataErr3, 0},
      {29, {}, kDataErr1, 0},
      {40, {}, std::string(kDataErr1) + "*** Maximum of 200 sequential comment lines are allowed ****\n", 0},
      {10, {5}, std::string(kDataErr1) + "*** You have more than 5 subsystems! ***\n", 0},
      {72, {"out.txt"}, std::string(kDataErr1) + "*** Problem writing to output file: 'out.txt'! ***\n", 0},
      {0, {"RUN ABORTED"}, std::string(kDataErr1) + "RUN ABORTED", 0},
      {80, {}, std::string(kDataErr1) + "<No catalogue message 2:80>\n", 0},
      {9, {}, "", -1},
      {5, {}, "\n*** Problem in reading offending data line from input file! ***\n\n", -1},
      {-1, {}, "<No catalogue message 2:-1>\n", -1},
  };
  for (const auto& c : cases) {
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { CATMSG(CAT_DATA_ERRS, c.number, std::span<const CatArg>(c.args)); }),
              c.status)
        << c.number;
    EXPECT_EQ(Console(), c.shown) << c.number;
  }
  ClearConsole();
  // A text passed directly behaves like number 0 with that text as its argument: the same output
  // and the same ending.
  EXPECT_EQ(ExitStatus([] { CATMSG_TEXT(CAT_DATA_ERRS, "RUN ABORTED"); }), 0);
  EXPECT_EQ(Console(), std::string(kDataErr1) + "RUN ABORTED");
}

TEST_F(CatalogHostTest, FatalRuleUnderTheHost) {
  // Under the host the exit status is 2000 plus the message number, so 35 gives 2035, and a text
  // without a number gives 2000. Stand-alone the same endings give 0.
  EXPECT_EQ(ExitStatus([] { CATMSG(CAT_DATA_ERRS, 35); }), 2035);
  EXPECT_EQ(ExitStatus([] { CATMSG_TEXT(CAT_DATA_ERRS, "RUN ABORTED"); }), 2000);
  EXPECT_EQ(ExitStatus([] { CATMSG(CAT_DATA_ERRS, 72, {"out.txt"}); }), 2072);
  EXPECT_EQ(ExitStatus([] { CATMSG(CAT_DATA_ERRS, 9); }), -1);
  // Fatal messages are not forwarded as message 5, nor shown on the console; the number reaches
  // the caller through the exit status.
  EXPECT_TRUE(host().sent.empty());
  EXPECT_TRUE(host().pending_.empty());
  EXPECT_EQ(Console(), "");
}

}  // namespace
}  // namespace kavro::test
