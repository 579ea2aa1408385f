// Quoted texts as layouts and free-format records write them: between
// apostrophes or quotation marks, a doubled quote inside standing for one.
#pragma once

#include <string>
#include <string_view>

namespace kavro {

// Reads the quoted text whose opening quote stands at s[open] into text.
// Returns the position after the closing quote; closed is false when the
// text runs on to the end of s.
inline std::size_t UNQUOTE(std::string_view s, std::size_t open, std::string& text, bool& closed) {
  const char q = s[open];
  std::size_t p = open + 1;
  text.clear();
  closed = false;
  while (p < s.size()) {
    const char c = s[p++];
    if (c != q) {
      text.push_back(c);
    } else if (p < s.size() && s[p] == q) {
      text.push_back(q);
      ++p;
    } else {
      closed = true;
      break;
    }
  }
  return p;
}

}  // namespace kavro
