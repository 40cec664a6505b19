// The profile dialogs in a whole run of the game on the sample: the first
// start's name dialog cancelled, the menu's profile list, names typed
// through the link until eight profiles exist, with screenshots of the name
// dialog holding a taken name (drawn red) and a selection, and of the list
// with eight profiles, kept for a reader to look at.

#include <filesystem>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/MyEditWidget.h"
#include "game/dialogs/MyListWidget.h"
#include "game/dialogs/MyScrollbarWidget.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/UserDialog.h"
#include "game/dialogs/UserDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileFileStore.h"
#include "game/services/ProfileManager.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

void ClickOn(GameRun& app, Vireo::Widget* w) {
  app.Click(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2);
  app.PumpUpdates(2);
  app.PumpUntil([&] { return !w->mIsDown; }, 2000);
}

void TypeName(GameRun& app, const std::wstring& text) {
  for (wchar_t c : text) app.mWidgetManager->KeyChar(c);
}

TEST(ProfileDialogsRun, FirstStartTheListAndEightProfiles) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "profile-dialogs";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  const std::string shots = (ScreenshotFolder() / "profiles-").string();
  {
    GameRun app(folder);
    ASSERT_TRUE(app.Begin());
    // A first start: the profiles of an earlier run are moved aside.
    for (const char* suffix : {"", ".bak"})
      if (ProfileFileStore::ExistsOnDisk(ProfileManager::ProfilesPath() + suffix))
        ProfileFileStore::MoveAside(ProfileManager::ProfilesPath() + suffix);
    GetProfileManager().profiles.clear();
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr && app.GetDialog(3) != nullptr; }));
    auto* first = dynamic_cast<NameDialog*>(app.GetDialog(3));
    ASSERT_NE(first, nullptr);
    app.PumpUpdates(60);
    EXPECT_TRUE(app.Screenshot(shots + "1-first-start.png"));
    ClickOn(app, first->mCancelButton);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(3) == nullptr; }, 200000));
    ASSERT_EQ(GetProfileManager().profiles.size(), 1u);
    EXPECT_EQ(GetProfileManager().profiles[0].name, L"Player");

    // The menu's profile list.
    Vireo::Widget* exit = app.mMainScreen->Control(MainScreen::PROFILE_LINK);
    ASSERT_NE(exit, nullptr);
    ClickOn(app, exit);
    // The list opens once the menu has faded out (51 updates).
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(UserDialog::kDialogId) != nullptr; }, 200000));
    auto* list = dynamic_cast<UserDialog*>(app.GetDialog(UserDialog::kDialogId));
    ASSERT_NE(list, nullptr);
    app.PumpUpdates(60);

    // A taken name, then a selection.
    ClickOn(app, list->mLink);
    auto* name = dynamic_cast<NameDialog*>(app.GetDialog(3));
    ASSERT_NE(name, nullptr);
    app.PumpUpdates(60);
    TypeName(app, L"Player");
    app.PumpUpdates(40);
    EXPECT_TRUE(app.Screenshot(shots + "2-name-taken.png"));
    TypeName(app, L"Seventeen");
    app.mWidgetManager->KeyDown(16);
    for (int i = 0; i < 5; ++i) {
      app.mWidgetManager->KeyDown(37);
      app.mWidgetManager->KeyUp(37);
    }
    app.mWidgetManager->KeyUp(16);
    app.PumpUpdates(40);
    EXPECT_EQ(name->mNameField->mText, L"PlayerSeventeen");
    EXPECT_EQ(name->mNameField->mAnchorPos, 15);
    EXPECT_TRUE(app.Screenshot(shots + "3-name-selection.png"));
    // The longest name the field takes, of wide letters.
    app.mWidgetManager->KeyDown(36);
    app.mWidgetManager->KeyDown(16);
    app.mWidgetManager->KeyDown(35);
    app.mWidgetManager->KeyUp(35);
    app.mWidgetManager->KeyUp(16);
    TypeName(app, L"MWMWMWMWMWMWMWMWMW");
    EXPECT_EQ(name->mNameField->mText, L"MWMWMWMWMWMWMWMWM");
    app.PumpUpdates(40);
    EXPECT_TRUE(app.Screenshot(shots + "4-name-17-letters.png"));
    app.mWidgetManager->KeyDown(13);
    app.mWidgetManager->KeyUp(13);
    app.PumpUpdates(5);
    for (const wchar_t* n : {L"Anna", L"Boris", L"Clara", L"Dmitri", L"Elena", L"Fiona"}) {
      ClickOn(app, list->mLink);
      ASSERT_NE(app.GetDialog(3), nullptr);
      app.PumpUpdates(40);
      TypeName(app, n);
      app.mWidgetManager->KeyDown(13);
      app.mWidgetManager->KeyUp(13);
      app.PumpUpdates(5);
    }
    ASSERT_EQ(GetProfileManager().profiles.size(), 8u);
    EXPECT_EQ(list->mList->GetLineCount(), 8);
    EXPECT_TRUE(list->mScrollbar->mVisible);
    EXPECT_EQ(list->mList->mSelectIdx, 7);
    app.PumpUpdates(30);
    EXPECT_TRUE(app.Screenshot(shots + "5-list-eight.png"));
    app.Finish();
  }
  fs::current_path(start);
}

}  // namespace
}  // namespace alembra::test
