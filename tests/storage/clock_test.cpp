// The build stamp, the local clock and the processor-time reading.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "storage/storage.h"
#include "support/engine_test.h"

namespace kavro {
namespace {

using ClockTest = test::EngineTest;

// The buffer starts as 40 '#' characters, so the result shows which positions were written and
// that nothing beyond n was touched. n must not exceed 40.
std::string BuildDate(const char* date, const char* time, int32_t n) {
  std::string text(40, '#');
  BUILDDATE_FROM(date, time, text.data(), n);
  return text;
}

TEST_F(ClockTest, BuildDateFromTheCompilerStamp) {
  struct Case {
    const char* date;
    const char* time;
    int32_t n;
    std::string want;  // the whole 40-character buffer
  };
  const std::string rest(8, '#');
  // The full text takes 7 + 8 = 15 characters; with n = 32, 17 blanks fill it up and 8 '#' remain.
  // With n = 10 it is cut to "Build# 201", and n = 0 writes nothing. A one-digit day, blank-padded
  // in the stamp, comes out as 03.
  const Case cases[] = {
      {"Jun 30 2014", "17:55:54", 32, "Build# 20140630" + std::string(17, ' ') + rest},
      {"Jun  3 2014", "00:00:01", 32, "Build# 20140603" + std::string(17, ' ') + rest},
      {"Dec 31 2023", "23:59:59", 32, "Build# 20231231" + std::string(17, ' ') + rest},
      {"Jun 30 2014", "17:55:54", 10, "Build# 201" + std::string(30, '#')},
      {"Jun 30 2014", "17:55:54", 0, std::string(40, '#')},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a warning is charged to the case that caused it.
    ConsoleCapture capture;
    EXPECT_EQ(BuildDate(c.date, c.time, c.n), c.want) << c.date << " " << c.n;
    EXPECT_EQ(capture.errors(), "");
  }
}

TEST_F(ClockTest, UnknownMonthWarnsAndTakesJanuary) {
  ConsoleCapture capture;
  // n = 15 is just the length of the text, so no blanks follow and 25 '#' remain.
  EXPECT_EQ(BuildDate("Foo 30 2014", "12:00:00", 15), "Build# 20140130" + std::string(25, '#'));
  EXPECT_EQ(capture.errors(), "WARNING: wrong time stamp 'Foo 30 2014' in code!\n");
  EXPECT_EQ(capture.text(), "");
}

TEST_F(ClockTest, BuildTimeIsLocalTime) {
  // June lies in summer time where the zone has one; the clock fields must
  // come back as written all the same.
  const std::time_t t = BUILDTIME_FROM("Jun 30 2014", "17:55:54");
  std::tm tm{};
  ASSERT_NE(localtime_r(&t, &tm), nullptr);
  // tm counts years from 1900 and months from 0, so 114 is 2014 and 5 is June.
  EXPECT_EQ(tm.tm_year, 114);
  EXPECT_EQ(tm.tm_mon, 5);
  EXPECT_EQ(tm.tm_mday, 30);
  EXPECT_EQ(tm.tm_hour, 17);
  EXPECT_EQ(tm.tm_min, 55);
  EXPECT_EQ(tm.tm_sec, 54);
}

TEST_F(ClockTest, OwnBuildStampIsWellFormed) {
  ConsoleCapture capture;
  char text[32];
  BUILDDATE(text, 32);
  // Built with an explicit length, so the text needs no terminating null.
  const std::string s(text, 32);
  // Fatal, because std::stoi throws when the characters at the fixed positions below are not
  // digits.
  ASSERT_EQ(s.substr(0, 7), "Build# ");
  const int year = std::stoi(s.substr(7, 4));
  const int month = std::stoi(s.substr(11, 2));
  const int day = std::stoi(s.substr(13, 2));
  EXPECT_GE(year, 2024);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_EQ(s.substr(15), std::string(17, ' '));
  EXPECT_EQ(capture.errors(), "");
  EXPECT_LE(BUILDTIME(), std::time(nullptr));
}

TEST_F(ClockTest, DateAndTimeAreTheLocalClock) {
  const std::time_t before = std::time(nullptr);
  int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  GETDATETIME(y, mo, d, h, mi, s);
  const std::time_t after = std::time(nullptr);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Lets mktime find out whether summer time applies; a fixed 0 could shift the result by an hour.
  tm.tm_isdst = -1;
  const std::time_t got = std::mktime(&tm);
  // std::time may read a coarser clock than the one behind GETDATETIME.
  EXPECT_GE(got, before - 1);
  EXPECT_LE(got, after + 1);
  // mktime normalises fields out of range, so month 13 would pass above as January of the next
  // year.
  EXPECT_GE(mo, 1);
  EXPECT_LE(mo, 12);
}

TEST_F(ClockTest, CpuTimeIsAlwaysZero) {
  // Nonzero at first, so the zeros must come from the call.
  int32_t h = 7, m = 8, s = 9, ms = 10;
  CPUTIME(h, m, s, ms);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(ms, 0);
}

}  // namespace
}  // namespace kavro
