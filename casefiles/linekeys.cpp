// Tokens of a 72-character data line: its first word, its second word, the
// file name of an INCLUDE line, and whether a token makes a key line.
#include <string>

#include "casefiles/linereader.h"
#include "storage/fmtio.h"

namespace kavro {

namespace {

constexpr int LINE_LEN = Text72::length;

// Characters passed over before a word.
bool lead_char(char c) { return c == ' ' || c == '\'' || c == '"' || c == '#'; }
// Characters that end a word.
bool stop_char(char c) { return c == ' ' || c == '=' || c == '\'' || c == '"'; }

struct WordSpan {
  int first;  // 1-based columns, inclusive
  int last;
};

// The word found from column `from` (1..72) on: leading blanks, quotes and
// "#" are passed over (when nothing else follows, the word is column 72); the
// word's first column always belongs to it, and it runs up to the next blank,
// "=" or quote, or to column 72.
WordSpan scan_word(const Text72& line, int from) {
  int first = from;
  while (first <= LINE_LEN && lead_char(line.at(first))) ++first;
  if (first > LINE_LEN) first = LINE_LEN;
  int last = first;
  while (last < LINE_LEN && !stop_char(line.at(last + 1))) ++last;
  return {first, last};
}

Text72 word_text(const Text72& line, WordSpan w) { return Text72(line.sub(w.first, w.last)); }

}  // namespace

Text72 GET_KEY(const Text72& line) { return word_text(line, scan_word(line, 1)); }

int32_t ISKEYLINE(const Text72& token) {
  if (token.at(1) == '{' || token.at(1) == '}') return LTRUE;
  for (int i = 1; i <= LINE_LEN; ++i)
    if (token.at(i) == ':') return LTRUE;
  return LFALSE;
}

Text72 GET_WORD2(const Text72& line) {
  const WordSpan w1 = scan_word(line, 1);
  // The column that ended the first word is not examined; with no column
  // left after it, the first word stands.
  const int from = w1.last + 2;
  if (from > LINE_LEN) return word_text(line, w1);
  return word_text(line, scan_word(line, from));
}

Text72 GET_INCLFILE(const Text72& line) {
  int col = 1;
  while (col <= LINE_LEN && line.at(col) != 'E') ++col;
  const Text72 rest(line.sub(col + 1, LINE_LEN));
  Text72 name;
  READ_LIST_TEXT(rest.view(), {name});
  return name;
}

}  // namespace kavro
