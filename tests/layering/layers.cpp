#include "layers.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <system_error>

namespace kavro::layers {

namespace fs = std::filesystem;

namespace {

// The engine's folders and their places in the order; equal places are
// peers.
struct Place {
  std::string_view folder;
  int level;
};
constexpr std::array<Place, 9> ENGINE = {{
    {"storage", 0},
    {"casefiles", 1},
    {"lines", 2},
    {"network", 3},
    {"controls", 4},
    {"transformers", 5},
    {"machines", 5},
    {"devices", 5},
    {"runctl", 6},
}};

// The folders above the engine.
constexpr std::array<std::string_view, 5> ABOVE = {"tests/support", "studycase", "examples",
                                                   "bench", "tests"};

// The engine has no exception to its order.
constexpr std::array<Exception, 0> NO_EXCEPTIONS{};

std::optional<int> engine_level(std::string_view folder) {
  for (const Place& p : ENGINE)
    if (p.folder == folder) return p.level;
  return std::nullopt;
}

bool is_source(const fs::path& p) {
  static constexpr std::array<std::string_view, 8> EXT = {".h",   ".hh",  ".hpp", ".inc",
                                                          ".cpp", ".cc",  ".cxx", ".ipp"};
  const std::string ext = p.extension().string();
  return std::find(EXT.begin(), EXT.end(), ext) != EXT.end();
}

// The text between the quotes of a line `#include "..."`, if it is one.
std::optional<std::string> quoted_include(std::string_view line) {
  auto skip = [&](std::size_t i) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i;
  };
  std::size_t i = skip(0);
  if (i >= line.size() || line[i] != '#') return std::nullopt;
  i = skip(i + 1);
  constexpr std::string_view KEY = "include";
  if (line.substr(i, KEY.size()) != KEY) return std::nullopt;
  i = skip(i + KEY.size());
  if (i >= line.size() || line[i] != '"') return std::nullopt;
  const std::size_t end = line.find('"', i + 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(i + 1, end - i - 1));
}

// The path below root, with '/', when p lies inside root.
std::optional<std::string> below(const fs::path& root, const fs::path& p) {
  const fs::path rel = p.lexically_normal().lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return rel.generic_string();
}

// Resolves a quoted include as the build does: beside the including file,
// then in the engine's include folder (the root), then in the test
// support's (tests/).
std::string resolve(const fs::path& root, const fs::path& file, const std::string& text) {
  const fs::path candidates[] = {file.parent_path() / text, root / text, root / "tests" / text};
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (!fs::is_regular_file(c, ec)) continue;
    if (auto rel = below(root, c)) return *rel;
  }
  return {};
}

// The folder of an include that names no file of the tree: the folder that
// its first part names, if any (a header of a folder that does not exist
// yet still has its place).
std::string folder_of_text(const std::string& text) {
  const std::string first = text.substr(0, text.find('/'));
  if (first == text) return {};
  if (first == "support") return "tests/support";
  const std::string f = FolderOf(text);
  return f == "tests" ? std::string() : f;
}

std::string describe(std::string_view from, std::string_view to) {
  const auto lf = engine_level(from);
  const auto lt = engine_level(to);
  if (to.empty()) return std::string(from) + " may include only folders of the engine's order";
  if (lf && lt && *lf == *lt)
    return std::string(from) + " may not include " + std::string(to) + ", its peer";
  if (lf)
    return std::string(from) + " may not include " + std::string(to) + ", which stands above it";
  return std::string(from) + " may not include " + std::string(to);
}

void read_file(const fs::path& root, const fs::path& file, Report& report) {
  std::ifstream in(file);
  const std::string rel = *below(root, file);
  const std::string from = FolderOf(rel);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    auto text = quoted_include(line);
    if (!text) continue;
    Include inc;
    inc.file = rel;
    inc.line = n;
    inc.text = *text;
    inc.header = resolve(root, file, *text);
    inc.from = from;
    inc.to = inc.header.empty() ? folder_of_text(*text) : FolderOf(inc.header);
    // An include that names nothing of the tree and no folder of the order
    // is the compiler's business (a system header in quotes, say).
    if (inc.header.empty() && inc.to.empty()) continue;
    report.includes.push_back(std::move(inc));
  }
  ++report.files;
}

}  // namespace

std::span<const Exception> ENGINE_EXCEPTIONS() { return NO_EXCEPTIONS; }

std::string Finding::Text() const { return file + ":" + std::to_string(line) + ": " + what; }

std::string FolderOf(std::string_view relpath) {
  const std::string_view first = relpath.substr(0, relpath.find('/'));
  if (first == relpath) return {};  // a file of the root itself
  if (engine_level(first)) return std::string(first);
  if (first == "tests") {
    const std::string_view rest = relpath.substr(first.size() + 1);
    const std::string_view second = rest.substr(0, rest.find('/'));
    if (second == "data" && second != rest) return {};
    if (second == "support" && second != rest) return "tests/support";
    return "tests";
  }
  for (std::string_view a : ABOVE)
    if (a == first) return std::string(first);
  return {};
}

bool MayInclude(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return false;
  if (from == to) return true;
  const auto lf = engine_level(from);
  const auto lt = engine_level(to);
  if (lf) return lt && *lt < *lf;
  if (from == "tests") return true;
  if (lt) return true;  // every folder above the engine uses the engine
  return from == "bench" && to == "tests/support";
}

Report Check(const fs::path& root_in, std::span<const Exception> exceptions) {
  fs::path root = fs::absolute(root_in).lexically_normal();
  if (root.filename().empty()) root = root.parent_path();  // a trailing '/'
  Report report;
  std::vector<fs::path> files;
  std::vector<std::string_view> tops;
  for (const Place& p : ENGINE) tops.push_back(p.folder);
  tops.push_back("studycase");
  tops.push_back("examples");
  tops.push_back("bench");
  tops.push_back("tests");
  for (std::string_view top : tops) {
    std::error_code ec;
    const fs::path dir = root / top;
    if (!fs::is_directory(dir, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || !is_source(it->path())) continue;
      if (FolderOf(*below(root, it->path())).empty()) continue;  // tests/data
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) read_file(root, f, report);

  std::vector<bool> used(exceptions.size(), false);
  for (const Include& inc : report.includes) {
    if (MayInclude(inc.from, inc.to)) continue;
    const std::string header = inc.header.empty() ? inc.text : inc.header;
    bool excused = false;
    for (std::size_t i = 0; i < exceptions.size(); ++i) {
      if (exceptions[i].file == inc.file && exceptions[i].header == header) {
        used[i] = true;
        excused = true;
      }
    }
    if (excused) continue;
    report.findings.push_back(
        {inc.file, inc.line, "includes \"" + inc.text + "\": " + describe(inc.from, inc.to)});
  }
  for (std::size_t i = 0; i < exceptions.size(); ++i) {
    if (used[i]) continue;
    report.findings.push_back({std::string(exceptions[i].file), 0,
                               "the exception for \"" + std::string(exceptions[i].header) +
                                   "\" excuses no include; take it out of the table"});
  }
  return report;
}

}  // namespace kavro::layers
