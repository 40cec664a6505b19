// The game's application object: what its constructor sets on the
// framework, its two registry values, and the start-up globals.

#include <gtest/gtest.h>

#include "framework/base/SystemHelpers.h"
#include "framework/graphics/Color.h"
#include "game/app/GameApp.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/GameParams.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ProfileManager.h"
#include "tests/game/app/GameTestSupport.h"

namespace alembra::test {
namespace {

// Builds application objects in short scopes and checks what their construction, registry access
// and destruction leave behind. Effects are carried from one object to the next through the
// registry, or left in globals, so where destruction is tested the scope has to close before the
// result is read. The registry cases use TestGameApp, whose key carries the name of the running
// test; objects made in one test therefore share their values. The last test creates no
// application and looks at globals alone.
TEST(GameApp, ConstructorSetsTheGameOnTheFramework) {
  GameApp app;
  EXPECT_EQ(Vireo::gAppBase, &app);
  EXPECT_EQ(app.mCompanyName, "BrinMoor");
  EXPECT_EQ(app.mFullCompanyName, "BrinMoor");
  EXPECT_EQ(app.mProdName, "Alembra");
  EXPECT_EQ(app.mTitle, L"Alembra");
  EXPECT_EQ(app.mRegKey, "Brin Moor\\Games\\Alembra");
  EXPECT_EQ(app.mProductVersion, "");
  EXPECT_EQ(app.mWidth, 1024);
  EXPECT_EQ(app.mHeight, 768);
  EXPECT_TRUE(app.mAuto3D);
  EXPECT_TRUE(app.mVSyncUpdates);
  EXPECT_TRUE(app.mWideTextInput);
  EXPECT_FALSE(app.mAutoStartLoadingThread);
  EXPECT_EQ(app.mTitleScreen, nullptr);
  EXPECT_EQ(app.mBoard, nullptr);
  EXPECT_EQ(app.mCursorWidget, nullptr);
  EXPECT_FALSE(app.IsSystemCursor());
  EXPECT_FALSE(app.mFirstRun);
  app.SetSystemCursor(true);
  EXPECT_TRUE(app.IsSystemCursor());
}

TEST(GameApp, RegistryValuesAndTheFirstRun) {
  {
    TestGameApp fresh;
    // The test's registry folder outlives a run: start from no values.
    fresh.RegistryEraseValue(L"CRC32");
    fresh.RegistryEraseValue(L"SystemCursor");
    fresh.ReadFromRegistry();
    EXPECT_TRUE(fresh.mFirstRun);
    EXPECT_EQ(fresh.mProfilesChecksum, GameApp::kNoProfilesChecksum);
    EXPECT_FALSE(fresh.IsSystemCursor());
    // A second pass (the game's Init reads again) gives the same.
    fresh.ReadFromRegistry();
    // Reading alone must not end the first run; that takes the write below.
    EXPECT_TRUE(fresh.mFirstRun);
    fresh.mProfilesChecksum = 0x1234ABCD;
    fresh.SetSystemCursor(true);
    fresh.WriteRegistryValues();
  }
  TestGameApp again;
  again.ReadFromRegistry();
  EXPECT_FALSE(again.mFirstRun);
  EXPECT_EQ(again.mProfilesChecksum, 0x1234ABCD);
  EXPECT_TRUE(again.IsSystemCursor());
  // A value of the wrong length counts as missing.
  const std::uint8_t shortValue[2] = {1, 2};
  // Replaces the good value with two bytes. SystemCursor is still stored, so the bad CRC32 alone
  // is enough to make it a first run.
  again.RegistryWrite("CRC32", REG_BINARY, shortValue, 2);
  TestGameApp damaged;
  damaged.ReadFromRegistry();
  EXPECT_TRUE(damaged.mFirstRun);
}

TEST(GameApp, DestructionClearsTheParameterTable) {
  {
    GameApp app;
    GetParams().GetTestHook().SetInt(0, 9);
    EXPECT_EQ(GetParams().GetInt(0), 9);
    GetParams().GetTestHook().Reset();
  }
  EXPECT_EQ(GetParams().GetCount(0), 0);
}

TEST(GameApp, DestructionLeavesNoManagerHoldingIt) {
  {
    TestGameApp app;
    // These managers are global and outlive app, so its destructor has to clear the pointers or
    // they would point at a destroyed object.
    GetProfileManager().app = &app;
    GetMG1Manager().mApp = &app;
    GetMG2Manager().mApp = &app;
  }
  EXPECT_EQ(GetProfileManager().app, nullptr);
  EXPECT_EQ(GetMG1Manager().mApp, nullptr);
  EXPECT_EQ(GetMG2Manager().mApp, nullptr);
}

TEST(StartupGlobals, HoldTheirValuesBeforeAnythingRuns) {
  const char* const expected[] = {"music/Menu.ogg",      "music/Storyline.ogg", "music/Episode01.ogg",
                                  "music/Episode02.ogg", "music/Episode03.ogg", "music/Episode04.ogg",
                                  "music/Episode05.ogg", "music/Brewery.ogg"};
  // The loop bound comes from the game, so expected needs an entry for each track; a larger
  // kNumMusicTracks would read past its end.
  for (int i = 0; i < kNumMusicTracks; ++i) EXPECT_STREQ(MusicTrackFiles[i], expected[i]);
  EXPECT_TRUE(gMapScreenTypedCode.empty());
  EXPECT_TRUE(gBoardTypedCode.empty());
  EXPECT_EQ(GetParams().GetString(0), L"Unknown");
  EXPECT_EQ(Vireo::Color::Black.alpha, 255);
  EXPECT_EQ(Vireo::Color::Black.red + Vireo::Color::Black.green + Vireo::Color::Black.blue, 0);
  // With channels of at most 255, the sum reaches 1020 only if all four are at the top.
  EXPECT_EQ(Vireo::Color::White.red + Vireo::Color::White.green + Vireo::Color::White.blue + Vireo::Color::White.alpha,
            4 * 255);
}

}  // namespace
}  // namespace alembra::test
