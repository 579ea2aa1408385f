/*
 * Turns a case description into a map file and one page file per subsystem, then lets the engine
 * read them like a start from disk. Files go to the current folder under fixed names, so cases
 * written in the same folder overwrite each other. The run state must be set before READDATA is
 * called.
 */
#include "line_fixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "casefiles/casefiles.h"
#include "transformers/transformers.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro::test {

namespace {

void write_text(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary);
  f << text;
}

std::string page_name(std::size_t s) { return "page" + std::to_string(s + 1) + ".dta"; }

}  // namespace

std::string LINE_CASE_MAP(const LineCase& c) {
  const std::size_t nss = c.nodes.size();
  // Sizes by example: subsystems of 3 and 2 nodes give most = 3 and entries = 10 + 5 + 4 = 19.
  // branches takes the largest count of newlines in one page's text, so every branch line must end
  // with one.
  int32_t most = 1, branches = 1, entries = 10;
  for (std::size_t s = 0; s < nss; ++s) {
    most = std::max(most, c.nodes[s]);
    entries += c.nodes[s] + 2;
    if (s < c.branches.size())
      branches = std::max<int32_t>(
          branches, static_cast<int32_t>(std::count(c.branches[s].begin(), c.branches[s].end(), '\n')));
  }
  std::ostringstream m;
  // Seventeen significant digits bring a double back unchanged when it is read from the text.
  m.precision(17);
  m << "DIMENSIONS:\n NODES = " << most << "\n SUBSYS = " << nss << "\n BRANCHES = " << branches
    << "\n NNODES = " << entries << "\n SUBSYSPAGE = " << nss << "\n NPAGES = " << nss + 1 << "\n"
    << c.dimensions;
  m << "PARAMETERS:\n TIME_STEP = " << c.delt << "\n PRINT_STEP = " << c.delt
    << "\n FINISH_TIME = 1.0\n"
    << (c.per_subsystem ? " USE_SUBSYSDIM = YES\n" : "") << c.parameters;
  m << "SUBSYSDIM:\n " << nss;
  for (int32_t n : c.nodes) m << " " << n;
  m << "\nSUBS:\n " << nss;
  for (std::size_t s = 1; s <= nss; ++s) m << " " << s;
  m << "\n" << c.sections;
  for (std::size_t s = 0; s < nss; ++s) {
    m << "MAP: " << page_name(s) << "\n " << s + 1 << " " << c.nodes[s];
    for (int32_t k = 1; k <= c.nodes[s]; ++k) m << " " << k;
    m << "\n";
  }
  if (!c.global_lines.empty()) m << "GLOBAL_TLINES:\n" << c.global_lines;
  m << "ENDCASE:\n";
  return m.str();
}

void LINE_CASE_FILES(const LineCase& c) {
  write_text("case.map", LINE_CASE_MAP(c));
  for (std::size_t s = 0; s < c.nodes.size(); ++s) {
    // Every node of the subsystem exists, a line's open end among them.
    std::ostringstream page;
    page << "VOLTAGES:\n";
    for (int32_t k = 1; k <= c.nodes[s]; ++k) page << " " << k << " 0.0\n";
    if (s < c.branches.size() && !c.branches[s].empty()) page << "BRANCHES:\n" << c.branches[s];
    if (s < c.page_lines.size() && !c.page_lines[s].empty()) page << "TLINES:\n" << c.page_lines[s];
    page << "ENDPAGE\n";
    write_text(page_name(s), page.str());
  }
  // Written last, so a further file named like the map or a page replaces it.
  for (const auto& [name, text] : c.files) write_text(name, text);
}

void LINE_CASE_READ(const LineCase& c) {
  LINE_CASE_FILES(c);
  STARTSRC = "DATA";
  STARTFILE = "case.map";
  NRUN = 1;
  MAPUNIT = UNIT_STACK_BASE;
  // As the engine main program starts a run: no short travel time yet.
  RUNQV01 = 1e99;
  READDATA();
}

// EBR takes the branch first, then the subsystem.
void AC_SOURCE(const AcSource& a) { EBR(a.b, a.s) = a.amplitude * std::cos(a.w * TIME + a.phase); }

}  // namespace kavro::test
