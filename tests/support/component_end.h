// Tables of model calls that must end the run with a component message:
// the call, the message's text and the routine named at the end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {

struct ComponentEnd {
  const char* what;
  std::function<void()> call;
  const char* text;  // nullptr: the call must go through
  const char* name;
};

// Checks the outcome of c.call (its exit status and the console it left),
// made with the component identifiers id1 and id2.
inline void ExpectComponentEnd(const ComponentEnd& c, int status, const std::string& console,
                               int id1, int id2) {
  if (c.text == nullptr) {
    EXPECT_EQ(status, -1) << c.what << "\n" << console;
    return;
  }
  EXPECT_EQ(status, 0) << c.what;
  std::vector<std::string> lines;
  std::size_t p = 0;
  for (std::size_t q; (q = console.find('\n', p)) != std::string::npos; p = q + 1)
    lines.push_back(console.substr(p, q - p));
  const std::string ids = "[ " + std::to_string(id1) + " : " + std::to_string(id2) + " ]";
  EXPECT_TRUE(HasLine(lines, std::string(" ") + c.text + ids)) << c.what << "\n" << console;
  EXPECT_TRUE(HasLine(lines, AbortLine(c.name))) << c.what << "\n" << console;
}

}  // namespace kavro::test
