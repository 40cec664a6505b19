#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "framework/app/DemoNavigation.h"

namespace Vireo {
namespace {

TEST(DemoNavigationTest, JumpTimes) {
  const std::pair<const char*, int> cases[] = {{"90", 90}, {"1:30", 90},   {"1:0:5", 3605}, {"", 0},
                                               {"abc", 0}, {"2x:10", 130}, {"::", 0}};
  for (auto [text, seconds] : cases) EXPECT_EQ(ParseJumpTime(text), seconds) << text;
  EXPECT_EQ(JumpToTimeTarget("0", 9000, 10), 8900);  // time 0 is one second before the end
  EXPECT_EQ(JumpToTimeTarget("1:30", 9000, 10), 0);  // before the start: from the start
}

TEST(DemoNavigationTest, ReplayKeyTargets) {
  const std::pair<char, int> cases[] = {{'0', 20000}, {'4', 8000},  {'5', 11000}, {'6', 14000},
                                        {'7', 17000}, {'8', 19000}, {'9', 19500}};
  for (auto [ch, target] : cases) {
    int t = -1;
    EXPECT_TRUE(ReplayKeyTarget(ch, 20000, 10, &t));
    EXPECT_EQ(t, target) << ch;
  }
  int t = 0;
  EXPECT_TRUE(ReplayKeyTarget('4', 9000, 10, &t));
  EXPECT_EQ(t, 0);  // before the start: the replay simply goes on
  EXPECT_FALSE(ReplayKeyTarget('3', 9000, 10, &t));
}

// Totals and times at the ends of their ranges (the overflow cases run under
// UBSan with the rest of the suite): targets stay within 0..total.
TEST(DemoNavigationTest, ExtremeTotalsAndTimesStayWithinTheRecording) {
  constexpr int kMax = INT32_MAX;
  // clang-format off
  const struct { const char* text; int total; int frameTime; int target; } jumps[] = {
      {"0", kMax, 10, kMax - 100},
      {"99999999999:99", kMax, 1, 0},
      {"-99999999999", kMax, 1, kMax},
      {"-5", kMax, 1, kMax},
      {"99999999999999999999:1", kMax, 1, 0},  // a piece beyond any long
      {"0", 0, 10, 0},
      {"1", 100, 0, 0},
      {"0", -7, 10, 0},
  };
  // clang-format on
  for (const auto& j : jumps) EXPECT_EQ(JumpToTimeTarget(j.text, j.total, j.frameTime), j.target) << j.text;
  for (char key : {'0', '4', '9'}) {
    for (int total : {0, 1, kMax}) {
      int t = -1;
      ASSERT_TRUE(ReplayKeyTarget(key, total, 1, &t));
      EXPECT_GE(t, 0);
      EXPECT_LE(t, total);
    }
  }
  EXPECT_EQ(MarkerEntryText("M", 0, kMax, 1000), L"M (596523:14:07)");
}

TEST(DemoNavigationTest, NumberedDemoNamesAndNumbersThatWouldOverflow) {
  // clang-format off
  const struct { const char* name; bool numbered; int number; } cases[] = {
      {"vireoapp7.dmo", true, 7},
      {"vireoapp0.dmo", true, 0},
      {"vireoapp2147483646.dmo", true, 2147483646},
      {"vireoapp2147483647.dmo", false, 0},  // the next recording could not be numbered
      {"vireoapp99999999999999999999.dmo", false, 0},
      {"vireoapp-3.dmo", false, 0},
      {"vireoapp+3.dmo", false, 0},
      {"vireoapp.dmo", false, 0},
      {"vireoapp7.dmo.bak", false, 0},
      {"vireoapp7x.dmo", false, 0},
      {"other7.dmo", false, 0},
      {"vireoapp", false, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    int number = -1;
    EXPECT_EQ(ParseDemoFileNumber(c.name, "vireoapp", &number), c.numbered) << c.name;
    if (c.numbered) {
      EXPECT_EQ(number, c.number) << c.name;
    }
  }
}

TEST(DemoNavigationTest, MarkerEntries) {
  EXPECT_EQ(MarkerEntryText("Boss", 1000, 370100, 10), L"Boss (01:01:31)");
  EXPECT_EQ(MarkerEntryText("", 5, 5, 10), L" (00:00:00)");
}

}  // namespace
}  // namespace Vireo
