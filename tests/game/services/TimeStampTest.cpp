// The game's clock functions over the platform's local time, and the
// calendar conversion under them.

#include <gtest/gtest.h>

#include <cwchar>

#include "game/bar/LevelManager.h"
#include "game/services/TimeStamp.h"
#include "platform/win32/Time.h"

namespace {

// Checks the calendar conversion with fixed dates, then uses it to judge the game's clock.
// FileTimeOf joins the two halves of a file time into one count of 100 ns units since 1601, and
// both tests of the clock build on it. The live test reads the system clock before it calls the
// game's functions, and its comparisons rely on that order. The last test is separate and leaves
// its episode and level in the shared LevelManager.
std::uint64_t FileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms, BOOL* ok) {
  // The third field is the day of the week, which the conversion ignores.
  const SYSTEMTIME t{year, month, 0, day, hour, minute, second, ms};
  // Starts non-zero, so a result left unwritten cannot pass for the 0 expected of 1601-01-01.
  FILETIME f{0xDEAD, 0xBEEF};
  *ok = SystemTimeToFileTime(&t, &f);
  // Widened before the shift, because moving a 32-bit value by 32 bits is undefined.
  return (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// One second is 10000000 units and one millisecond 10000, so 1 s and 5 ms after the start give
// 10050000.
TEST(LocalTime, CalendarDatesBecomeFileTimes) {
  // clang-format off
  const struct { WORD y, mo, d, h, mi, s, ms; BOOL ok; std::uint64_t units; } cases[] = {
    {1601, 1, 1, 0, 0, 0, 0, TRUE, 0},
    {1601, 1, 1, 0, 0, 1, 5, TRUE, 10050000},
    {1970, 1, 1, 0, 0, 0, 0, TRUE, 116444736000000000ull},
    {2000, 2, 29, 0, 0, 0, 0, TRUE, 125962560000000000ull},   // a leap day of a century divisible by 400
    {2026, 12, 29, 23, 59, 59, 999, TRUE, 134430623999990000ull},
    {1900, 2, 29, 0, 0, 0, 0, FALSE, 0},                      // 1900 had no leap day
    {2025, 2, 29, 0, 0, 0, 0, FALSE, 0},
    {2026, 4, 31, 0, 0, 0, 0, FALSE, 0},
    {2026, 13, 1, 0, 0, 0, 0, FALSE, 0},
    {2026, 0, 1, 0, 0, 0, 0, FALSE, 0},
    {2026, 1, 0, 0, 0, 0, 0, FALSE, 0},
    {2026, 1, 1, 24, 0, 0, 0, FALSE, 0},
    {2026, 1, 1, 0, 60, 0, 0, FALSE, 0},
    {2026, 1, 1, 0, 0, 60, 0, FALSE, 0},
    {2026, 1, 1, 0, 0, 0, 1000, FALSE, 0},
    {1600, 12, 31, 0, 0, 0, 0, FALSE, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
    BOOL ok = FALSE;
    const std::uint64_t units = FileTimeOf(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, &ok);
    EXPECT_EQ(ok, c.ok);
    // After a refused date only the return value is checked, not the units.
    if (c.ok) {
      EXPECT_EQ(units, c.units);
    }
  }
}

TEST(LocalTime, TheStampAndTheSecondsFollowTheLocalClock) {
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const std::wstring text = GetTimeStampString();
  const std::uint64_t now = GetLocalFileTime();
  // "%04d.%02d.%02d at %02d:%02d:%02d.": year, day, month, hour, minute, second.
  int year = 0, day = 0, month = 0, hour = 0, minute = 0, second = 0;
  ASSERT_EQ(std::swscanf(text.c_str(), L"%4d.%2d.%2d at %2d:%2d:%2d.", &year, &day, &month, &hour, &minute, &second),
            6);
  // The scan would also accept numbers without leading zeros; the length rules them out: 10 for
  // the date, 4 for " at " and 9 for the time with its full stop.
  EXPECT_EQ(text.size(), 23u);
  EXPECT_EQ(year, before.wYear);
  if (day != before.wDay) GTEST_SKIP() << "the day changed during the test";
  EXPECT_EQ(month, before.wMonth);
  BOOL ok = FALSE;
  const std::uint64_t then = FileTimeOf(before.wYear, before.wMonth, before.wDay, before.wHour, before.wMinute,
                                        before.wSecond, before.wMilliseconds, &ok);
  ASSERT_TRUE(ok);
  // Holds because the first reading was taken earlier.
  EXPECT_GE(now, then);
  EXPECT_LT(now - then, 50000000ull);  // 5 s
  const std::uint64_t fiveSecondsAgo = now - 50000000ull;
  // The tolerance leaves room for a slow machine between the two readings.
  EXPECT_NEAR(GetSecondsSince(&fiveSecondsAgo), 5.0f, 2.0f);
  const std::uint64_t later = now + 100000000ull;
  EXPECT_LT(GetSecondsSince(&later), 0.0f);  // a stamp ahead gives a negative count, not a huge one
}

TEST(LevelManager, IsOneObjectWithItsEpisodeAndLevel) {
  LevelManager& levels = GetLevelManager();
  EXPECT_EQ(&levels, &GetLevelManager());
  levels.episode = 2;
  levels.level = 3;
  EXPECT_EQ(GetLevelManager().episode, 2);
  EXPECT_EQ(GetLevelManager().level, 3);
}

}  // namespace
