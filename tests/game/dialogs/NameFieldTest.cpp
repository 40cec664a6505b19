// The name field inside its dialog, through the widget manager's key and
// character calls: the limits, blanks, pasting, the clipboard keys, one
// undo per run of typing, word steps, selections, colour and mouse
// placement.

#include <gtest/gtest.h>

#include <span>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/MyEditWidget.h"
#include "game/dialogs/NameDialog.h"
#include "tests/game/dialogs/ProfileTestSupport.h"

namespace alembra::test {
namespace {

constexpr int kShift = 16, kControl = 17, kLeft = 37, kRight = 39, kBackspace = 8;

class NameField : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    NameDialog::OpenNew();
    dialog_ = dynamic_cast<NameDialog*>(app_->GetDialog(NameDialog::kDialogId));
    ASSERT_NE(dialog_, nullptr);
    field_ = dialog_->mNameField;
  }
  void Set(const std::wstring& text, int cursor, int anchor = -1) {
    field_->SetText(text);
    field_->mCursorPos = cursor;
    field_->mAnchorPos = anchor;
  }
  NameDialog* dialog_ = nullptr;
  MyEditWidget* field_ = nullptr;
};

TEST_F(NameField, IsLaidOutInTheBoxAndHasTheFocus) {
  EXPECT_EQ(Focus(), field_);
  EXPECT_EQ(field_->mWidth, 390);  // the edit picture's width less 50
  EXPECT_EQ(field_->mHeight, 34);
  EXPECT_EQ(field_->mX, dialog_->mX + 65);
  EXPECT_EQ(field_->mY, dialog_->mY + 105);
}

// The field is 390 wide: a text may take 330 pixels, 8 'W's (320) but not 9.
TEST_F(NameField, ThePixelLimitAtTheEndAndInTheMiddle) {
  Type(L"WWWWWWWW");
  EXPECT_EQ(field_->mText, L"WWWWWWWW");
  Type(L"W");
  EXPECT_EQ(field_->mText, L"WWWWWWWW");
  EXPECT_EQ(field_->mCursorPos, 8);  // at the end it stays at the end
  field_->mCursorPos = 4;
  Type(L"W");
  EXPECT_EQ(field_->mText, L"WWWWWWWW");
  EXPECT_EQ(field_->mCursorPos, 5);  // in the middle it moves one on, the text unchanged
}

TEST_F(NameField, SeventeenCharactersAtMost) {
  Type(L"abcdefghijklmnopq");
  EXPECT_EQ(field_->mText.size(), 17u);
  Type(L"r");
  EXPECT_EQ(field_->mText, L"abcdefghijklmnopq");
  Paste("xyz");
  EXPECT_EQ(field_->mText, L"abcdefghijklmnopq");
}

TEST_F(NameField, ABlankAloneIsEmptiedAndNoNameStartsWithOne) {
  Type(L"a ");
  EXPECT_EQ(field_->mText, L"a ");
  Key(kLeft);
  Key(kBackspace);
  EXPECT_EQ(field_->mText, L"");
  EXPECT_EQ(field_->mCursorPos, 0);
  Type(L" ");
  EXPECT_EQ(field_->mText, L"");
}

TEST_F(NameField, APasteKeepsWordCharactersUpToTheLineEnd) {
  Paste("ab cd\r\nef");
  EXPECT_EQ(field_->mText, L"abcd");
  EXPECT_EQ(field_->mCursorPos, 4);
  Set(L"abcdefgh", 2, 5);
  Paste("   ");
  EXPECT_EQ(field_->mText, L"abfgh");  // blanks alone still delete the selection
  EXPECT_EQ(field_->mCursorPos, 2);
  Paste("_x.y\x01");
  EXPECT_EQ(field_->mText, L"abxyfgh");  // no underscore, punctuation or control character
}

TEST_F(NameField, CopyKeepsTheSelectionAndCutRemovesIt) {
  Set(L"abcdefgh", 2, 5);
  KeyWith(kControl, 'C');
  EXPECT_EQ(app_->GetClipboard(), "cde");
  EXPECT_EQ(field_->mText, L"abcdefgh");
  EXPECT_EQ(field_->mCursorPos, 2);
  EXPECT_EQ(field_->mAnchorPos, 5);
  app_->CopyToClipboard("");
  KeyWith(kControl, 'X');
  EXPECT_EQ(app_->GetClipboard(), "cde");
  EXPECT_EQ(field_->mText, L"abfgh");
  EXPECT_EQ(field_->mCursorPos, 2);
  EXPECT_EQ(field_->mAnchorPos, -1);
}

TEST_F(NameField, OneUndoTakesBackARunOfTypingAndASecondRedoesIt) {
  Type(L"abc");
  KeyWith(kControl, 'Z');
  EXPECT_EQ(field_->mText, L"");
  KeyWith(kControl, 'Z');
  EXPECT_EQ(field_->mText, L"abc");
  EXPECT_EQ(field_->mCursorPos, 3);
}

TEST_F(NameField, WordStepsAndCollapsedSelections) {
  Set(L"abc def", 0);
  KeyWith(kControl, kRight);
  EXPECT_EQ(field_->mCursorPos, 4);
  KeyWith(kControl, kRight);
  EXPECT_EQ(field_->mCursorPos, 7);
  field_->mCursorPos = 4;
  KeyWith(kControl, kLeft);
  EXPECT_EQ(field_->mCursorPos, 0);
  struct Row {
    int key, cursor;
  };
  for (Row row : {Row{kLeft, 2}, Row{kRight, 5}}) {
    Set(L"abcdefgh", 5, 2);
    Key(row.key);
    EXPECT_EQ(field_->mCursorPos, row.cursor) << row.key;
    EXPECT_EQ(field_->mAnchorPos, -1) << row.key;
  }
  Set(L"abcdefgh", 2);
  KeyWith(kShift, kRight);
  EXPECT_EQ(field_->mCursorPos, 3);
  EXPECT_EQ(field_->mAnchorPos, 2);
}

TEST_F(NameField, RefusedCharactersKeepTheSelection) {
  for (wchar_t c : {L'_', L'.', L'!', wchar_t(9), wchar_t(0xE9), wchar_t(0x451), wchar_t(0x2000)}) {
    Set(L"abcdefgh", 2, 5);
    Type(std::wstring(1, c));
    EXPECT_EQ(field_->mText, L"abcdefgh") << int(c);
    EXPECT_EQ(field_->mAnchorPos, 5) << int(c);
  }
  Set(L"", 0);
  Type(std::wstring(1, wchar_t(0x410)) + L"z9");  // a Cyrillic capital, a letter, a digit
  EXPECT_EQ(field_->mText, std::wstring(1, wchar_t(0x410)) + L"z9");
}

// The colour of the drawn text: "red", "white" or "none".
std::string TextColour(MyEditWidget* field) {
  // Without the focus no caret or selection box is drawn over the text.
  Vireo::WidgetManager* manager = field->mWidgetManager;
  manager->SetFocus(nullptr);
  auto target = std::make_unique<Vireo::DDImage>();
  target->Create(field->mWidth, field->mHeight);
  {
    Vireo::Graphics g(target.get());
    field->Draw(&g);
  }
  bool red = false, white = false;
  const std::size_t n = static_cast<std::size_t>(target->GetWidth()) * target->GetHeight();
  for (std::uint32_t p : std::span(target->GetBits(), n)) {
    red |= (p & 0xFFFFFFu) == 0xFF0000u;
    white |= (p & 0xFFFFFFu) == 0xFFFFFFu;
  }
  manager->SetFocus(field);
  return red ? "red" : white ? "white" : "none";
}

TEST_F(NameField, RedWhileTheNameIsTaken) {
  MakeProfiles(2);
  std::wstring trimmed = L"  P1 ";
  EXPECT_TRUE(field_->IsBadName(trimmed));
  EXPECT_EQ(trimmed, L"P1");
  Type(L"P1");
  EXPECT_EQ(TextColour(field_), "red");
  Type(L"x");
  EXPECT_EQ(TextColour(field_), "white");
  Set(L"p1", 2);
  EXPECT_EQ(TextColour(field_), "white");  // letter case counts
  // Renaming profile 1 its own name is no duplicate, another's is.
  MyEditWidget rename(1, dialog_, 1);
  std::wstring own = L"P2", other = L"P1";
  EXPECT_FALSE(rename.IsBadName(own));
  EXPECT_TRUE(rename.IsBadName(other));
}

TEST_F(NameField, ClicksLeftAndRightOfTheCentredText) {
  Set(L"abcd", 0);
  // 32 pixels of text centred in 390: from 179 to 211.
  struct Row {
    int x, cursor;
  };
  for (Row row : {Row{0, 0}, Row{170, 0}, Row{189, 1}, Row{300, 4}, Row{389, 4}}) {
    EXPECT_EQ(field_->GetCharAt(row.x, 0), row.cursor) << row.x;
  }
}

}  // namespace
}  // namespace alembra::test
