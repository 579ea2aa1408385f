// The dimensions report, and reading it back as a snapshot's DIMENSIONS:
// section.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "dims_cases.h"

namespace kavro::test {
namespace {

struct Group {
  const char* title;
  std::vector<std::string> keys;
};

// The groups of the report, in their order.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"! ELECTRICAL SYSTEM DIMENSIONS",
       {"NODES", "SUBSYS", "WINDINGS", "TRAFOS", "SUBSYSPAGE", "UMEC", "BRANCHES", "SPARSITY"}},
      {"! CONTROL/SIGNALS DIMENSIONS",
       {"STOR",  "VARS",  "CONS",  "PGBS",  "CX",    "CXMAP",  "NNODES", "NPAGES", "STOL",
        "STOI",  "STOF",  "STOC",  "STORL", "STORI", "STORF",  "STORC",  "TX",     "TXRX",
        "RTCL",  "RTCI",  "RTCF",  "RTCC",  "STXFRL", "STXFRI", "STXFRF", "STXFRC"}},
      {"! BERGERON AND MODAL FRE-DEP TLINE DIMENSIONS",
       {"MAXMODES", "TLINES", "MAXPOLES", "TRAVWAVES", "TRANSFORMS", "TRANSPOLES", "ATTPOLES",
        "SURGEPOLES", "NUMMODES"}},
      {"! PHASE DOMAIN FRE-DEP TLINE DIMENSIONS",
       {"TLINES-PH", "NUMMODES-PH", "MAXMODES-PH", "TRAVWAVES-PH", "PROP-PH", "HSERC-PH",
        "YCSERC-PH", "XHK-PH", "MAXPOLES-PH"}},
      {"! MFDTD TLINE DIMENSIONS",
       {"TLINES-MFDTD", "NUMMODES-MFDTD", "MAXMODES-MFDTD", "MAXPOLES-MFDTD", "MAXINC-MFDTD",
        "TLINES-TOTAL"}},
  };
  return groups;
}

// A value wider than the field is returned whole, so ten digits stay ten in a field of eight. The
// size test also keeps the unsigned subtraction from wrapping.
std::string Right(int64_t v, std::size_t w) {
  std::string s = std::to_string(v);
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

// " KEY", "=" in column 24, the used value in columns 25 to 32 and the
// available one in 41 to 48.
std::string KeyLine(const std::string& key, int64_t used, int64_t avail) {
  return Pad(" " + key, 23) + "=" + Right(used, 8) + std::string(8, ' ') + Right(avail, 8);
}

class WritedimTest : public DimsTest {
 protected:
  // The unit is closed before the file is read so that the whole text is on disk. EXPECT is used
  // because ASSERT cannot stand in a function that returns a value.
  std::string WriteToFile(const std::string& name) {
    EXPECT_EQ(UNIT_OPEN_WRITE(60, (Dir() / name).string()), 0);
    WRITEDIM(60);
    UNIT_CLOSE(60);
    return ReadFile(Dir() / name);
  }
};

const char* const CASE =
    "DIMENSIONS:\nNODES = 10\nSUBSYS = 1\nTRAFOS = 2\nWINDINGS = 3\nPGBS = 25\nSTOR = 500\n"
    "STORF = 20\nRTCI = 7\nSTXFRC = 1\n CX = 4\nPARAMETERS:\nTIME_STEP = 5.0E-5\nENDCASE:\n";

TEST_F(WritedimTest, ReportShowsUsedAndAvailableByGroup) {
  // Reading adds headroom to some of the given values: STOR goes from 500 to 10500, STORF from 20
  // to 1020, RTCI from 7 to 1007 and STXFRC from 1 to 101. PGBS keeps 25 as used and gets 30
  // available. STORL is not given and stays at 0, without headroom. UMEC and SPARSITY are not
  // given either, yet come out nonzero.
  OpenStart(CASE);
  ASSERT_EQ(ReadDims(), -1) << Console();
  ClearConsole();
  WRITEDIM(OUTUNIT);

  // Used and available of the case; every other key 0 and 1.
  const std::map<std::string, std::pair<int, int>> values = {
      {"NODES", {10, 10}},     {"SUBSYS", {1, 1}},       {"WINDINGS", {3, 3}},
      {"TRAFOS", {2, 2}},      {"UMEC", {5, 10}},        {"SPARSITY", {46, 46}},
      {"PGBS", {25, 30}},      {"STOR", {10500, 10500}}, {"STORF", {1020, 1020}},
      {"RTCI", {1007, 1007}},  {"STXFRC", {101, 101}},   {"CX", {4, 4}},
      {"STORL", {0, 1}},
  };
  std::string expected = "\n DIMENSIONS:                Used       Available\n";
  for (const Group& g : Groups()) {
    expected.append(" ").append(g.title).append("\n");
    for (const std::string& k : g.keys) {
      auto it = values.find(k);
      const auto [used, avail] = it == values.end() ? std::pair<int, int>{0, 1} : it->second;
      expected += KeyLine(k, used, avail) + "\n";
    }
  }
  expected += "  \n";
  EXPECT_EQ(Console(), expected);

  // These checks take the columns from the text itself, so they do not depend on KeyLine. The
  // report begins with a newline, which makes its heading lines[1].
  const std::vector<std::string> lines = ConsoleLines();
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(1, 11), "DIMENSIONS:");
  EXPECT_EQ(lines[1].substr(28, 4), "Used");       // columns 29 to 32
  EXPECT_EQ(lines[1].substr(39, 9), "Available");  // columns 40 to 48
  int keylines = 0;
  // The length test comes first because it guards the subscripts 1 and 23; it also drops the
  // closing line of two blanks.
  for (const std::string& l : lines)
    if (l.size() > 24 && l[1] != '!' && l.find("DIMENSIONS:") == std::string::npos) {
      EXPECT_EQ(l[23], '=') << l;  // column 24
      ++keylines;
    }
  // The groups hold 8, 26, 9, 9 and 6 keys; a new key changes this sum and the table in Groups().
  EXPECT_EQ(keylines, 58);
}

TEST_F(WritedimTest, ValuesWiderThanTheFieldStayReadable) {
  DIMS.RAW[19] = INT32_MAX;
  DIMS.ND[19] = 123456789;
  DIMS.RAW[1] = 99999999;  // eight digits still fit
  DIMS.ND[1] = 99999999;
  WRITEDIM(OUTUNIT);
  const std::string text = Console();
  // The ten digits run two columns past their field and the gap shrinks from eight blanks to six,
  // so the available value still starts in column 41. Its nine digits end in column 49.
  EXPECT_NE(text.find(std::string("\n").append(Pad(" SPARSITY", 23)) + "=2147483647      123456789\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string("\n").append(KeyLine("NODES", 99999999, 99999999)) + "\n"), std::string::npos);
  // Fortran output fills a field with asterisks when the number does not fit, and such a value
  // could not be read back.
  EXPECT_EQ(text.find('*'), std::string::npos);
}

TEST_F(WritedimTest, SnapshotOfACaseReadsBackTheSameDimensions) {
  OpenStart(CASE);
  ASSERT_EQ(ReadDims(), -1) << Console();
  const std::vector<int32_t> raw(std::begin(DIMS.RAW), std::end(DIMS.RAW));
  const std::vector<int32_t> working(std::begin(DIMS.ND), std::end(DIMS.ND));
  const std::string section = WriteToFile("dims.txt");

  // A first run from the snapshot: no headroom is added again, and the
  // working dimensions follow from the values read.
  ENGINE_RESET();
  OpenStart(section + "PARAMETERS:\nEND:\n", "SNAP", 1, "run.snp");
  ASSERT_EQ(ReadDims(), -1) << Console();
  // Headroom added a second time would show here, for example as 20500 instead of 10500 for STOR.
  EXPECT_EQ(std::vector<int32_t>(std::begin(DIMS.RAW), std::end(DIMS.RAW)), raw);
  EXPECT_EQ(std::vector<int32_t>(std::begin(DIMS.ND), std::end(DIMS.ND)), working);
  EXPECT_TRUE(CURLINE == "PARAMETERS:");
  EXPECT_EQ(Console(), "");
}

TEST_F(WritedimTest, EveryKeyReadsBackWhateverItsWidth) {
  // Distinct values, some wider than eight digits; arrays large enough for
  // all of them, so that a later run reads the section without allocating.
  int32_t v = 3;
  for (int n = 1; n <= NDIMS; ++n) {
    DIMS.ND[n] = INT32_MAX;
    // The product is formed in 64 bits because it can pass the 32-bit range, and the remainder
    // below 2000000000 fits again. The first two values are 23757 and 188131683.
    v = static_cast<int32_t>((int64_t{v} * 7919) % 2000000000);
    DIMS.RAW[n] = v;
  }
  DIMS.RAW[19] = INT32_MAX;
  DIMS.RAW[10] = 123456789;
  // The report cannot carry these entries, and the comparison below covers the whole array, so
  // they must be zero beforehand.
  for (int n : {14, 18, 20, 39, 40, 50, 65, 66, 67, 68, 69, 70}) DIMS.RAW[n] = 0;  // no key
  const std::vector<int32_t> raw(std::begin(DIMS.RAW), std::end(DIMS.RAW));

  const std::string section = WriteToFile("dims.txt");
  OpenStart(section + "PARAMETERS:\nEND:\n", "SNAP", 2, "run.snp");
  ASSERT_EQ(ReadDims(), -1) << Console();
  EXPECT_EQ(std::vector<int32_t>(std::begin(DIMS.RAW), std::end(DIMS.RAW)), raw);
  // The counts in use are also set from the values read, here those of SUBSYS and PGBS.
  EXPECT_EQ(NSS, raw[2]);
  EXPECT_EQ(NPGB, raw[13]);
  EXPECT_EQ(Console(), "");
}

TEST_F(WritedimTest, FailedHeadingWriteEndsTheRun) {
  EXPECT_EQ(ExitStatus([] { WRITEDIM(77); }), 0);  // unit 77 is not open
  EXPECT_EQ(Console(), " Error occurred while writing dimensions to UNIT= 77\n" +
                           Frame("WRITEDIM", 0));
}

}  // namespace
}  // namespace kavro::test
