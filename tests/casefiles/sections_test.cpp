// Section search in a module's data file, the reports of a file that cannot
// be opened with the line-constants advice, the bracketed x-y and
// matrix tables, and the small text and line helpers.
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

// Drives the data-file helpers through the engine's own globals: DATAFILE names the file to open,
// CURLINE carries keys in and the last line out, and MAPUNIT tells which unit is being read.
class SectionsTest : public EngineTest {
 protected:
  static void Open(const std::string& name) {
    DATAFILE = name;
    OPENFILE();
  }
  // Opens a data file holding `text` on the next unit.
  void OpenText(const std::string& text) {
    // The file is written by its full path but opened by its bare name, so the abort reports
    // checked below show just "model.dta" and do not depend on the test's folder.
    WriteFile(Dir() / "model.dta", text);
    Open("model.dta");
  }
  // The qualifier is needed: inside the class the plain name finds this one-argument member and
  // hides the free function.
  bool HasLine(const std::string& line) const { return test::HasLine(ConsoleLines(), line); }
};

// The models of a module read their records right after the section key.
TEST_F(SectionsTest, GotoSectionPassesOverEarlierSections) {
  const struct {
    const char* key;
    double first, second;  // the record after the key
  } cases[] = {{"DATADSO:", 5.0, 6.0}, {"DATADSD:", 1.0, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ENGINE_RESET();
    Open(DataPath("models/station.dta"));
    // CURLINE works both ways: the key to look for goes in, and the section line that was found is
    // left there.
    CURLINE = c.key;
    ASSERT_EQ(ExitStatus(GOTOSECTION), -1) << Console();
    EXPECT_EQ(CURLINE, c.key);
    EXPECT_EQ(MAPUNIT, 50);
    double a = 0, b = 0;
    // Reading straight from the unit shows where the search stopped. Had it consumed one record
    // too many or too few, the two values would differ.
    ASSERT_EQ(READ_LIST(MAPUNIT, {a, b}), IO_OK);
    EXPECT_EQ(a, c.first);
    EXPECT_EQ(b, c.second);
    EXPECT_TRUE(ConsoleLines().empty()) << Console();
  }
}

TEST_F(SectionsTest, GotoSectionEndsTheRunWhenTheKeyIsMissing) {
  Open(DataPath("models/station.dta"));
  CURLINE = "DATAXYZ:";
  // ExitStatus gives 0 here because the run was ended, and -1 where the routine simply returned.
  EXPECT_EQ(ExitStatus(GOTOSECTION), 0);
  const auto lines = ConsoleLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " ERROR: Could not find section: " + Pad("DATAXYZ:", 72));
  EXPECT_TRUE(HasLine(AbortLine("GOTOSECTION")));
  // The last line read is part of the report; ENDPAGE shows that the search gave up at the end of
  // the page.
  EXPECT_TRUE(HasLine(std::string(" ").append(Pad("ENDPAGE", 72)))) << Console();
}

// An open that fails: the component message with the whole 72-character
// name, for a missing line or cable constants file the advice, and the end
// of the run under OPENFILE1 without a data line.
TEST_F(SectionsTest, OpenFile1Failures) {
  // The "." of the extension in column 70 (the name cut at 72) and in 69.
  const std::string at70 = std::string(69, 'a') + ".clo";
  // 68 letters and ".clo" make exactly 72 characters, so the extension survives whole. The name
  // above has 73 and loses its last letter, which is why its row expects no advice.
  const std::string stem69(68, 'a');
  const std::string at69 = stem69 + ".clo";
  const struct {
    int32_t mode;
    std::string name;
    const char* text;
    const char* stem;  // name before the extension when advice is given
    int reason;        // a write gives the system's reason, 0 for a read
  } cases[] = {
      {1, "tline1.clo", "KAVRO: Error while opening file for read: ", "tline1", 0},
      {1, "cab.le/x.tlo", "KAVRO: Error while opening file for read: ", "cab.le/x", 0},
      {1, "tline1.dat", "KAVRO: Error while opening file for read: ", nullptr, 0},
      {1, at70, "KAVRO: Error while opening file for read: ", nullptr, 0},
      {1, at69, "KAVRO: Error while opening file for read: ", stem69.c_str(), 0},
      {2, "exists.clo", "KAVRO: Error while opening file for write: ", nullptr, EEXIST},
      {3, "nofolder/x.out", "KAVRO: Error while opening file: ", nullptr, ENOENT},
  };
  const std::vector<std::string> advice_tail = {
      " From MERIX:",
      "   - Edit the Transmission Line or Cable.",
      "   - Edit the sub-page.",
      "   - Confirm Line Model Selection and Data.",
      "   - Use the right button menu:",
      "      - Create Input File",
      "      - Solve Constants",
      "      - Check for and Correct Errors."};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    ClearConsole();
    // Mode 2 refuses to open a file that already exists, so this file is what makes the
    // "exists.clo" row fail with EEXIST.
    WriteFile(Dir() / "exists.clo", "x\n");
    DATAFILE = c.name;
    const int32_t mode = c.mode;
    EXPECT_EQ(ExitStatus([mode] { OPENFILE1(mode); }), 0);
    EXPECT_EQ(MAPUNIT, 50);
    // The expected lines are built in the order in which they are printed: message, system reason,
    // advice, rule, abort line. An optional part that does not apply leaves no gap.
    std::vector<std::string> want = {std::string(" ").append(c.text).append(Pad(c.name, 72)) + "[ 0 : 0 ]"};
    if (c.reason) want.push_back(std::string("        ").append(std::strerror(c.reason)));
    if (c.stem) {
      want.push_back(" KAVRO: Line/Cable Constants has not been");
      want.push_back("        solved for Line/Cable:" + std::string(c.stem));
      want.insert(want.end(), advice_tail.begin(), advice_tail.end());
    }
    want.push_back(" " + std::string(57, '='));
    want.push_back(AbortLine("OPENFILE1"));
    const auto lines = ConsoleLines();
    ASSERT_GE(lines.size(), want.size());
    // Only the leading lines are compared, as the abort report goes on after them. The size check
    // above keeps the end iterator inside the list.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(want.size())),
              want);
  }
}

// x-y tables: the rows asked for are read, further rows passed over up to
// the closing bracket.
TEST_F(SectionsTest, ReadXyTables) {
  const struct {
    int32_t n;
    const char* rows;
    std::vector<double> x, y;
  } cases[] = {
      {2, " 1.0 10.0\n 2.0 20.0\n 3.0 30.0\n", {1.0, 2.0}, {10.0, 20.0}},
      {0, " 1.0 10.0\n", {}, {}},
      // A record may run over lines; "/" ends it early and y stays 0.
      {2, " 1.0\n 10.0\n! comment\n 2.0 /\n", {1.0, 2.0}, {10.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    ENGINE_RESET();
    // The section line after the bracket must still be unread when READXY returns; RDCMNT fetches
    // it at the end of the round.
    OpenText(std::string("{\n") + c.rows + "}\nDATADSO:\nENDPAGE\n");
    std::array<double, 4> x{}, y{};
    // With -1 in every slot, a y left at 0 by a record ended early can be told from a slot that
    // was never written.
    y.fill(-1.0);
    const int32_t n = c.n;
    ASSERT_EQ(ExitStatus([&] { READXY(n, x, y); }), -1) << Console();
    EXPECT_EQ(CURLINE, "}");
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      EXPECT_EQ(x[i], c.x[i]);
      EXPECT_EQ(y[i], c.y[i]);
    }
    // The slot after the last requested pair stays untouched. In the first case the file holds
    // three rows for n = 2, and the third must not land in y[2].
    EXPECT_EQ(y[c.x.size()], -1.0);
    RDCMNT();
    EXPECT_EQ(CURLINE, "DATADSO:");
  }
}

TEST_F(SectionsTest, TableFaults) {
  const struct {
    const char* text;
    bool matrix;
    // The count asked for, which need not match the text: the first case asks for 3 pairs and
    // meets the bracket after 2. Matrix cases always ask for 3 columns.
    int32_t n;
    std::vector<std::string> lines;
    const char* routine;
  } cases[] = {
      {"{\n 1 1\n 2 2\n}\n", false, 3,
       {" Unexpected end of data encountered by READXY",
        " Expecting  3  pairs but found only  2"}, "READXY"},
      {"{\n 1 1 1\n}\n", true, 2,
       {" Unexpected end of data encountered by READXY",
        " Expecting  2  rows but found only  1"}, "READMATX"},
      {" 1 1\n}\n", false, 1, {" Model data is missing begin bracket, {"}, "READXY"},
      {"DATADSO:\n{\n}\n", true, 1, {" Model data is missing begin bracket, {"}, "READMATX"},
      {"{\n 1 1\nDATADSO:\n", false, 1, {" Model data is missing end bracket, }"}, "READXY"},
      {"{\n 1 x\n}\n", false, 1, {" Error while reading data"}, "READXY"},
      {"{\n 1 2 x\n}\n", true, 1, {" Error while reading data"}, "READMATX"},
      {"{\n 1\n", false, 1, {" Unexpected End_Of_File"}, "READXY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ENGINE_RESET();
    ClearConsole();
    OpenText(c.text);
    // Room for 3 columns of the 100 rows that READMATX reserves for each.
    std::array<double, 300> a{};
    std::array<double, 4> x{}, y{};
    const int32_t n = c.n;
    const bool matrix = c.matrix;
    EXPECT_EQ(ExitStatus([&] {
                if (matrix)
                  READMATX(n, 3, a);
                else
                  READXY(n, x, y);
              }),
              0);
    const auto lines = ConsoleLines();
    ASSERT_GE(lines.size(), c.lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.lines.size())),
              c.lines);
    EXPECT_TRUE(HasLine(AbortLine(c.routine))) << Console();
    EXPECT_TRUE(HasLine(" Data file name: " + Pad("model.dta", 34) + "...")) << Console();
  }
}

// Matrix rows land column by column with 100 rows reserved.
TEST_F(SectionsTest, ReadMatrixLayout) {
  // The second row is split over two lines, so a row ends when its 3 values are read and not at
  // the end of a line.
  OpenText("{\n 11 12 13\n 21 22\n 23\n}\nENDPAGE\n");
  std::vector<double> a(300, -1.0);
  ASSERT_EQ(ExitStatus([&] { READMATX(2, 3, a); }), -1) << Console();
  EXPECT_EQ(CURLINE, "}");
  // Each column starts 100 places after the one before it: row 2, column 3 holds 23 at index 1 +
  // 100 * 2 = 201.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(a[static_cast<std::size_t>(i - 1 + 100 * (j - 1))], 10 * i + j);
  // Indexes 2 and 102 are row 3 of the first two columns, reserved but not asked for, so they keep
  // their -1.
  EXPECT_EQ(a[2], -1.0);
  EXPECT_EQ(a[102], -1.0);
}

// Sizes that the destination cannot hold are rejected before a value is
// stored.
TEST_F(SectionsTest, TableSizesAreBoundedByTheDestination) {
  // The first case has ample storage and fails on the row limit alone. The second is one value
  // short: row 2 of column 3 is index 201, which needs 202 values.
  const struct {
    int32_t n, m;
    bool matrix;
    std::size_t size;
    const char* line;
    const char* routine;
  } cases[] = {
      {101, 1, true, 20000, " READMATX: a table of 101 rows exceeds the 100 rows reserved", "READMATX"},
      {2, 3, true, 201, " READMATX: a table of 2 rows and 3 columns does not fit its destination of 201 values",
       "READMATX"},
      {5, 0, false, 4, " READXY: a table of 5 pairs does not fit its destination of 4 pairs", "READXY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ENGINE_RESET();
    ClearConsole();
    OpenText("{\n 1 2 3\n 1 2 3\n}\n");
    std::vector<double> a(c.size, 0.0), b(c.size, 0.0);
    EXPECT_EQ(ExitStatus([&] {
                if (c.matrix)
                  READMATX(c.n, c.m, a);
                else
                  READXY(c.n, a, b);
              }),
              0);
    const auto lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.line);
    EXPECT_TRUE(HasLine(AbortLine(c.routine)));
    // The text holds readable rows, so zeros throughout show that the size was checked before
    // anything was stored.
    for (double v : a) EXPECT_EQ(v, 0.0);
  }
  // The largest table that fits is read.
  ENGINE_RESET();
  OpenText("{\n 1 2 3\n 4 5 6\n}\n");
  // One value more than the rejected 201, the exact size that 2 rows and 3 columns need.
  std::vector<double> a(202, 0.0);
  ASSERT_EQ(ExitStatus([&] { READMATX(2, 3, a); }), -1) << Console();
  EXPECT_EQ(a[201], 6.0);
}

TEST_F(SectionsTest, FileNameBetweenQuotes) {
  // A quote in the last of the 72 columns has nothing after it, and is reported like a line
  // without quotes.
  const std::string col72 = std::string(71, ' ') + "'";
  const struct {
    std::string line;
    // The marker is needed because an empty name is a proper result, as the line with two
    // adjoining quotes shows.
    std::string name;  // expected; "-" for unchanged
    std::string message;
  } cases[] = {
      {"  FILE = 'wave form.txt' 2", "wave form.txt", ""},
      {"  \"data.csv' rest", "data.csv", ""},
      {"  ''", "", ""},
      {"  no quotes here", "-", " GET_FNAME 01: Cannot extract filename from "},
      {col72, "-", " GET_FNAME 01: Cannot extract filename from "},
      {"  'open only", "-", " GET_FNAME 02: Cannot extract filename from "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ClearConsole();
    // The preset text shows that a failed extraction leaves the caller's name alone.
    Text72 name("unchanged");
    GET_FNAME(Text72(c.line), name);
    EXPECT_EQ(name.str(), Pad(c.name == "-" ? "unchanged" : c.name, 72));
    if (c.message.empty()) {
      EXPECT_TRUE(ConsoleLines().empty());
    } else {
      ASSERT_EQ(ConsoleLines().size(), 1u);
      EXPECT_EQ(ConsoleLines()[0], c.message + Pad(c.line, 72));
    }
  }
}

TEST_F(SectionsTest, SkipCommentsLeavesTheNextLine) {
  WriteFile(Dir() / "c.txt", "! one\n\n   ! two\n 7 8\n");
  ASSERT_EQ(UNIT_OPEN_READ(60, "c.txt"), 0);
  // Blank lines and indented comments are skipped too, and the first data line must remain for the
  // next read.
  SKIPCMNT(60);
  std::string record;
  ASSERT_EQ(UNIT_READ(60, record), IO_OK);
  EXPECT_EQ(record, " 7 8");
  // At the end of the file the helper prints its message and returns; it does not end the run.
  SKIPCMNT(60);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{" SKIPCMNT: Unexpected End_Of_File"});
  UNIT_CLOSE(60);
}

TEST_F(SectionsTest, TwoIntegersFromAText) {
  int32_t i = 0, j = 0;
  // Blanks and a comma separate the numbers, and text after the second one is ignored.
  READ2INT(Text255("  12, -3  rest"), i, j);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(j, -3);
  // A text with a single number ends the run instead of leaving j as it was.
  EXPECT_EQ(ExitStatus([&] { READ2INT(Text255(" 4"), i, j); }), 0);
  EXPECT_TRUE(HasLine(AbortLine("READ2INT")));
}

}  // namespace
}  // namespace kavro::test
