// Heap allocations of the time step: the output-channel records and the
// fields they are made of allocate nothing once the files are open, and the
// steps of a whole run with its output file allocate nothing either, apart
// from those that print a progress line. This program counts every
// allocation through a global operator new of its own, which is why these
// tests live apart from the others.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/case_wrap.h"
#include "support/engine_test.h"

namespace {

std::atomic<long> g_allocations{0};

void* counted(std::size_t n) {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}

void* counted_or_throw(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every form that takes memory is counted, and every form that returns it
// hands it back to free, so that the sanitizers see one allocator.
void* operator new(std::size_t n) { return counted_or_throw(n); }
void* operator new[](std::size_t n) { return counted_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace kavro::test {
namespace {

long Allocations() { return g_allocations.load(); }

const double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

using StepAllocations = EngineTest;

TEST_F(StepAllocations, FieldsAppendedToARecordWithRoomAllocateNothing) {
  // Every field kind, with digits and widths up to those of the widest
  // layouts in use, in the fixed and the exponent forms.
  const double values[] = {0.0, -0.0, 0.1, -2.25, 0.05, 1e-120, 1e300, -1.7976931348623157e308,
                           99999999999999.0, 4.9406564584124654e-324, NaN, -0.1 / 3.0};
  std::string record;
  record.reserve(4096);
  const long before = Allocations();
  for (double v : values) {
    APPEND_G(record, v, 23, 14);
    APPEND_G(record, v, 24, 16, 3);
    APPEND_G(record, v, 14, 8);
    APPEND_E(record, v, 30, 23);
    APPEND_E(record, v, 26, 17, 3);
    APPEND_ES(record, v, 24, 16, 3);
    APPEND_F(record, v, 30, 25);
    APPEND_F(record, v, 8, 0);
    APPEND_I(record, static_cast<int64_t>(v > 0 && v < 1e18 ? v : -7.0), 12, 5);
    APPEND_I(record, std::numeric_limits<int64_t>::min(), 20);
  }
  const long made = Allocations() - before;
  EXPECT_EQ(made, 0);
  // The record holds what the single fields give, one after the other.
  std::string expected;
  for (double v : values) {
    expected += FMT_G(v, 23, 14) + FMT_G(v, 24, 16, 3) + FMT_G(v, 14, 8) + FMT_E(v, 30, 23) +
                FMT_E(v, 26, 17, 3) + FMT_ES(v, 24, 16, 3) + FMT_F(v, 30, 25) + FMT_F(v, 8, 0) +
                FMT_I(static_cast<int64_t>(v > 0 && v < 1e18 ? v : -7.0), 12, 5) +
                FMT_I(std::numeric_limits<int64_t>::min(), 20);
  }
  EXPECT_EQ(record, expected);
}

TEST_F(StepAllocations, OutputRecordsAllocateNothingOnceTheFilesAreOpen) {
  // Values in the fixed and the exponent forms, bounded ones, not-a-number.
  const double values[] = {0.0,   -0.0, 0.1,  -2.25, 0.05, 1e-120, 1e300,
                           -1e300, 99999999999999.0, 1e14, NaN, 1.1e-99, 123.456e-7};
  constexpr int N_VALUES = static_cast<int>(std::size(values));
  constexpr int RECORDS = 200;
  // One file, a full one, and three with a partial last one.
  for (int n : {1, 10, 25}) {
    SCOPED_TRACE(std::to_string(n) + " channels");
    ENGINE_RESET();
    ASSERT_EQ(PGB.allocate(n), 0);
    ASSERT_EQ(PGBNAME.allocate(n), 0);
    ASSERT_EQ(MPGBS.allocate(n), 0);
    for (int k = 1; k <= n; ++k) PGBNAME(k) = "chan" + std::to_string(k);
    NPGB = n;
    OUTNAME = "allocs" + std::to_string(n);
    TITLE = "Allocations of output steps";
    NRUN = 1;
    NRUNS = 1;
    LASTRUN = LTRUE;
    DELT = 1e-3;  // the times go from the exponent form to the fixed one
    MAPUNIT = UNIT_STACK_BASE;
    OUTOPENED = 0;
    OUTPUTFILE(1);

    const long before = Allocations();
    for (int r = 0; r < RECORDS; ++r) {
      NSTEP = 7 * r;
      for (int k = 1; k <= n; ++k) PGB(k) = values[(k + r) % N_VALUES] * (1 + r % 3);
      OUTPUTFILE(3);
    }
    const long made = Allocations() - before;
    OUTPUTFILE(2);
    EXPECT_EQ(made, 0);

    // The records were written: the title, then one line per output step
    // of the time and the file's values.
    const int files = (n - 1) / 10 + 1;
    for (int i = 1; i <= files; ++i) {
      const std::string name = std::string(OUTNAME.trimmed()) + "_0" + std::to_string(i) + ".out";
      const std::vector<std::string> lines = Lines(ReadFile(name));
      ASSERT_EQ(lines.size(), 1u + RECORDS) << name;
      const std::size_t channels = i < files ? 10 : n - 10 * (files - 1);
      for (std::size_t l = 1; l < lines.size(); ++l)
        ASSERT_EQ(lines[l].size(), 23 + 24 * channels) << name << " line " << l;
      EXPECT_EQ(lines.back().substr(0, 23), "    1.3930000000000    ");
    }
  }
}

// The window of one step: from the call of the dynamics part of the case
// to that of the next step, the output part, the network solution, the
// console's progress line and the output record included.
struct StepWindow {
  int32_t step;
  long allocations;
  std::size_t console_from, console_to;
};

TEST_F(StepAllocations, StepsOfARunWithItsOutputFileAllocateNothing) {
  // The example R-L case: 2000 steps of 50 us, a record every fourth step.
  const std::string dir = std::string(KAVRO_EXAMPLES) + "/rl_circuit/";
  for (const char* f : {"rl.map", "rl.dta"}) WriteFile(f, ReadFile(dir + f));
  KEYBOARD_SCRIPT("0\n0\nrl.map\n1\n1\nrl\n0\n");

  std::vector<StepWindow> windows;
  windows.reserve(4096);
  long at = 0;
  std::size_t console_at = 0;
  WrappedCase rl(KAVRO_CASE_ENTRIES());
  // The first step, which opens the files, is left out.
  rl.before = [&](Entry e) {
    if (e != Entry::DYN || NSTEP < 1) return;
    const long now = Allocations();
    const std::size_t console_now = Console().size();
    if (NSTEP > 1 && windows.size() < windows.capacity())
      windows.push_back({NSTEP - 1, now - at, console_at, console_now});
    at = now;
    console_at = console_now;
  };
  ASSERT_EQ(ExitStatus([] { ENGINE_MAIN(false, false); }), -1) << Console();
  ASSERT_EQ(windows.size(), 1999u);

  // A step that prints nothing allocates nothing; the only steps that print
  // are those of the progress lines, one for each tenth of the run.
  int printing = 0;
  std::string allocating;  // "step: allocations" of the first few that allocate
  int n_allocating = 0;
  for (const StepWindow& w : windows) {
    if (w.console_to == w.console_from) {
      if (w.allocations != 0 && n_allocating++ < 5)
        allocating += " " + std::to_string(w.step) + ": " + std::to_string(w.allocations);
      continue;
    }
    ++printing;
    const std::string printed = Console().substr(w.console_from, w.console_to - w.console_from);
    EXPECT_EQ(printed.rfind(" => This run is ", 0), 0u) << "step " << w.step << ": " << printed;
  }
  EXPECT_EQ(n_allocating, 0) << "steps that allocate, the first of them (step: allocations):"
                             << allocating;
  EXPECT_GE(printing, 9);
  EXPECT_LE(printing, 10);
  // The output file holds the title and a record of every fourth step.
  EXPECT_EQ(Lines(ReadFile("rl_01.out")).size(), 1u + 501u);
}

}  // namespace
}  // namespace kavro::test
