// The build stamp, the local clock and the seed made from it, and the
// processor-time reading of the end-of-simulation report.
#include <charconv>
#include <chrono>
#include <string>

#include "storage/numeric.h"
#include "storage/units.h"

namespace kavro {

namespace {
constexpr const char* MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The next blank-separated word of text from pos on.
std::string_view next_word(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] != ' ') ++pos;
  return text.substr(start, pos - start);
}

// The leading integer of text; 0 when it has none or when it lies beyond any
// calendar field.
int leading_int(std::string_view text) {
  int v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return (v > 1000000 || v < -1000000) ? 0 : v;
}

// v in at least width characters: right-aligned in blanks, or with leading
// zeros when zeros is set.
void append_int(std::string& out, int v, int width, bool zeros) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  const int len = static_cast<int>(res.ptr - buf);
  if (len < width) out.append(static_cast<std::size_t>(width - len), zeros ? '0' : ' ');
  out.append(buf, res.ptr);
}

LocalClock clock_of(std::time_t t, int32_t millisecond) {
  LocalClock c;
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return c;
  c.year = tm.tm_year + 1900;
  c.month = tm.tm_mon + 1;
  c.day = tm.tm_mday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  c.second = tm.tm_sec;
  c.millisecond = millisecond;
  return c;
}
}  // namespace

LocalClock READ_CLOCK() {
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return clock_of(std::chrono::system_clock::to_time_t(now), static_cast<int32_t>(ms));
}

int32_t CLOCK_SEED_OF(const LocalClock& c) {
  // Formed in 64 bits: a leap second would carry the value past 32 bits,
  // where it wraps.
  const int64_t v =
      c.millisecond +
      70 * (c.month +
            12 * (c.day + 31 * (c.hour + 23 * (c.minute + 59 * static_cast<int64_t>(c.second)))));
  int32_t seed = static_cast<int32_t>(v);
  if (seed % 2 == 0) seed -= 1;
  return seed;
}

int32_t CLOCKSEED(int32_t& seed) {
  seed = CLOCK_SEED_OF(READ_CLOCK());
  return seed;
}

std::time_t BUILDTIME_FROM(std::string_view date, std::string_view time) {
  std::size_t pos = 0;
  const std::string_view month = next_word(date, pos);
  std::tm tm{};
  tm.tm_mon = -1;
  for (int i = 0; i < 12; ++i)
    if (month == MONTHS[i]) tm.tm_mon = i;
  if (tm.tm_mon < 0) {
    ERROR_TEXT("WARNING: wrong time stamp '" + std::string(date) + "' in code!\n");
    tm.tm_mon = 0;
  }
  tm.tm_mday = leading_int(next_word(date, pos));
  tm.tm_year = leading_int(next_word(date, pos)) - 1900;
  // "hh:mm:ss"
  const std::size_t c1 = time.find(':');
  const std::size_t c2 = c1 == std::string_view::npos ? c1 : time.find(':', c1 + 1);
  tm.tm_hour = leading_int(time.substr(0, c1));
  if (c1 != std::string_view::npos) tm.tm_min = leading_int(time.substr(c1 + 1, c2 - c1 - 1));
  if (c2 != std::string_view::npos) tm.tm_sec = leading_int(time.substr(c2 + 1));
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::time_t BUILDTIME() { return BUILDTIME_FROM(__DATE__, __TIME__); }

void BUILDDATE_FROM(std::string_view date, std::string_view time, char* text, int32_t n) {
  const LocalClock c = clock_of(BUILDTIME_FROM(date, time), 0);
  std::string stamp = "Build# ";
  append_int(stamp, c.year, 4, false);
  append_int(stamp, c.month, 2, true);
  append_int(stamp, c.day, 2, true);
  for (int32_t i = 0; i < n; ++i)
    text[i] = static_cast<std::size_t>(i) < stamp.size() ? stamp[static_cast<std::size_t>(i)] : ' ';
}

void BUILDDATE(char* text, int32_t n) { BUILDDATE_FROM(__DATE__, __TIME__, text, n); }

void GETDATETIME(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                 int32_t& second) {
  const LocalClock c = READ_CLOCK();
  year = c.year;
  month = c.month;
  day = c.day;
  hour = c.hour;
  minute = c.minute;
  second = c.second;
}

void CPUTIME(int32_t& hours, int32_t& minutes, int32_t& seconds, int32_t& milliseconds) {
  hours = 0;
  minutes = 0;
  seconds = 0;
  milliseconds = 0;
}

}  // namespace kavro
