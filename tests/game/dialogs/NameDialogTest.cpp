// The name dialog under scripted keys, characters, pastes and clicks, with
// the profiles file read back from the disk after every action: bad names
// refused with their message, good ones saved before they become current,
// Cancel at the first start leaving the default profile.

#include <gtest/gtest.h>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/MyEditWidget.h"
#include "game/dialogs/NameDialog.h"
#include "tests/game/dialogs/ProfileTestSupport.h"

namespace alembra::test {
namespace {

constexpr int kReturn = 13, kHome = 36, kEnd = 35;

class NameDialogRun : public ProfileTest {
 protected:
  NameDialog* Open() {
    NameDialog::OpenNew();
    auto* dialog = dynamic_cast<NameDialog*>(app_->GetDialog(NameDialog::kDialogId));
    // Faded in: the buttons take clicks where their faded picture is opaque.
    for (int i = 0; i < 40 && dialog && dialog->mState != GameDialog::STATE_SHOWN; ++i) Step();
    Step();
    return dialog;
  }
  std::wstring Message() {
    auto* info = dynamic_cast<InfoDialog*>(app_->GetDialog(InfoDialog::kDialogId));
    return info ? info->mText : L"";
  }
};

enum class Input { Typed, Pasted };

struct BadNameRow {
  const char* what;
  std::wstring text;  // typed, or pasted as narrow bytes
  Input input;
  std::wstring field;    // what the field then holds
  std::wstring message;  // after OK: the message, or "" when accepted
};

TEST_F(NameDialogRun, BadNamesAreRefusedAndGoodOnesSavedBeforeTheyBecomeCurrent) {
  const std::vector<BadNameRow> rows = {
      {"taken", L"P1", Input::Typed, L"P1", L"taken"},
      {"taken, pasted", L"P2", Input::Pasted, L"P2", L"taken"},
      {"other case", L"p1", Input::Typed, L"p1", L""},
      {"underscore", L"a_b", Input::Typed, L"ab", L""},
      {"underscore, pasted", L"_a_", Input::Pasted, L"a", L""},
      {"punctuation", L"a.b,c!?", Input::Typed, L"abc", L""},
      {"control characters", L"a\tb\x1b", Input::Typed, L"ab", L""},
      {"e acute and yo", L"x\u00e9\u0451", Input::Typed, L"x", L""},
      {"e acute, pasted", L"y\u00e9", Input::Pasted, L"y", L""},
      {"18 letters", L"abcdefghijklmnopqr", Input::Typed, L"abcdefghijklmnopq", L""},
      {"18 letters, pasted", L"abcdefghijklmnopqr", Input::Pasted, L"", L"empty"},
      {"too wide", L"WWWWWWWWWW", Input::Typed, L"WWWWWWWW", L""},
      {"blanks only", L"   ", Input::Typed, L"", L"empty"},
  };
  for (const BadNameRow& row : rows) {
    SCOPED_TRACE(row.what);
    MakeProfiles(2, 1);
    const SavedProfiles before = Saved();
    ASSERT_EQ(before.names.size(), 2u);
    NameDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    if (row.input == Input::Typed)
      Type(row.text);
    else
      Paste(std::string(row.text.begin(), row.text.end()));
    EXPECT_EQ(dialog->mNameField->mText, row.field);
    EXPECT_EQ(Saved(), before);  // typing saves nothing
    Step();
    sounds_.clear();
    if (row.field.empty()) {
      EXPECT_FALSE(dialog->mOkButton->mMouseVisible);  // OK cannot be clicked
      Key(kReturn);
    } else {
      Press(dialog->mOkButton);
    }
    EXPECT_EQ(Message(), row.message);
    if (!row.message.empty()) {
      EXPECT_EQ(app_->GetDialog(NameDialog::kDialogId), dialog);  // it stays
      EXPECT_EQ(dialog->mNameField->mText, row.field);
      EXPECT_EQ(Saved(), before);
      if (!row.field.empty()) {
        EXPECT_EQ(sounds_, std::vector<int>{kCantUse});
      }
    } else {
      EXPECT_EQ(app_->GetDialog(NameDialog::kDialogId), nullptr);  // gone at once, no fade
      EXPECT_EQ(sounds_, std::vector<int>{kClick});
      const SavedProfiles after = Saved();
      EXPECT_EQ(after.names, (std::vector<std::wstring>{L"P1", L"P2", row.field}));
      EXPECT_EQ(after.currentIndex, 1);  // still the previous current profile
      EXPECT_NE(after.checksum, before.checksum);
      EXPECT_EQ(GetProfileManager().currentIndex, 2);
    }
    while (!app_->mDialogList.empty()) app_->KillDialog(app_->mDialogList.front());
    Step();
  }
}

TEST_F(NameDialogRun, BlanksAroundANameAreTrimmedAndNoneLeads) {
  MakeProfiles(1);
  NameDialog* dialog = Open();
  Type(L" Bob");
  EXPECT_EQ(dialog->mNameField->mText, L"Bob");  // a blank cannot start the name
  Key(kHome);
  Type(L" ");
  Key(kEnd);
  Type(L"  ");
  EXPECT_EQ(dialog->mNameField->mText, L" Bob  ");
  Key(kReturn);
  EXPECT_EQ(Saved().names, (std::vector<std::wstring>{L"P1", L"Bob"}));
  // The duplicate test compares the trimmed name.
  dialog = Open();
  Type(L"Bob ");
  Key(kReturn);
  EXPECT_EQ(Message(), L"taken");
  EXPECT_EQ(Saved().names.size(), 2u);
}

TEST_F(NameDialogRun, CancelAtTheFirstStartLeavesTheDefaultProfileSaved) {
  ASSERT_FALSE(Saved().exists);
  NameDialog* dialog = Open();
  Type(L"Ann");
  Press(dialog->mCancelButton);
  SavedProfiles saved = Saved();
  EXPECT_EQ(saved.names, std::vector<std::wstring>{L"Player"});
  EXPECT_EQ(saved.currentIndex, 0);
  EXPECT_EQ(GetProfileManager().profiles.size(), 1u);
  EXPECT_TRUE(dialog->mOkButton->mDisabled);
  EXPECT_TRUE(dialog->mCancelButton->mDisabled);
  // It fades out, then goes.
  EXPECT_EQ(app_->GetDialog(NameDialog::kDialogId), dialog);
  for (int i = 0; i < 100 && app_->GetDialog(NameDialog::kDialogId); ++i) Step();
  EXPECT_EQ(app_->GetDialog(NameDialog::kDialogId), nullptr);
  // With a profile present, Cancel makes none and saves nothing.
  const SavedProfiles before = Saved();
  dialog = Open();
  Press(dialog->mCancelButton);
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(GetProfileManager().profiles.size(), 1u);
}

TEST_F(NameDialogRun, RenamingAProfileSelectsItsNameAndSavesNothing) {
  MakeProfiles(2);
  const SavedProfiles before = Saved();
  auto* dialog = new NameDialog(1);
  GameDialog::Open(dialog, IMAGE_DIALOG_BOX_NAME);
  EXPECT_EQ(dialog->mNameField->mText, L"P2");
  EXPECT_EQ(dialog->mNameField->mCursorPos, 2);
  EXPECT_EQ(dialog->mNameField->mAnchorPos, 0);
  Type(L"Zed");
  Key(kReturn);
  EXPECT_EQ(GetProfileManager().profiles[1].name, L"Zed");
  EXPECT_EQ(GetProfileManager().profiles.size(), 2u);
  EXPECT_EQ(Saved(), before);
}

// The prompt's box is rect 11 offset by the dialog's place, in the drawing
// the widget manager has already moved to that place: the data gives the
// place less its own position, and the prompt lands inside the box picture.
TEST_F(NameDialogRun, ThePromptSitsAtRect11OffsetByTheDialogsPlace) {
  ParamTestHook& hook = GetParams().GetTestHook();
  hook.SetString(45, L"name");
  hook.SetRect(29, {0, 255, 0, 255});
  hook.SetRect(11, {-200, -150, 100, 30});
  NameDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->mX, 252);
  ASSERT_EQ(dialog->mY, 234);
  auto canvas = std::make_unique<Vireo::DDImage>();
  canvas->Create(dialog->mWidth, dialog->mHeight);
  {
    Vireo::Graphics g(canvas.get());
    dialog->Draw(&g);
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < dialog->mHeight; ++y)
    for (int x = 0; x < dialog->mWidth; ++x) {
      if ((canvas->GetBits()[y * dialog->mWidth + x] & 0xFFFFFFu) != 0x00FF00u) continue;
      const bool in = x >= 52 && x < 152 && y >= 84 - 10 && y < 84 + 30;
      (in ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace alembra::test
