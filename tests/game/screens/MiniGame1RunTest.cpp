// Whole runs of mini-game 1 in the started game: numbers 1 and 3 entered
// from the episode map (menu, map, play at an episode's fourth level), and
// the final number after the last bar level (won in developer mode), each
// played to its end by a player who clicks a visible pixel of each requested
// object in turn and presses the hint button once. After each game the
// profile holds its completion flag and the found flags of exactly the
// targets of the games played, Profiles.dat was written once during the
// game, the board was asked to close once (9, the final 11), and the map
// comes back in mode 3 (the final: the ending's story). Screenshots of the
// hidden objects under the request cloud, a flight into the cauldron, the
// rising bottle and the final's door are kept for a reader.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/NameDialog.h"
#include "game/minigames/CMG1FillingBottle.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/InputState.h"
#include "tests/game/minigames/MiniGameCallLog.h"
#include "tests/game/screens/MiniGame1Player.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// What one game showed, watched after each update.
struct GameWatch {
  int closeBoard9 = 0;
  int closeBoard11 = 0;
  int saves = 0;             // Profiles.dat written (the new file, before it goes in place)
  bool hinted = false;       // the hint was given (its recharge began)
  std::vector<int> targets;  // the targets' slots, as chosen at the start
  int number = 0;
  bool started = false;
};

class MiniGame1Run : public ::testing::Test {
 protected:
  void SetUp() override {
    mStart = fs::current_path();
    mFolder = OutputFolder() / "mg1";
    CopySample(mFolder, Install::Loose);
    GetProfileManager().profiles.clear();
    WatchMG1Calls(true);
    MG1Calls().Clear();
  }
  void TearDown() override {
    GetProfileManager().SetSaveStepHook(nullptr);
    WatchMG1Calls(false);
    GetLevelManager().developerMode = false;
    fs::current_path(mStart);
    win32::ResetMessageQueue();
    win32::ClearKeyState();
  }

  // After each update: the player's step, and what the game did.
  void Watch(GameRun& app, MiniGame1Player& player) {
    MG1Manager& m = GetMG1Manager();
    mWatch.closeBoard9 += MG1Calls().Count("CloseBoard 9");
    mWatch.closeBoard11 += MG1Calls().Count("CloseBoard 11");
    MG1Calls().Clear();
    const bool playing = app.mBoard && app.mBoard->mMode == Board::MODE_MG1 && m.mActive;
    if (playing && !mWatch.started) {
      // The game's first update: the saves before it are the map's and ours.
      mWatch.started = true;
      mWatch.saves = 0;
      mWatch.number = m.mNumber;
      mWatch.targets = m.mTargets;
      player.NewGame();
    }
    if (playing && m.mHintRecharge > 0.0f) mWatch.hinted = true;
    if (playing) Pictures(app, m);
    player.Step();
  }

  // The screenshots, each at its first moment.
  void Pictures(GameRun& app, MG1Manager& m) {
    const int now = app.mUpdateCount;
    if (m.mState != mShotState) {
      mShotState = m.mState;
      mShotStateSince = now;
    }
    auto shoot = [&](const char* name) {
      if (!mShot.insert(name).second) return;
      EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / name).string())) << name;
    };
    if (m.IsFinal()) {
      if (m.mState == 4 && now == mShotStateSince + 100) shoot("mg1-run-5-door.png");
      return;
    }
    if (m.mState == 1 && m.mDialogCloud && m.mDialogCloud->AllowsInput() && m.mFoundCount == 0) {
      if (mShot.count("mg1-run-1-search.png") == 0) ExpectWholeOnScreen(app.mBoard->mMenuButton, "the menu button");
      shoot("mg1-run-1-search.png");
    }
    // A found object on its way, half way between its place and the
    // cauldron's opening.
    for (int s = 0; s < m.SlotCount(); ++s) {
      CMG1Ingredient* o = m.SlotObject(s);
      if (!o || o->GetState() != CMG1Ingredient::STATE_FOUND || o->mLanded) continue;
      const Vireo::Point opening = GetParams().GetPoint(77);  // the cauldron's opening
      const Vireo::FPoint to(opening.x, opening.y);
      if (!mFlightFrom.count(s)) mFlightFrom[s] = Vireo::FPoint(o->mX, o->mY);
      const Vireo::FPoint from = mFlightFrom[s];
      const double whole = std::hypot(to.x - from.x, to.y - from.y), left = std::hypot(to.x - o->mX, to.y - o->mY);
      if (whole > 200.0 && left < whole / 2) shoot("mg1-run-2-flight.png");
    }
    if (m.mState == 4 && m.mBottle && m.mBottle->mBottleState == CMG1FillingBottle::RISING &&
        now == mShotStateSince + 60)
      shoot("mg1-run-3-rising-bottle.png");
    mFloatUpdates = m.mBottle && m.mBottle->mBottleState == CMG1FillingBottle::FLOATING ? mFloatUpdates + 1 : 0;
    if (mFloatUpdates == 20) shoot("mg1-run-4-floating-bottle.png");
  }

  // Pumps until the game started by the last click has ended and the next
  // screen shows; false on the guard.
  bool PlayOut(GameRun& app, const std::function<bool()>& next) {
    return app.PumpUntil([&] { return mWatch.started && !app.mBoard && next(); }, 6000000);
  }

  // The checks after a game: its flags, its one save, its one close.
  void ExpectEnded(int number, std::set<int>* foundSoFar) {
    SCOPED_TRACE(number);
    EXPECT_EQ(mWatch.number, number);
    EXPECT_TRUE(mWatch.hinted);
    EXPECT_EQ(mWatch.saves, 1);
    EXPECT_EQ(mWatch.closeBoard9, number == 7 ? 0 : 1);
    EXPECT_EQ(mWatch.closeBoard11, number == 7 ? 1 : 0);
    EXPECT_FALSE(GetMG1Manager().mActive);
    const GameParams& p = GetParams();
    if (number == 7) {
      EXPECT_TRUE(mWatch.targets.empty());
    } else {
      EXPECT_EQ(static_cast<int>(mWatch.targets.size()), p.GetArrayElement<int>(308, number - 1));
    }
    foundSoFar->insert(mWatch.targets.begin(), mWatch.targets.end());
    // The profile as the file holds it.
    ProfileManager& profiles = GetProfileManager();
    ASSERT_TRUE(profiles.LoadProfiles(profiles.app));
    const PlayerProfile& profile = profiles.GetCurrentProfile();
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(profile.mg1Done[n - 1], n == 1 || (n == 3 && number != 1)) << n;
    EXPECT_EQ(profile.mg2Done[1], number == 7);
    for (int s = 0; s < MG1Manager::kSlots; ++s) EXPECT_EQ(profile.mg1Found[s], foundSoFar->count(s) == 1) << s;
    mWatch = GameWatch();
  }

  // The current player's place on the map, saved as the map's progress
  // would leave it.
  static bool PlaceAt(int level, int episode) {
    PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
    profile.level = level;
    profile.episode = episode;
    profile.introSeen = true;
    return GetProfileManager().SaveProfiles();
  }

  fs::path mStart, mFolder;
  GameWatch mWatch;
  std::set<std::string> mShot;
  int mShotState = -1, mShotStateSince = 0, mFloatUpdates = 0;
  std::map<int, Vireo::FPoint> mFlightFrom;  // where each found object began its flight
};

TEST_F(MiniGame1Run, NumbersOneAndThreeFromTheMapAndTheFinalAfterTheLastLevel) {
  GameRun app(mFolder);
  ASSERT_TRUE(app.Begin());
  MiniGame1Player player(app);
  GetProfileManager().SetSaveStepHook([this](ProfileManager::SaveStep step) {
    mWatch.saves += step == ProfileManager::SaveStep::NewFileWritten;
    return true;
  });
  app.mEachUpdate = [&] { Watch(app, player); };

  // Menu: the first start's name cancelled, a player at episode 1's fourth
  // level, whose mini-game opens it.
  ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
  app.Click(512, 384);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
  if (auto* name = dynamic_cast<NameDialog*>(app.GetDialog(NameDialog::kDialogId))) {
    app.PumpUpdates(30);
    ClickWidget(app, name->mCancelButton);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(NameDialog::kDialogId) == nullptr; }, 200000));
  }
  ASSERT_FALSE(GetProfileManager().profiles.empty());
  ASSERT_TRUE(PlaceAt(4, 1));
  app.PumpUpdates(30);
  ClickWidget(app, app.mMainScreen->Control(MainScreen::PLAY_BUTTON));
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }));
  app.PumpUpdates(30);
  std::set<int> found;

  // Number 1, from the map.
  ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(PlayOut(app, [&] { return app.mMapScreen != nullptr; }))
      << "state " << GetMG1Manager().mState << ", clicks " << player.mObjectClicks;
  EXPECT_EQ(app.mMapScreen->mEntryMode, 3);
  ExpectEnded(1, &found);

  // Number 3, from the map, the player moved on to episode 3's fourth level.
  app.PumpUpdates(60);
  ASSERT_TRUE(PlaceAt(4, 3));
  ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(PlayOut(app, [&] { return app.mMapScreen != nullptr; }))
      << "state " << GetMG1Manager().mState << ", clicks " << player.mObjectClicks;
  EXPECT_EQ(app.mMapScreen->mEntryMode, 3);
  ExpectEnded(3, &found);

  // The final number, after the last level (won in developer mode).
  app.PumpUpdates(60);
  ASSERT_TRUE(PlaceAt(7, 5));
  ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard != nullptr && app.mBoard->mMode == Board::MODE_BAR; }));
  EXPECT_EQ(GetLevelManager().level, 7);
  EXPECT_EQ(GetLevelManager().episode, 5);
  app.PumpUpdates(150);
  for (char c : std::string(Board::kDeveloperCode)) PressKey(app, c - 'a' + 'A');
  app.PumpUpdates(5);
  ASSERT_TRUE(GetLevelManager().developerMode);
  PressKey(app, Board::kWinKey);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard && app.mBoard->mMode == Board::MODE_MG1; }));
  EXPECT_EQ(GetMG1Manager().mNumber, GetParams().GetInt(109));
  ASSERT_TRUE(PlayOut(app, [&] { return app.mComicsScreen != nullptr; }))
      << "state " << GetMG1Manager().mState << ", clicks " << player.mObjectClicks;
  EXPECT_EQ(app.mComicsScreen->mStory, 2);  // the ending
  ExpectEnded(7, &found);
  EXPECT_GT(player.mObjectClicks, 0);
  for (const char* name : {"mg1-run-1-search.png", "mg1-run-2-flight.png", "mg1-run-3-rising-bottle.png",
                           "mg1-run-4-floating-bottle.png", "mg1-run-5-door.png"})
    EXPECT_TRUE(mShot.count(name)) << name;
  app.mEachUpdate = nullptr;
  app.Finish();
}

}  // namespace
}  // namespace alembra::test
