#include <gtest/gtest.h>

#include "framework/app/DemoNavigation.h"

namespace Vireo {
namespace {

TEST(DemoNavigationTest, JumpTimes) {
  const std::pair<const char*, int> cases[] = {{"90", 90}, {"1:30", 90},   {"1:0:5", 3605}, {"", 0},
                                               {"abc", 0}, {"2x:10", 130}, {"::", 0}};
  for (auto [text, seconds] : cases) EXPECT_EQ(ParseJumpTime(text), seconds) << text;
  EXPECT_EQ(JumpToTimeTarget("0", 9000, 10), 8900);  // time 0 is one second before the end
  EXPECT_EQ(JumpToTimeTarget("1:30", 9000, 10), 9000 - 9100);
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
  EXPECT_LT(t, 0);  // before the start: the replay simply goes on
  EXPECT_FALSE(ReplayKeyTarget('3', 9000, 10, &t));
}

TEST(DemoNavigationTest, MarkerEntries) {
  EXPECT_EQ(MarkerEntryText("Boss", 1000, 370100, 10), L"Boss (01:01:31)");
  EXPECT_EQ(MarkerEntryText("", 5, 5, 10), L" (00:00:00)");
}

}  // namespace
}  // namespace Vireo
