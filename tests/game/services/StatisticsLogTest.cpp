// The statistics log of scripted runs on a clock of the test's own, compared
// byte for byte with golden files; the totals that activities add up to.

#include <gtest/gtest.h>

#include "game/services/ProfileManager.h"
#include "game/services/StatisticsLog.h"
#include "tests/game/services/ProfileTestSupport.h"

namespace alembra::test {
namespace {

class ScriptedClock : public StatisticsLog::Clock {
 public:
  std::uint64_t Now() override { return mNow; }
  std::wstring TimeStamp() override { return L"2026.29.12 at 01:02:03."; }
  void Advance(double seconds) { mNow += static_cast<std::uint64_t>(seconds * 1e7); }
  std::uint64_t mNow = 5000000000ull;
};

class StatisticsLogTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    std::vector<float> levelTimes(36, 0.0f);
    levelTimes[9] = 185.75f;  // level 3 of episode 2
    GetParams().GetTestHook().SetArray(151, levelTimes);
    ProfileManager& profiles = GetProfileManager();
    profiles.profiles = {Named(L"Ann", 250)};
    profiles.currentIndex = 0;
    GetLevelManager().episode = 2;
    GetLevelManager().level = 3;
  }
  void TearDown() override {
    GetProfileManager().profiles.clear();
    ProfileTest::TearDown();
  }
  static std::string Golden(const char* name) {
    std::ifstream in(std::filesystem::path(VIREO_APP_FIXTURES) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Written() {
    std::ifstream in(Native(StatisticsLog::LogPath()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Loading, 10 s of menu, a level of 60 s of board updates, then either
  // 5 s more of menu and the exit, or the exit during the level.
  void Run(bool exitDuringLevel) {
    StatisticsLog log(&mClock);
    log.Open();
    mClock.Advance(2.5);
    log.LogResourcesLoaded();
    mClock.Advance(10);
    log.LogLevelStart();
    for (int i = 0; i < 6000; ++i) {
      log.AddTime(0.01f);
      mClock.Advance(0.01);
    }
    log.WriteLine(L"Level Money: 500");
    if (exitDuringLevel) {
      log.Close();
      return;
    }
    log.LogLevelEnd(false);
    mClock.Advance(5);
    log.Close();
    EXPECT_NEAR(log.Seconds(StatisticsLog::kLoading), 2.5f, 1e-4);
    EXPECT_NEAR(log.Seconds(StatisticsLog::kInterface), 15.0f, 1e-4);
    EXPECT_NEAR(log.Seconds(StatisticsLog::kGameplay), 60.0f, 1e-2);
  }

  ScriptedClock mClock;
};

TEST_F(StatisticsLogTest, AScriptedRunGivesTheGoldenLog) {
  Run(false);
  EXPECT_EQ(Written(), Golden("statistics_run.txt"));
}

TEST_F(StatisticsLogTest, ExitingDuringALevelWritesLevelAbortedFirstAndRunsAreAppended) {
  Run(false);
  Run(true);
  EXPECT_EQ(Written(), Golden("statistics_run.txt") + Golden("statistics_aborted.txt"));
}

TEST_F(StatisticsLogTest, AClockSetBackNeverTakesTimeAway) {
  StatisticsLog log(&mClock);
  mClock.mNow -= 30000000;  // the clock jumps back by 3 s
  log.LogResourcesLoaded();
  EXPECT_EQ(log.Seconds(StatisticsLog::kLoading), 0.0f);
  log.AddTime(std::numeric_limits<float>::quiet_NaN());
  log.AddTime(std::numeric_limits<float>::infinity());
  EXPECT_EQ(log.Seconds(StatisticsLog::kInterface), 0.0f);
}

TEST_F(StatisticsLogTest, AfterAMiniGameTheActivityStaysGameplayUntilTheNextLevelStart) {
  StatisticsLog log(&mClock);
  log.LogResourcesLoaded();
  log.LogLevelStart();  // a mini-game: its end calls nothing
  mClock.Advance(20);
  log.LogLevelStart();  // the mini-game's time counts as interface
  EXPECT_NEAR(log.Seconds(StatisticsLog::kInterface), 20.0f, 1e-4);
  EXPECT_EQ(log.CurrentBucket(), StatisticsLog::kGameplay);
}

TEST_F(StatisticsLogTest, AFileThatCannotBeOpenedGetsNothingWhileTimeIsCounted) {
  std::filesystem::create_directories(Native(StatisticsLog::LogPath()));  // a folder in its place
  StatisticsLog log(&mClock);
  log.Open();
  log.WriteLine(L"lost");
  mClock.Advance(1);
  log.LogResourcesLoaded();
  log.Close();
  EXPECT_NEAR(log.Seconds(StatisticsLog::kLoading), 1.0f, 1e-4);
}

}  // namespace
}  // namespace alembra::test
