// Helpers for comparing console lines: blank padding of fixed-length texts,
// the closing lines of an abnormal termination and counts of a text.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::test {

// s cut or blank-padded to n characters, as a fixed-length text holds it.
inline std::string Pad(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

// The line that names the routine ending the run.
inline std::string AbortLine(const std::string& routine) {
  return " ERROR: Abnormal termination of KAVRO by " + Pad(routine, 12);
}

// The lines of an abnormal termination with code 0 (no data line shown).
inline std::vector<std::string> AbortTail(const std::string& routine) {
  const std::string frame = " " + std::string(57, '=');
  return {frame, AbortLine(routine), frame, " "};
}

// How often `what` stands in `text`, overlapping ones included.
inline int Count(std::string_view text, std::string_view what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1))
    ++n;
  return n;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace kavro::test
