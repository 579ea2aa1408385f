/*
 * Moves newline-ended records between callers and numbered units. Units 5 and 6 bypass the table
 * of open stdio streams and go to the keyboard and the console. A record read successfully is kept
 * beside its source, so that UNIT_BACK can have it delivered once more before reading goes on.
 * Console and error text goes to the newest live ConsoleCapture, or to the real streams when there
 * is none.
 */
#include "storage/units.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "storage/state.h"

namespace kavro {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// Owns its stream: erasing or replacing the table entry closes the file through FileCloser.
struct Unit {
  std::unique_ptr<std::FILE, FileCloser> file;
  std::string path;
  bool writing = false;
  std::string last;      // the record read last
  bool have_last = false;
  bool pushed = false;   // the next read returns `last` again
};

std::map<int, Unit>& unit_table() {
  static std::map<int, Unit> table;
  return table;
}

ConsoleCapture* active_capture = nullptr;

// Keyboard source: standard input, or a scripted text.
struct Keyboard {
  bool scripted = false;
  std::string text;
  std::size_t pos = 0;
  std::string last;
  bool have_last = false;
  bool pushed = false;
};

Keyboard& keyboard() {
  static Keyboard kb;
  return kb;
}

// A last line without a newline still counts as a record: "ab\ncd" gives "ab", then "cd", then
// IO_END. An empty line is IO_OK with an empty record.
int read_line(std::FILE* f, std::string& out) {
  out.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    // Tested before the length limit, so a record of exactly MAX_RECORD_LENGTH characters is still
    // accepted when its newline follows.
    if (c == '\n') break;
    // A record without end (a device such as /dev/zero, a file of one
    // endless line) is a read error, not a string as large as memory.
    if (out.size() >= MAX_RECORD_LENGTH) return IO_ERROR;
    out.push_back(static_cast<char>(c));
  }
  if (c == EOF) {
    // fgetc returns EOF for a failure as well as for the end, so the error flag is tested first;
    // characters already collected do not turn a failed read into a record.
    if (std::ferror(f)) return IO_ERROR;
    if (!any) return IO_END;
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return IO_OK;
}

int read_keyboard(std::string& record) {
  Keyboard& kb = keyboard();
  if (kb.pushed && kb.have_last) {
    kb.pushed = false;
    record = kb.last;
    return IO_OK;
  }
  int st;
  if (kb.scripted) {
    if (kb.pos >= kb.text.size()) return IO_END;
    std::size_t nl = kb.text.find('\n', kb.pos);
    if (nl == std::string::npos) nl = kb.text.size();
    record = kb.text.substr(kb.pos, nl - kb.pos);
    // Steps past the newline. With "a\n" the position becomes 2, the text's size, so the next read
    // gives IO_END and not an extra empty record.
    kb.pos = nl + 1;
    if (!record.empty() && record.back() == '\r') record.pop_back();
    st = IO_OK;
  } else {
    // A prompt written without a newline may still sit in the buffer; it must appear before the
    // read waits for input.
    CONSOLE_FLUSH();
    st = read_line(stdin, record);
  }
  // A failed read leaves the kept record alone, so stepping back after the end of input returns
  // the last good one.
  if (st == IO_OK) {
    kb.last = record;
    kb.have_last = true;
  }
  return st;
}

void reset_units() {
  UNIT_CLOSE_ALL();
  Keyboard& kb = keyboard();
  kb = Keyboard{};
}

}  // namespace

KAVRO_RESET_HOOK(reset_units);

void CONSOLE_TEXT(std::string_view text) {
  if (active_capture) {
    active_capture->out_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void CONSOLE_LINE(std::string_view line) {
  CONSOLE_TEXT(line);
  CONSOLE_TEXT("\n");
}

void ERROR_TEXT(std::string_view text) {
  if (active_capture) {
    active_capture->err_.append(text);
    return;
  }
  // Console text written earlier is pushed out first, so that it comes before the error text when
  // both streams share a terminal.
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void CONSOLE_FLUSH() { std::fflush(stdout); }

// Each capture remembers the one it displaced and puts it back when destroyed, so captures must
// end in the reverse order of their creation.
ConsoleCapture::ConsoleCapture() : prev_(active_capture) { active_capture = this; }
ConsoleCapture::~ConsoleCapture() { active_capture = prev_; }

// "a\nb" gives two lines and "a\n" only one; empty text gives none.
std::vector<std::string> ConsoleCapture::lines() const {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < out_.size()) {
    std::size_t nl = out_.find('\n', pos);
    if (nl == std::string::npos) {
      out.push_back(out_.substr(pos));
      break;
    }
    out.push_back(out_.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return out;
}

void KEYBOARD_SCRIPT(std::string_view text) {
  Keyboard& kb = keyboard();
  kb = Keyboard{};
  kb.scripted = true;
  kb.text = std::string(text);
}

void KEYBOARD_STDIN() { keyboard() = Keyboard{}; }

// Closes whatever the unit held before trying the new path, so a failed open leaves the unit
// closed. The console and keyboard numbers are refused and never enter the table.
static int open_unit(int unit, std::string_view path, const char* mode, bool writing) {
  if (unit == KEYBOARD_UNIT || unit == CONSOLE_UNIT) return EINVAL;
  UNIT_CLOSE(unit);
  std::string p(path);
  std::FILE* f = std::fopen(p.c_str(), mode);
  if (!f) return errno ? errno : EIO;
  Unit u;
  u.file.reset(f);
  u.path = p;
  u.writing = writing;
  // setvbuf must come before any other operation on the stream. Output then gathers in a 64 KiB
  // buffer until it fills or the unit is flushed or closed.
  if (writing) std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  unit_table()[unit] = std::move(u);
  return 0;
}

int UNIT_OPEN_READ(int unit, std::string_view path) {
  return open_unit(unit, path, "rb", false);
}

int UNIT_OPEN_WRITE(int unit, std::string_view path, bool must_be_new) {
  return open_unit(unit, path, must_be_new ? "wbx" : "wb", true);
}

int UNIT_OPEN_APPEND(int unit, std::string_view path) {
  return open_unit(unit, path, "ab", true);
}

void UNIT_CLOSE(int unit) { unit_table().erase(unit); }

void UNIT_CLOSE_ALL() { unit_table().clear(); }

bool UNIT_IS_OPEN(int unit) {
  if (unit == KEYBOARD_UNIT || unit == CONSOLE_UNIT) return true;
  return unit_table().count(unit) != 0;
}

std::string UNIT_PATH(int unit) {
  auto it = unit_table().find(unit);
  return it == unit_table().end() ? std::string() : it->second.path;
}

int UNIT_READ(int unit, std::string& record) {
  if (unit == KEYBOARD_UNIT) return read_keyboard(record);
  auto it = unit_table().find(unit);
  if (it == unit_table().end() || it->second.writing) return IO_ERROR;
  Unit& u = it->second;
  if (u.pushed && u.have_last) {
    u.pushed = false;
    record = u.last;
    return IO_OK;
  }
  int st = read_line(u.file.get(), record);
  if (st == IO_OK) {
    u.last = record;
    u.have_last = true;
  }
  return st;
}

void UNIT_BACK(int unit) {
  if (unit == KEYBOARD_UNIT) {
    // Only one record is kept, so stepping back twice without a read between has the effect of
    // once; before the first record it does nothing.
    if (keyboard().have_last) keyboard().pushed = true;
    return;
  }
  auto it = unit_table().find(unit);
  if (it != unit_table().end() && it->second.have_last) it->second.pushed = true;
}

int UNIT_REWIND(int unit) {
  auto it = unit_table().find(unit);
  if (it == unit_table().end() || it->second.writing) return IO_ERROR;
  Unit& u = it->second;
  // Also clears the end-of-file and error flags, so a unit read to its end can be read again.
  std::rewind(u.file.get());
  u.have_last = false;
  u.pushed = false;
  u.last.clear();
  return IO_OK;
}

int UNIT_WRITE_TEXT(int unit, std::string_view text) {
  if (unit == CONSOLE_UNIT) {
    CONSOLE_TEXT(text);
    return 0;
  }
  auto it = unit_table().find(unit);
  if (it == unit_table().end() || !it->second.writing) return IO_ERROR;
  std::FILE* f = it->second.file.get();
  // Success means that the stream accepted the text; as it is buffered, a device error may show
  // only at a later write or UNIT_FLUSH.
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return IO_ERROR;
  return 0;
}

int UNIT_WRITE(int unit, std::string_view record) {
  if (unit == CONSOLE_UNIT) {
    CONSOLE_LINE(record);
    return 0;
  }
  int st = UNIT_WRITE_TEXT(unit, record);
  if (st != 0) return st;
  return UNIT_WRITE_TEXT(unit, "\n");
}

int UNIT_FLUSH(int unit) {
  if (unit == CONSOLE_UNIT) {
    CONSOLE_FLUSH();
    return 0;
  }
  auto it = unit_table().find(unit);
  if (it == unit_table().end()) return IO_ERROR;
  return std::fflush(it->second.file.get()) == 0 ? 0 : IO_ERROR;
}

}  // namespace kavro
