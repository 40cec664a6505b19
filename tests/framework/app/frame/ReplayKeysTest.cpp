// The characters that steer a replay, on the application object.

#include <gtest/gtest.h>

#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

// Loads a recorded demo of 20000 updates into the application and places it at update 500. The
// expected targets below are worked out from these two numbers, so changing either one changes
// them too.
class ReplayKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoStream recorded;
    recorded.WriteClose(20000);
    const std::vector<std::uint8_t> file = recorded.BuildFile(app_.mProductVersion, 20000);
    std::string error;
    // ReadHeader gets the same product version that BuildFile was given. The ASSERT stops the test
    // here if the header is refused, since the keys would have no length to count back from.
    ASSERT_TRUE(app_.mDemo.ReadHeader(file.data(), file.size(), app_.mProductVersion, error)) << error;
    app_.mPlayingDemoBuffer = true;
    app_.mUpdateCount = 500;
  }
  void TearDown() override { app_.mPlayingDemoBuffer = false; }
  TestApp app_;
};

TEST_F(ReplayKeys, TargetsCountBackFromTheEnd) {
  // Each digit stands a fixed number of updates before the end: '4' is 12000 back, 20000 - 12000 =
  // 8000, and '9' is 500 back, giving 19500.
  const std::pair<char, int> cases[] = {{'0', 20000}, {'4', 8000},  {'5', 11000}, {'6', 14000},
                                        {'7', 17000}, {'8', 19000}, {'9', 19500}};
  for (auto [ch, target] : cases) {
    app_.ReplayKeys(ch);
    EXPECT_EQ(app_.mFastForwardToUpdateNum, target) << ch;
  }
  app_.ReplayKeys('n');
  // A single step aims at the update after the current one, 500 + 1.
  EXPECT_EQ(app_.mFastForwardToUpdateNum, 501);
  EXPECT_TRUE(app_.mFastForwardStep);
  app_.ReplayKeys('M');
  EXPECT_TRUE(app_.mFastForwardToMarker);
  // Headless and unscripted, the dialogs close at once: nothing changes.
  app_.mFastForwardToUpdateNum = 0;
  app_.ReplayKeys('j');
  app_.ReplayKeys('L');
  EXPECT_EQ(app_.mFastForwardToUpdateNum, 0);
  EXPECT_EQ(app_.ShowJumpToTimeDialog(), 0);
}

TEST_F(ReplayKeys, SpeedPauseAndSound) {
  app_.ReplayKeys('+');
  EXPECT_DOUBLE_EQ(app_.mUpdateMultiplier, 1.5);
  app_.ReplayKeys('-');
  app_.ReplayKeys('-');
  // Each press multiplies or divides by 1.5: 1.0 to 1.5, back to 1.0, then to about 0.667.
  EXPECT_DOUBLE_EQ(app_.mUpdateMultiplier, 1.0 / 1.5);
  app_.ReplayKeys('=');
  EXPECT_DOUBLE_EQ(app_.mUpdateMultiplier, 1.0);
  app_.ReplayKeys('p');
  EXPECT_TRUE(app_.mPaused);
  app_.ReplayKeys('P');
  EXPECT_FALSE(app_.mPaused);

  app_.SetMusicVolume(0.5);
  app_.SetSfxVolume(0.0);
  app_.mDemoSfxVolume = 0.25;
  app_.ReplayKeys('s');  // music off and remembered; effects back to the remembered value
  EXPECT_EQ(app_.GetMusicVolume(), 0.0);
  EXPECT_EQ(app_.GetSfxVolume(), 0.25);
  app_.ReplayKeys('S');
  EXPECT_EQ(app_.GetMusicVolume(), 0.5);
  EXPECT_EQ(app_.GetSfxVolume(), 0.0);
  app_.ReplayKeys('x');  // other characters do nothing
  EXPECT_DOUBLE_EQ(app_.mUpdateMultiplier, 1.0);
}

}  // namespace
}  // namespace Vireo::test
