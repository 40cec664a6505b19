// Mini-game 1 number 1 in the started game, recorded as a demo and replayed
// in a fresh process: a saved player at episode 1's fourth level goes from
// the title through the menu and the map into the mini-game, plays it to its
// end (every requested object clicked on a visible pixel, the hint pressed
// once) and comes back to the map. The replay shows the same screens and
// mini-game states at the same update counts and the same frames, to the
// last.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Buffer.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/PlayerProfile.h"
#include "game/services/ProfilesFile.h"
#include "platform/win32/NativePath.h"
#include "tests/game/support/DemoRunSupport.h"
#include "tests/game/screens/MiniGame1Player.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// A player's file as an earlier run of the game left it: one player at
// episode 1's fourth level, its introduction seen (no checksum is stored
// yet, so any file loads).
bool SavePlayerAtLevelFour() {
  PlayerProfile profile;
  profile.name = L"Demo";
  profile.level = 4;
  profile.episode = 1;
  profile.introSeen = true;
  Vireo::Buffer buffer;
  ProfilesFile::Write(buffer, {profile}, 0);
  const char* data = std::getenv("XDG_DATA_HOME");
  if (!data) return false;
  const fs::path path = win32::NativePath(std::string(data) + "\\BrinMoor\\Alembra\\Save\\Profiles.dat");
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
  return static_cast<bool>(out.flush());
}

// The way in and out: a player looks before clicking (the mouse moves onto
// the button, the click comes 30 updates later); the mini-game's own part
// is the player's.
struct Script {
  int step = 0;
  int seenAt = 0;
  int mapAgainAt = -1;  // the update the map came back at
  bool played = false;

  void Run(GameRun& app, MiniGame1Player& player) {
    auto clickAt = [&](int x, int y) {
      if (LookThenClick(app, seenAt, x, y)) ++step;
    };
    auto clickWidget = [&](Vireo::Widget* w) {
      if (w) clickAt(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2);
    };
    switch (step) {
      case 0:
        if (app.mTitleScreen && app.mTitleScreen->mLoadingComplete) clickAt(512, 384);
        break;
      case 1:
        if (app.mMainScreen && app.GetDialogCount() == 0 && app.mMainScreen->mMenuAlpha == 255 &&
            !app.mMainScreen->mFadeIn)
          clickWidget(app.mMainScreen->Control(MainScreen::PLAY_BUTTON));
        break;
      case 2:
        if (app.mMapScreen) clickWidget(app.mMapScreen->ExitButton(MapScreen::kExitPlay));
        break;
      default:
        if (app.mBoard && app.mBoard->mMode == Board::MODE_MG1) played = true;
        if (played && app.mMapScreen && mapAgainAt < 0) mapAgainAt = app.mUpdateCount;
        player.Step();
        break;
    }
  }
};

TEST(MiniGame1Demo, NumberOneFromTheMapToItsEndReplaysInAFreshProcessWithTheSameFrames) {
#ifdef VIREO_SANITIZED
  // Two whole runs drawn in software, several times slower under the
  // sanitizers: left to the plain build.
  GTEST_SKIP() << "two whole runs; not run in the sanitizer build";
#endif
  DemoRun run;
  run.name = "mg1";
  run.install = Install::Packed;
  run.timeLimit = 280;
  run.prepare = [](const fs::path&) { ASSERT_TRUE(SavePlayerAtLevelFour()); };
  run.configure = [](GameRun& app) {
    // The replay is compared by the mini-game's states as well.
    app.mShowingDetail = [&app] { return MiniGame1Detail(app); };
  };
  Script script;
  // Made with the recording's application; only its counts are read after.
  std::unique_ptr<MiniGame1Player> player;
  run.script = [&](GameRun& app) {
    if (!player) player = std::make_unique<MiniGame1Player>(app);
    script.Run(app, *player);
  };
  // The map back after the game, for a while.
  run.done = [&](GameRun& app) { return script.mapAgainAt >= 0 && app.mUpdateCount >= script.mapAgainAt + 100; };
  const DemoRunResult result = RecordAndReplayInFreshProcess(run);
  const int clicks = player ? player->mObjectClicks : 0;
  const int hints = player ? player->mHintClicks : 0;
  EXPECT_TRUE(script.played);
  EXPECT_GT(clicks, 0);
  EXPECT_EQ(hints, 1);
  EXPECT_GE(script.mapAgainAt, 0);
  // The mini-game's states went by in the replay as in the recording.
  std::vector<std::string> states;
  for (const auto& [update, shown] : result.recorded.screens)
    if (shown.rfind("board mg1 ", 0) == 0) states.push_back(shown.substr(10));
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front(), "0");
  EXPECT_EQ(states.back(), "5");
  ExpectSameRun(result);
}

}  // namespace
}  // namespace alembra::test
