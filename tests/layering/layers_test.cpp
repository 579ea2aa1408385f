// The check of the folder order, run on small trees written for each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "layers.h"

namespace kavro::layers {
namespace {

namespace fs = std::filesystem;

// A checkout of a few files in a folder of its own, removed afterwards.
class Tree {
 public:
  // Each Tree gets a fresh, empty folder under the system's temporary directory. The process id
  // keeps test processes running at the same time apart, and the counter, shared by every Tree of
  // the process, keeps the trees of one process apart.
  Tree() {
    static std::atomic<int> count{0};
    root_ = fs::temp_directory_path() /
            ("kavro_layers_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
    // A folder left behind under the same name would add its own sources to the tree and upset the
    // exact file counts the tests expect.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // Runs on an early return from a failed ASSERT too, so a failing test still removes its folder.
  ~Tree() { fs::remove_all(root_); }
  // Two copies would share one folder, and the first to be destroyed would delete it under the
  // other.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // Writes one file below the root, making its parent folders first, and returns the tree so that
  // calls chain. A second call for the same path replaces the earlier text, which the planted
  // cases rely on.
  Tree& File(const std::string& rel, const std::string& text = "#pragma once\n") {
    const fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Check reads it.
    std::ofstream(p) << text;
    return *this;
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// A small engine that keeps the order: each folder includes the folders
// below it, beside itself and through a relative path.
void CleanEngine(Tree& t) {
  // Writes 17 source files, a number the tests count on. Several included headers, such as
  // controls/limit.h and machines/machines.h, are deliberately absent here: Check then places the
  // include by the first part of its text, so "controls/limit.h" still counts as controls.
  t.File("storage/storage.h")
      .File("storage/farray.cpp", "#include \"storage/storage.h\"\n#include \"farray.h\"\n")
      .File("storage/farray.h")
      .File("casefiles/casefiles.h", "#include \"storage/storage.h\"\n")
      .File("lines/lines.h", "#include \"casefiles/casefiles.h\"\n")
      .File("network/network.h", "#include \"../lines/lines.h\"\n")
      .File("controls/limit.cpp", "#include \"network/network.h\"\n")
      .File("transformers/t.cpp", "#include \"controls/limit.h\"\n#include \"network/network.h\"\n")
      .File("devices/d.cpp", "#include <vector>\n#include \"controls/limit.h\"\n")
      .File("runctl/runctl.h",
            "#include \"transformers/transformers.h\"\n#include \"machines/machines.h\"\n")
      .File("studycase/station.cpp", "#include \"runctl/runctl.h\"\n")
      .File("examples/rl/rl_case.cpp", "#include \"runctl/runctl.h\"\n")
      .File("tests/support/fixture.h", "#include \"runctl/runctl.h\"\n")
      .File("tests/support/fixture.cpp", "#include \"fixture.h\"\n")
      .File("bench/b.cpp", "#include \"support/fixture.h\"\n#include \"network/network.h\"\n")
      .File("tests/network/n_test.cpp",
            "#include \"support/fixture.h\"\n#include \"studycase/station.h\"\n"
            "#include \"../storage/cases.h\"\n")
      .File("tests/storage/cases.h", "#include \"examples/rl/rl.h\"\n");
}

TEST(LayersTest, AnEngineThatKeepsTheOrderPasses) {
  Tree t;
  CleanEngine(t);
  const Report r = Check(t.Root(), {});
  EXPECT_EQ(r.files, 17);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(r.findings.empty()) << r.findings.front().Text();
  // The relative include is resolved to the file it names.
  bool relative = false;
  // Were "../lines/lines.h" judged by its text alone, its first part ".." would name no folder and
  // the include would be dropped, leaving the flag false.
  for (const Include& inc : r.includes)
    if (inc.file == "network/network.h")
      relative = inc.header == "lines/lines.h" && inc.to == "lines";
  EXPECT_TRUE(relative);
}

// One include planted in the clean engine, and the one finding it must give.
struct Planted {
  const char* name;
  const char* file;
  const char* text;    // the file's text; the include is on its third line
  const char* expect;  // the finding
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Planted; it makes a failure show the case's name instead of the struct's raw bytes.
void PrintTo(const Planted& c, std::ostream* os) { *os << c.name; }

class PlantedTest : public testing::TestWithParam<Planted> {};

TEST_P(PlantedTest, IsFoundWithItsFileAndLine) {
  const Planted& c = GetParam();
  Tree t;
  CleanEngine(t);
  // This file has to exist for the case that includes it: tools/ is no folder of the order, and an
  // include that neither resolves to a file nor names a folder of the order is skipped without a
  // finding.
  t.File("tools/helper.h");
  // Written after the clean engine, so a case that names one of its files, such as bench/b.cpp,
  // replaces that file.
  t.File(c.file, std::string("// a file\n\n") + c.text + "\nint x;\n");
  const Report r = Check(t.Root(), {});
  // Stops here on a mismatch, since the next line reads the first finding. Exactly one also shows
  // that the rest of the tree adds none.
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].Text(), c.expect);
}

// The wording follows the levels: transformers and devices are both 5, hence "its peer", while
// controls is 4 and machines 5, hence "stands above it". A folder above the engine counts as
// standing above an engine folder, but an including folder without a level, such as bench, gets
// the bare sentence.
const Planted PLANTED[] = {
    {"StorageIncludesRunControl", "storage/abnormal.cpp", "#include \"runctl/runctl.h\"",
     "storage/abnormal.cpp:3: includes \"runctl/runctl.h\": storage may not include runctl, "
     "which stands above it"},
    {"CaseFilesIncludeNetwork", "casefiles/rdbrs.cpp", "  #  include \"network/network.h\"",
     "casefiles/rdbrs.cpp:3: includes \"network/network.h\": casefiles may not include "
     "network, which stands above it"},
    {"ARelativePathUpwards", "lines/rddim.cpp", "#include \"../network/network.h\"",
     "lines/rddim.cpp:3: includes \"../network/network.h\": lines may not include network, "
     "which stands above it"},
    {"ModelIncludesRunControl", "devices/svc.cpp", "#include \"runctl/runctl.h\"",
     "devices/svc.cpp:3: includes \"runctl/runctl.h\": devices may not include runctl, "
     "which stands above it"},
    {"ModelsArePeers", "transformers/sat.cpp", "#include \"devices/svc.h\"",
     "transformers/sat.cpp:3: includes \"devices/svc.h\": transformers may not include "
     "devices, its peer"},
    {"ControlsStandBelowTheOtherModels", "controls/meter.cpp", "#include \"machines/sm.h\"",
     "controls/meter.cpp:3: includes \"machines/sm.h\": controls may not include machines, "
     "which stands above it"},
    {"NetworkIncludesAModelFolderNotYetWritten", "network/dsmdyn.cpp",
     "#include \"transformers/umec.h\"",
     "network/dsmdyn.cpp:3: includes \"transformers/umec.h\": network may not include "
     "transformers, which stands above it"},
    {"EngineIncludesTheStudyCase", "runctl/main.cpp", "#include \"studycase/station.h\"",
     "runctl/main.cpp:3: includes \"studycase/station.h\": runctl may not include "
     "studycase, which stands above it"},
    {"EngineIncludesAFolderOutsideTheOrder", "network/x.cpp", "#include \"tools/helper.h\"",
     "network/x.cpp:3: includes \"tools/helper.h\": network may include only folders of the "
     "engine's order"},
    {"TestSupportIncludesTheStudyCase", "tests/support/case.cpp",
     "#include \"studycase/station.h\"",
     "tests/support/case.cpp:3: includes \"studycase/station.h\": tests/support may not "
     "include studycase"},
    {"StudyCaseIncludesTestSupport", "studycase/station.cpp", "#include \"support/fixture.h\"",
     "studycase/station.cpp:3: includes \"support/fixture.h\": studycase may not include "
     "tests/support"},
    {"ExampleIncludesTheStudyCase", "examples/rl/rl_case.cpp",
     "#include \"studycase/station.h\"",
     "examples/rl/rl_case.cpp:3: includes \"studycase/station.h\": examples may not include "
     "studycase"},
    {"BenchIncludesAnExample", "bench/b.cpp", "#include \"examples/rl/rl.h\"",
     "bench/b.cpp:3: includes \"examples/rl/rl.h\": bench may not include examples"},
};

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Includes, PlantedTest, testing::ValuesIn(PLANTED),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayersTest, IncludesThatAreNotChecked) {
  Tree t;
  CleanEngine(t);
  t.File("storage/a.cpp",
         "#include <runctl/runctl.h>\n"             // angle brackets: not ours
         "// #include \"runctl/runctl.h\" is not a directive\n"
         "#include \"gtest_like.h\"\n");            // names nothing of the tree
  // The walk of tests/ does reach this file, but FolderOf gives it no folder, so it is neither
  // read nor counted.
  t.File("tests/data/cases/model.cpp", "#include \"runctl/runctl.h\"\n");  // fixture data
  t.File("cmake/probe.cpp", "#include \"runctl/runctl.h\"\n");  // outside the folders
  const Report r = Check(t.Root(), {});
  EXPECT_TRUE(r.findings.empty()) << r.findings.front().Text();
  // The 17 files of the clean engine and storage/a.cpp.
  EXPECT_EQ(r.files, 18);
}

TEST(LayersTest, AnExceptionExcusesOnlyItsOwnIncludeAndMustBeNeeded) {
  Tree t;
  CleanEngine(t);
  // An exception must match both the including file and the header, so the entry for
  // transformers/t.h excuses the first include and leaves the second a finding.
  t.File("network/dsmdyn.cpp", "#include \"transformers/t.h\"\n#include \"runctl/runctl.h\"\n");
  t.File("transformers/t.h");
  const Exception table[] = {
      {"network/dsmdyn.cpp", "transformers/t.h", "the winding update calls the core model"},
      {"storage/farray.cpp", "runctl/runctl.h", "no longer needed"},
  };
  const Report r = Check(t.Root(), table);
  ASSERT_EQ(r.findings.size(), 2u);
  EXPECT_EQ(r.findings[0].Text(),
            "network/dsmdyn.cpp:2: includes \"runctl/runctl.h\": network may not include "
            "runctl, which stands above it");
  EXPECT_EQ(r.findings[1].Text(),
            "storage/farray.cpp:0: the exception for \"runctl/runctl.h\" excuses no include; "
            "take it out of the table");
}

TEST(LayersTest, TheOrderOfTheFolders) {
  // Every engine folder, lowest first; each may include those before it.
  const char* const engine[] = {"storage", "casefiles", "lines", "network", "controls"};
  // The array index equals the folder's level, so j <= i covers the folder itself and those below:
  // lines (2) may include casefiles (1) but not network (3).
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      EXPECT_EQ(MayInclude(engine[i], engine[j]), j <= i) << engine[i] << " " << engine[j];
  for (const char* model : {"transformers", "machines", "devices"}) {
    EXPECT_TRUE(MayInclude(model, "controls"));
    EXPECT_FALSE(MayInclude("controls", model));
    EXPECT_TRUE(MayInclude("runctl", model));
    EXPECT_FALSE(MayInclude(model, "runctl"));
  }
  // FolderOf looks only at the text of the path; none of these files needs to exist.
  EXPECT_EQ(FolderOf("tests/support/engine_test.h"), "tests/support");
  EXPECT_EQ(FolderOf("tests/network/net_test.h"), "tests");
  EXPECT_EQ(FolderOf("tests/data/models/station.dta"), "");
  EXPECT_EQ(FolderOf("examples/rl_circuit/rl_case.cpp"), "examples");
  EXPECT_EQ(FolderOf("CMakeLists.txt"), "");
}

TEST(LayersTest, ARootWithoutTheFoldersReadsNothing) {
  Tree t;
  // src/ is not among the folders Check walks, and the folders it does look for are skipped when
  // absent, so the upward include is never seen.
  t.File("src/main.cpp", "#include \"runctl/runctl.h\"\n");
  const Report r = Check(t.Root(), {});
  EXPECT_EQ(r.files, 0);
  EXPECT_TRUE(r.findings.empty());
}

}  // namespace
}  // namespace kavro::layers
