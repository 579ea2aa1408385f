// The unit table: unit numbers mapped to open files, the console (6) and the
// keyboard (5). Every input unit keeps one record of pushback, so a reader can
// step back over the line it has just looked at.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

constexpr int KEYBOARD_UNIT = 5;
constexpr int CONSOLE_UNIT = 6;

// Read status, as the readers need it: end of file is told from an error.
constexpr int IO_OK = 0;
constexpr int IO_END = -1;
constexpr int IO_ERROR = 1;

// ---- console sink (unit 6) and error stream ----
// Raw text, written as given (no newline added).
void CONSOLE_TEXT(std::string_view text);
// One record: the text and a newline.
void CONSOLE_LINE(std::string_view line);
// The error stream; only transport errors of the host link go here.
void ERROR_TEXT(std::string_view text);
void CONSOLE_FLUSH();

// While an object of this type lives, console (and error-stream) output is
// collected instead of printed. Captures do not nest; the newest one wins.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  const std::string& text() const { return out_; }
  const std::string& errors() const { return err_; }
  // The console text split at newlines (a final partial line included).
  std::vector<std::string> lines() const;
  void clear() {
    out_.clear();
    err_.clear();
  }

 private:
  friend void CONSOLE_TEXT(std::string_view);
  friend void ERROR_TEXT(std::string_view);
  std::string out_;
  std::string err_;
  ConsoleCapture* prev_;
};

// ---- keyboard (unit 5) ----
// Following reads of unit 5 come from the given text; its end is end of file.
void KEYBOARD_SCRIPT(std::string_view text);
// Reads of unit 5 come from standard input again.
void KEYBOARD_STDIN();

// ---- files ----
// Opens an existing file for reading on the unit. Returns 0 on success,
// otherwise non-zero (the unit is then not open).
int UNIT_OPEN_READ(int unit, std::string_view path);
// Opens a file for writing on the unit, replacing it; with must_be_new the
// open fails when the file exists. Returns 0 on success.
int UNIT_OPEN_WRITE(int unit, std::string_view path, bool must_be_new = false);
// Opens for appending (created when absent). Returns 0 on success.
int UNIT_OPEN_APPEND(int unit, std::string_view path);
// Closes the unit; nothing when it is not open.
void UNIT_CLOSE(int unit);
void UNIT_CLOSE_ALL();
bool UNIT_IS_OPEN(int unit);
// The path the unit was opened with ("" when not open).
std::string UNIT_PATH(int unit);

// The longest record a file may hold, in characters; a longer one reads as a
// read error. Far above any record the engine's files hold.
constexpr std::size_t MAX_RECORD_LENGTH = std::size_t{1} << 24;

// Reads the next record of the unit (a trailing carriage return is dropped).
// IO_OK, IO_END at end of file, IO_ERROR on a read error, a record longer
// than MAX_RECORD_LENGTH or a unit not open.
int UNIT_READ(int unit, std::string& record);
// Steps back over the record just read: the next UNIT_READ returns it again.
void UNIT_BACK(int unit);
// Puts an input unit back at its first record, the pushback forgotten.
// IO_OK, or IO_ERROR when the unit is not open for reading.
int UNIT_REWIND(int unit);
// Writes one record. Returns 0 on success, non-zero on a write error or a
// unit not open for writing. Unit 6 is the console.
int UNIT_WRITE(int unit, std::string_view record);
// Writes text without ending the record (the console prompt uses it).
int UNIT_WRITE_TEXT(int unit, std::string_view text);
int UNIT_FLUSH(int unit);

}  // namespace kavro
