// The order of the engine's folders and the check that keeps it: every
// quoted #include of the engine folders, of examples/, bench/ and tests/ is
// resolved as the compiler resolves it, and an include of a folder that
// stands above (or beside) the including one is a finding, unless the
// exceptions excuse that very include.
//
// The order, lowest first; a folder includes itself and the folders below it:
//   storage < casefiles < lines < network < controls
//           < transformers, machines, devices (peers: none includes another)
//           < runctl
// Above the engine: studycase/ and examples/ (cases, which use the engine),
// tests/support/ (the engine, never a case of studycase/), bench/ (the engine
// and the test support); the tests in tests/<folder>/ may include anything.
// tests/data/ holds fixture files and is not read.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::layers {

// An include that may stand against the order, and why.
struct Exception {
  std::string_view file;    // the including file, relative to the root
  std::string_view header;  // the included file, relative to the root
  std::string_view reason;  // one line
};

// The engine's own exceptions: empty, and to be kept so.
std::span<const Exception> ENGINE_EXCEPTIONS();

// One quoted include of the tree.
struct Include {
  std::string file;    // relative to the root, with '/'
  int line = 0;        // 1-based
  std::string text;    // as written between the quotes
  std::string header;  // the file it names, relative to the root; empty when
                       // it names none of the tree
  std::string from;    // folder of the file
  std::string to;      // folder of the header (empty: none of the order)
};

// What the check found wrong, on one line: "file:line: what".
struct Finding {
  std::string file;
  int line = 0;
  std::string what;
  std::string Text() const;
};

struct Report {
  int files = 0;  // source files read
  std::vector<Include> includes;
  std::vector<Finding> findings;
};

// The folder of the order that a path relative to the root lies in
// ("storage", "tests/support", "tests", ...); empty for any other path and
// for tests/data.
std::string FolderOf(std::string_view relpath);

// True when a file of folder `from` may include a file of folder `to`; both
// are folders of the order.
bool MayInclude(std::string_view from, std::string_view to);

// Reads every source file of the folders of the order under root and checks
// their includes; an exception that excuses no include is a finding too, so
// that the table never outlives its reason.
Report Check(const std::filesystem::path& root, std::span<const Exception> exceptions);

}  // namespace kavro::layers
